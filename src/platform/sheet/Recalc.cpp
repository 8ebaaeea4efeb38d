/*
 * Keeps a reverse index from cells to the formulas that read them, and uses it to recompute only
 * what a change reaches. A change spreads through the index into a list of dirty formulas; that
 * list is ordered with precedents first, and the values are computed and stored in that order.
 * Spreading and ordering both leave marks in the store's cells, so they must run one after the
 * other, each under a pass number of its own. The index has to follow the formulas: one must be
 * removed with the references it was added with, before these are changed.
 */
#include "Recalc.h"

#include "NumberFormat.h"

#include <algorithm>

namespace {

constexpr int BlockRows = 64;

// The key of the block a cell lies in: row 130 falls in block 2 of its column, which holds rows
// 128 to 191. ForEachBlock must divide rows the same way, or a lookup would miss the ranges
// entered there.
std::uint64_t BlockKey(int row, int col)
{
    return TCellPos{row / BlockRows, col}.Key();
}

// Calls `visit` with the key of every block a range covers.
template <typename TVisit>
void ForEachBlock(const TF1RangeRef& range, const TVisit& visit)
{
    for (int col = range.StartCol; col <= range.EndCol; ++col)
        for (int block = range.StartRow / BlockRows; block <= range.EndRow / BlockRows; ++block)
            visit(TCellPos{block, col}.Key());
}

const TF1RangeRef WholeSheet{1, 1, SheetMaxRows, SheetMaxCols};

} // namespace

void TRecalcEngine::Rebuild()
{
    m_single.clear();
    m_ranges.clear();
    m_byBlock.clear();
    m_blockEntries = 0;
    m_staleBlockEntries = 0;
    m_fullOrderValid = false;
    m_store.ForEachCell(WholeSheet, [this](int row, int col, const TCell& cell) {
        if (cell.Formula)
            AddFormula({row, col}, *cell.Formula);
    });
}

// A formula that names one cell twice, or has two ranges in one block, is entered twice. The
// repeats cost a little time only, since Recalculate marks a formula once.
void TRecalcEngine::AddFormula(TCellPos pos, const TFormula& formula)
{
    m_fullOrderValid = false;
    formula.ForEachReference([&](const TFormulaNode& node) {
        if (node.Deleted)
            return;
        if (node.Kind == TNodeKind::Ref) {
            m_single[TCellPos{node.First.Row, node.First.Col}.Key()].push_back(pos);
            return;
        }
        const TF1RangeRef range = node.Range();
        m_ranges[pos.Key()].push_back(range);
        AddToBlocks(pos, range);
    });
}

void TRecalcEngine::AddToBlocks(TCellPos pos, const TF1RangeRef& range)
{
    ForEachBlock(range, [&](std::uint64_t block) {
        m_byBlock[block].push_back(pos);
        ++m_blockEntries;
    });
}

void TRecalcEngine::RemoveFormula(TCellPos pos, const TFormula& formula)
{
    m_fullOrderValid = false;
    formula.ForEachReference([&](const TFormulaNode& node) {
        if (node.Deleted || node.Kind != TNodeKind::Ref)
            return;
        const auto it = m_single.find(TCellPos{node.First.Row, node.First.Col}.Key());
        if (it == m_single.end())
            return;
        auto& list = it->second;
        // One entry goes for each reference, just as AddFormula made one for each, so a formula
        // naming this cell twice leaves none behind.
        if (const auto at = std::find(list.begin(), list.end(), pos); at != list.end())
            list.erase(at);
        if (list.empty())
            m_single.erase(it);
    });
    // The formula's entries in the blocks stay behind (DependentsOf skips formulas whose ranges
    // are gone or no longer cover the cell): removing many formulas that share a block, as
    // clearing a column of running totals does, costs no search. Once they are half of all
    // entries the blocks are built anew.
    const auto ranges = m_ranges.find(pos.Key());
    if (ranges == m_ranges.end())
        return;
    for (const TF1RangeRef& range : ranges->second)
        ForEachBlock(range, [this](std::uint64_t) { ++m_staleBlockEntries; });
    m_ranges.erase(ranges);
    // With 100 entries, 50 stale ones are tolerated and 51 bring the rebuild. It runs after the
    // erase above, so the removed formula is not entered again.
    if (m_staleBlockEntries * 2 > m_blockEntries) {
        m_byBlock.clear();
        m_blockEntries = 0;
        m_staleBlockEntries = 0;
        for (const auto& [key, list] : m_ranges)
            for (const TF1RangeRef& range : list)
                AddToBlocks(TCellPos::FromKey(key), range);
    }
}

// The block only narrows the search. A formula reading A70:A80 is listed under rows 64 to 127, so
// a change in A100 meets it there, and the test against its current ranges drops it. The result
// can hold the same formula more than once.
void TRecalcEngine::DependentsOf(TCellPos pos, std::vector<TCellPos>& out) const
{
    out.clear();
    if (const auto it = m_single.find(pos.Key()); it != m_single.end())
        out = it->second;
    if (const auto bucket = m_byBlock.find(BlockKey(pos.Row, pos.Col)); bucket != m_byBlock.end())
        for (const TCellPos dependent : bucket->second) {
            const auto ranges = m_ranges.find(dependent.Key());
            if (ranges != m_ranges.end() &&
                std::any_of(ranges->second.begin(), ranges->second.end(), [&](const TF1RangeRef& r) { return r.Contains(pos.Row, pos.Col); }))
                out.push_back(dependent);
        }
}

std::uint32_t TRecalcEngine::NewPass()
{
    // A mark left from an earlier use of the same number would pass for a current one, so the
    // marks are cleared first. 0 is the cleared state and is therefore never given out as a pass.
    if (++m_pass == 0) { // after four billion passes the marks start over
        m_store.ForEachCellMutable(WholeSheet, [](int, int, TCell& cell) { cell.Mark = 0; });
        m_pass = 1;
    }
    return m_pass;
}

// Each position must hold a cell with a formula, as the lookups here are not checked for null.
TRecalcEngine::TOrder TRecalcEngine::Order(const std::vector<TCellPos>& formulas)
{
    // The formulas are numbered through their cells' marks; each one's precedents among them
    // are listed once (adjacency in one array), then Tarjan's strongly connected components,
    // walked with an explicit stack, give every formula after what it reads and find the cycles.
    const int n = int(formulas.size());
    // A cell's Slot means something only while its Mark equals this pass; that test also keeps
    // constants and formulas outside the list from becoming edges.
    const std::uint32_t pass = NewPass();
    for (int i = 0; i < n; ++i) {
        TCell* cell = m_store.FindMutable(formulas[size_t(i)].Row, formulas[size_t(i)].Col);
        cell->Mark = pass;
        cell->Slot = i;
    }
    // The precedents of formula i lie in edges from first[i] up to, but not including, first[i +
    // 1]; the extra last element closes the list of the final formula.
    std::vector<int> first(size_t(n) + 1);
    std::vector<int> edges;
    edges.reserve(size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
        first[size_t(i)] = int(edges.size());
        const TCell* cell = m_store.Find(formulas[size_t(i)].Row, formulas[size_t(i)].Col);
        cell->Formula->ForEachReference([&](const TFormulaNode& node) {
            if (node.Deleted)
                return;
            if (node.Kind == TNodeKind::Ref) {
                if (const TCell* read = m_store.Find(node.First.Row, node.First.Col); read && read->Mark == pass)
                    edges.push_back(read->Slot);
                return;
            }
            m_store.ForEachCell(node.Range(), [&](int, int, const TCell& read) {
                if (read.Mark == pass)
                    edges.push_back(read.Slot);
            });
        });
    }
    first[size_t(n)] = int(edges.size());

    TOrder order;
    order.Cells.reserve(size_t(n));
    order.Cyclic.reserve(size_t(n));
    std::vector<int> index(size_t(n), -1);
    std::vector<int> low(size_t(n), 0);
    std::vector<char> onStack(size_t(n), 0);
    std::vector<int> components; // Tarjan's stack
    struct TFrame {
        int Node;
        int Edge;
    };
    std::vector<TFrame> frames;
    int counter = 0;
    auto enter = [&](int v) {
        index[size_t(v)] = low[size_t(v)] = counter++;
        components.push_back(v);
        onStack[size_t(v)] = 1;
        frames.push_back({v, first[size_t(v)]});
    };
    for (int start = 0; start < n; ++start) {
        if (index[size_t(start)] >= 0)
            continue;
        enter(start);
        // Edges lead from a formula to what it reads, so a component is complete only after those
        // it reads. With A1 = B1, B1 = C1 and a formula in C1, the walk enters A1, B1, C1 and
        // writes out C1, B1, A1.
        while (!frames.empty()) {
            const int v = frames.back().Node;
            if (frames.back().Edge < first[size_t(v) + 1]) {
                const int w = edges[size_t(frames.back().Edge++)];
                // A precedent that was visited but is no longer on the stack belongs to a
                // component already written out, so it must not lower v's value.
                if (index[size_t(w)] < 0)
                    enter(w);
                else if (onStack[size_t(w)])
                    low[size_t(v)] = std::min(low[size_t(v)], index[size_t(w)]);
                continue;
            }
            frames.pop_back();
            if (!frames.empty()) {
                const int parent = frames.back().Node;
                low[size_t(parent)] = std::min(low[size_t(parent)], low[size_t(v)]);
            }
            // v can reach a formula entered before it, so it stays on the stack until the head of
            // its component is finished.
            if (low[size_t(v)] != index[size_t(v)])
                continue;
            // v heads a component: a cycle when it has more than one member or reads itself.
            const auto begin = std::find(components.rbegin(), components.rend(), v).base() - 1;
            const bool cyclic = components.end() - begin > 1 ||
                                std::find(edges.begin() + first[size_t(v)], edges.begin() + first[size_t(v) + 1], v) !=
                                    edges.begin() + first[size_t(v) + 1];
            for (auto it = begin; it != components.end(); ++it) {
                onStack[size_t(*it)] = 0;
                order.Cells.push_back(formulas[size_t(*it)]);
                order.Cyclic.push_back(cyclic ? 1 : 0);
            }
            components.erase(begin, components.end());
        }
    }
    return order;
}

void TRecalcEngine::Compute(const TOrder& order)
{
    // Each value is stored before the next formula is evaluated, so that later formulas can read
    // it. Only members of a cycle are set to the error outright; a formula that merely reads one
    // is evaluated as usual.
    for (size_t i = 0; i < order.Cells.size(); ++i) {
        const TCellPos pos = order.Cells[i];
        TCell* cell = m_store.FindMutable(pos.Row, pos.Col);
        TSheetValue value = order.Cyclic[i] ? TSheetValue::Error(TSheetError::Ref) : m_evaluator.Evaluate(*cell->Formula);
        // The rounded number replaces the stored one, so dependents calculate with what is shown:
        // 2.675 under "0.00" is kept as 2.68. General and date formats give no decimals and leave
        // the value as it is.
        if (m_precisionAsDisplayed && value.IsNumber())
            if (const auto decimals = DisplayedDecimals(value.AsNumber(), m_store.Style(pos.Row, pos.Col).NumberFormat))
                value = TSheetValue::Number(RoundHalfAway(value.AsNumber(), *decimals));
        cell->Value = std::move(value);
    }
}

void TRecalcEngine::Recalculate(const std::vector<TCellPos>& changed)
{
    const std::uint32_t pass = NewPass();
    std::vector<TCellPos> dirty;
    std::vector<TCellPos> dependents;
    auto mark = [&](TCellPos pos) {
        TCell* cell = m_store.FindMutable(pos.Row, pos.Col);
        // The mark lets a formula into the list once, which drops repeats and ends the spreading
        // when formulas read each other in a circle.
        if (cell && cell->Formula && cell->Mark != pass) {
            cell->Mark = pass;
            dirty.push_back(pos);
        }
    };
    for (const TCellPos pos : changed) {
        mark(pos);
        DependentsOf(pos, dependents);
        for (const TCellPos d : dependents)
            mark(d);
    }
    // The list grows while it is walked, so it is read by index; an iterator would not survive a
    // reallocation.
    for (size_t i = 0; i < dirty.size(); ++i) {
        DependentsOf(dirty[i], dependents);
        for (const TCellPos d : dependents)
            mark(d);
    }
    // Order starts a new pass and overwrites the marks, which is fine now that the dirty list is
    // complete.
    Compute(Order(dirty));
}

void TRecalcEngine::RecalculateAll()
{
    // The order depends on which cells hold formulas and on what these refer to, not on values, so
    // edits to constants leave it valid.
    if (!m_fullOrderValid) {
        std::vector<TCellPos> formulas;
        m_store.ForEachCell(WholeSheet, [&formulas](int row, int col, const TCell& cell) {
            if (cell.Formula)
                formulas.push_back({row, col});
        });
        m_fullOrder = Order(formulas);
        m_fullOrderValid = true;
    }
    Compute(m_fullOrder);
}
