// Dependency-ordered recalculation. Each formula's references are indexed (single cells by
// position, ranges by the 64-row blocks of each column they cover) so that a change recomputes
// only the formulas that depend on it, each after the cells it reads. A full recalculation
// follows an order of all formulas that is kept until a formula is added, removed or moved.
// The members of a reference cycle get #REF!, and every walk ends.
#pragma once

#include "CellStore.h"
#include "FormulaEval.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class TRecalcEngine {
public:
    explicit TRecalcEngine(TCellStore& store) : m_store(store), m_evaluator(store) {}

    void SetPrecisionAsDisplayed(bool on) { m_precisionAsDisplayed = on; }
    // Forgets the index and builds it from every formula of the store.
    void Rebuild();
    // Index maintenance around a change of one cell's formula.
    void RemoveFormula(TCellPos pos, const TFormula& formula);
    void AddFormula(TCellPos pos, const TFormula& formula);
    // Recomputes the formulas that depend on the changed cells (and the changed formula cells
    // themselves).
    void Recalculate(const std::vector<TCellPos>& changed);
    // Recomputes every formula.
    void RecalculateAll();

private:
    // The formulas in the order they compute, with the members of cycles marked.
    struct TOrder {
        std::vector<TCellPos> Cells;
        std::vector<char> Cyclic;
    };
    // Orders `formulas` so that each follows the formulas among them that it reads.
    TOrder Order(const std::vector<TCellPos>& formulas);
    // Starts a marking pass over the cells; answers its number.
    std::uint32_t NewPass();
    void AddToBlocks(TCellPos pos, const TF1RangeRef& range);
    void DependentsOf(TCellPos pos, std::vector<TCellPos>& out) const;
    void Compute(const TOrder& order);

    TCellStore& m_store;
    TEvaluator m_evaluator;
    bool m_precisionAsDisplayed = false;
    std::uint32_t m_pass = 0;
    std::unordered_map<std::uint64_t, std::vector<TCellPos>> m_single;   // cell -> formulas
    std::unordered_map<std::uint64_t, std::vector<TF1RangeRef>> m_ranges; // formula -> ranges
    // Formulas reading a range, by the blocks of 64 rows of one column that the range covers;
    // entries of removed formulas stay until they are half of all entries.
    std::unordered_map<std::uint64_t, std::vector<TCellPos>> m_byBlock;
    size_t m_blockEntries = 0;
    size_t m_staleBlockEntries = 0;
    // The order of a full recalculation while no formula was added, removed or moved.
    TOrder m_fullOrder;
    bool m_fullOrderValid = false;
};
