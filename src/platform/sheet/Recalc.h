// Dependency-ordered recalculation. Each formula's references are indexed (single cells by
// key, ranges by column) so that a change recomputes only the formulas that depend on it, each
// after the cells it reads; the cells of a reference cycle get #REF! and the walk always ends.
#pragma once

#include "CellStore.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TRecalcEngine {
public:
    explicit TRecalcEngine(TCellStore& store) : m_store(store) {}

    void SetPrecisionAsDisplayed(bool on) { m_precisionAsDisplayed = on; }
    // Forgets the index and builds it from every formula of the store.
    void Rebuild();
    // Index maintenance around a change of one cell's formula.
    void RemoveFormula(std::uint64_t key, const TFormula& formula);
    void AddFormula(std::uint64_t key, const TFormula& formula);
    // Recomputes the formulas that depend on the changed cells (and the changed formula cells
    // themselves).
    void Recalculate(const std::vector<std::uint64_t>& changed);
    // Recomputes every formula.
    void RecalculateAll();

private:
    std::vector<std::uint64_t> DependentsOf(std::uint64_t key) const;
    std::vector<std::uint64_t> PrecedentsIn(const TFormula& formula,
                                            const std::unordered_set<std::uint64_t>& dirty) const;
    void Evaluate(const std::unordered_set<std::uint64_t>& dirty);
    void Store(std::uint64_t key, TSheetValue value);

    TCellStore& m_store;
    bool m_precisionAsDisplayed = false;
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> m_single; // cell -> formulas
    std::unordered_map<std::uint64_t, std::vector<TF1RangeRef>> m_ranges;   // formula -> ranges
    // Formulas reading a range, by the blocks of 64 rows of one column that the range covers.
    std::unordered_map<std::uint64_t, std::unordered_set<std::uint64_t>> m_byBlock;
};
