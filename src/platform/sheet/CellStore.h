// The cells of a sheet: sparse, keyed by position; a cell holds a constant or a compiled
// formula with its last result, and its style.
#pragma once

#include "CellFormat.h"
#include "FormulaAst.h"
#include "SheetTypes.h"
#include "SheetValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct TShift;

struct TCell {
    TSheetValue Value;                 // the constant, or the formula's last result
    std::unique_ptr<TFormula> Formula; // null for a constant
    TCellStyle Style;

    bool HasContent() const { return Formula || !Value.IsEmpty(); }
    bool IsBlank() const { return !HasContent() && Style == TCellStyle(); }
};

class TCellStore {
public:
    const TCell* Find(int row, int col) const { return Find(TCellPos{row, col}.Key()); }
    const TCell* Find(std::uint64_t key) const;
    TCell* FindMutable(std::uint64_t key);
    // The cell at a position, created blank when missing.
    TCell& Touch(int row, int col) { return m_cells[TCellPos{row, col}.Key()]; }
    void Remove(std::uint64_t key) { m_cells.erase(key); }
    // Drops the cell when it holds nothing and has the default style.
    void RemoveIfBlank(std::uint64_t key);
    void Clear() { m_cells.clear(); }
    size_t Size() const { return m_cells.size(); }

    // Keys of the existing cells of a range (in no particular order).
    std::vector<std::uint64_t> KeysIn(const TF1RangeRef& range) const;
    void ForEach(const std::function<void(std::uint64_t, const TCell&)>& visit) const;
    void ForEachMutable(const std::function<void(std::uint64_t, TCell&)>& visit);
    // Moves the cells as the shift says (dropping deleted ones) and adjusts every formula.
    void Shift(const TShift& shift);
    // The last row and column that hold a cell (0 when empty).
    TCellPos Extent() const;

private:
    std::unordered_map<std::uint64_t, TCell> m_cells;
};
