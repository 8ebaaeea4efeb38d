#include "Recalc.h"

#include "FormulaEval.h"
#include "NumberFormat.h"

#include <algorithm>
#include <deque>

namespace {

class TStoreContext : public IEvalContext {
public:
    explicit TStoreContext(const TCellStore& store) : m_store(store) {}
    TSheetValue CellValue(int row, int col) const override
    {
        const TCell* cell = m_store.Find(row, col);
        return cell ? cell->Value : TSheetValue();
    }
    void ForEachValue(const TF1RangeRef& range, const std::function<void(const TSheetValue&)>& visit) const override
    {
        for (const std::uint64_t key : m_store.KeysIn(range)) {
            const TCell* cell = m_store.Find(key);
            if (!cell->Value.IsEmpty())
                visit(cell->Value);
        }
    }

private:
    const TCellStore& m_store;
};

constexpr int BlockRows = 64;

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

} // namespace

void TRecalcEngine::Rebuild()
{
    m_single.clear();
    m_ranges.clear();
    m_byBlock.clear();
    m_store.ForEach([this](std::uint64_t key, const TCell& cell) {
        if (cell.Formula)
            AddFormula(key, *cell.Formula);
    });
}

void TRecalcEngine::AddFormula(std::uint64_t key, const TFormula& formula)
{
    formula.ForEachReference([&](const TFormulaNode& node) {
        if (node.Deleted)
            return;
        if (node.Kind == TNodeKind::Ref) {
            m_single[TCellPos{node.First.Row, node.First.Col}.Key()].push_back(key);
            return;
        }
        const TF1RangeRef range = node.Range();
        m_ranges[key].push_back(range);
        ForEachBlock(range, [&](std::uint64_t block) { m_byBlock[block].insert(key); });
    });
}

void TRecalcEngine::RemoveFormula(std::uint64_t key, const TFormula& formula)
{
    formula.ForEachReference([&](const TFormulaNode& node) {
        if (node.Deleted || node.Kind != TNodeKind::Ref)
            return;
        const auto it = m_single.find(TCellPos{node.First.Row, node.First.Col}.Key());
        if (it == m_single.end())
            return;
        auto& list = it->second;
        const auto pos = std::find(list.begin(), list.end(), key);
        if (pos != list.end())
            list.erase(pos);
        if (list.empty())
            m_single.erase(it);
    });
    const auto ranges = m_ranges.find(key);
    if (ranges == m_ranges.end())
        return;
    for (const TF1RangeRef& range : ranges->second)
        ForEachBlock(range, [&](std::uint64_t block) {
            const auto bucket = m_byBlock.find(block);
            if (bucket != m_byBlock.end())
                bucket->second.erase(key);
        });
    m_ranges.erase(ranges);
}

std::vector<std::uint64_t> TRecalcEngine::DependentsOf(std::uint64_t key) const
{
    std::vector<std::uint64_t> result;
    if (const auto it = m_single.find(key); it != m_single.end())
        result = it->second;
    const TCellPos pos = TCellPos::FromKey(key);
    if (const auto bucket = m_byBlock.find(BlockKey(pos.Row, pos.Col)); bucket != m_byBlock.end())
        for (const std::uint64_t dependent : bucket->second) {
            const auto& ranges = m_ranges.at(dependent);
            if (std::any_of(ranges.begin(), ranges.end(), [&](const TF1RangeRef& r) { return r.Contains(pos.Row, pos.Col); }))
                result.push_back(dependent);
        }
    return result;
}

std::vector<std::uint64_t> TRecalcEngine::PrecedentsIn(const TFormula& formula,
                                                       const std::unordered_set<std::uint64_t>& dirty) const
{
    std::vector<std::uint64_t> result;
    formula.ForEachReference([&](const TFormulaNode& node) {
        if (node.Deleted)
            return;
        if (node.Kind == TNodeKind::Ref) {
            const std::uint64_t key = TCellPos{node.First.Row, node.First.Col}.Key();
            if (dirty.count(key))
                result.push_back(key);
            return;
        }
        for (const std::uint64_t key : m_store.KeysIn(node.Range()))
            if (dirty.count(key))
                result.push_back(key);
    });
    return result;
}

void TRecalcEngine::Recalculate(const std::vector<std::uint64_t>& changed)
{
    std::unordered_set<std::uint64_t> dirty;
    std::deque<std::uint64_t> queue;
    auto add = [&](std::uint64_t key) {
        const TCell* cell = m_store.Find(key);
        if (cell && cell->Formula && dirty.insert(key).second)
            queue.push_back(key);
    };
    for (const std::uint64_t key : changed) {
        add(key);
        for (const std::uint64_t d : DependentsOf(key))
            add(d);
    }
    while (!queue.empty()) {
        const std::uint64_t key = queue.front();
        queue.pop_front();
        for (const std::uint64_t d : DependentsOf(key))
            add(d);
    }
    Evaluate(dirty);
}

void TRecalcEngine::RecalculateAll()
{
    std::unordered_set<std::uint64_t> dirty;
    m_store.ForEach([&dirty](std::uint64_t key, const TCell& cell) {
        if (cell.Formula)
            dirty.insert(key);
    });
    Evaluate(dirty);
}

void TRecalcEngine::Evaluate(const std::unordered_set<std::uint64_t>& dirty)
{
    // Depth-first over the dirty formulas, each after its dirty precedents; a precedent still on
    // the stack closes a cycle, whose members are marked.
    enum : char { Fresh = 0, OnStack, Done };
    std::unordered_map<std::uint64_t, char> state;
    std::unordered_map<std::uint64_t, size_t> stackIndex;
    std::unordered_set<std::uint64_t> cyclic;
    std::vector<std::uint64_t> order;
    order.reserve(dirty.size());
    struct TFrame {
        std::uint64_t Key;
        std::vector<std::uint64_t> Precedents;
        size_t Next = 0;
    };
    std::vector<TFrame> stack;
    const TStoreContext context(m_store);

    auto push = [&](std::uint64_t key) {
        state[key] = OnStack;
        stackIndex[key] = stack.size();
        stack.push_back({key, PrecedentsIn(*m_store.Find(key)->Formula, dirty)});
    };
    for (const std::uint64_t start : dirty) {
        if (state[start] != Fresh)
            continue;
        push(start);
        while (!stack.empty()) {
            TFrame& top = stack.back();
            if (top.Next < top.Precedents.size()) {
                const std::uint64_t p = top.Precedents[top.Next++];
                const char s = state[p];
                if (s == Fresh)
                    push(p);
                else if (s == OnStack)
                    for (size_t i = stackIndex[p]; i < stack.size(); ++i)
                        cyclic.insert(stack[i].Key);
                continue;
            }
            state[top.Key] = Done;
            order.push_back(top.Key);
            stack.pop_back();
        }
    }
    for (const std::uint64_t key : order) {
        if (cyclic.count(key)) {
            Store(key, TSheetValue::Error(TSheetError::Ref));
            continue;
        }
        Store(key, EvaluateFormula(*m_store.Find(key)->Formula, context));
    }
}

void TRecalcEngine::Store(std::uint64_t key, TSheetValue value)
{
    TCell* cell = m_store.FindMutable(key);
    if (m_precisionAsDisplayed && value.IsNumber())
        if (const auto decimals = DisplayedDecimals(value.AsNumber(), cell->Style.NumberFormat))
            value = TSheetValue::Number(RoundHalfAway(value.AsNumber(), *decimals));
    cell->Value = std::move(value);
}
