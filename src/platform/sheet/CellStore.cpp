#include "CellStore.h"

#include "RefShift.h"

#include <algorithm>

const TCell* TCellStore::Find(std::uint64_t key) const
{
    const auto it = m_cells.find(key);
    return it == m_cells.end() ? nullptr : &it->second;
}

TCell* TCellStore::FindMutable(std::uint64_t key)
{
    const auto it = m_cells.find(key);
    return it == m_cells.end() ? nullptr : &it->second;
}

void TCellStore::RemoveIfBlank(std::uint64_t key)
{
    const auto it = m_cells.find(key);
    if (it != m_cells.end() && it->second.IsBlank())
        m_cells.erase(it);
}

std::vector<std::uint64_t> TCellStore::KeysIn(const TF1RangeRef& r) const
{
    std::vector<std::uint64_t> keys;
    const double area = double(r.EndRow - r.StartRow + 1) * double(r.EndCol - r.StartCol + 1);
    if (area <= double(m_cells.size())) {
        for (int row = r.StartRow; row <= r.EndRow; ++row)
            for (int col = r.StartCol; col <= r.EndCol; ++col) {
                const std::uint64_t key = TCellPos{row, col}.Key();
                if (m_cells.count(key))
                    keys.push_back(key);
            }
    } else {
        for (const auto& [key, cell] : m_cells) {
            const TCellPos p = TCellPos::FromKey(key);
            if (r.Contains(p.Row, p.Col))
                keys.push_back(key);
        }
    }
    return keys;
}

void TCellStore::ForEach(const std::function<void(std::uint64_t, const TCell&)>& visit) const
{
    for (const auto& [key, cell] : m_cells)
        visit(key, cell);
}

void TCellStore::ForEachMutable(const std::function<void(std::uint64_t, TCell&)>& visit)
{
    for (auto& [key, cell] : m_cells)
        visit(key, cell);
}

void TCellStore::Shift(const TShift& shift)
{
    std::unordered_map<std::uint64_t, TCell> moved;
    moved.reserve(m_cells.size());
    for (auto& [key, cell] : m_cells) {
        const auto pos = ShiftCell(TCellPos::FromKey(key), shift);
        if (!pos || pos->Row > SheetMaxRows || pos->Col > SheetMaxCols)
            continue; // deleted, or formats pushed off the sheet
        if (cell.Formula)
            ShiftFormula(*cell.Formula, shift);
        moved.emplace(pos->Key(), std::move(cell));
    }
    m_cells = std::move(moved);
}

TCellPos TCellStore::Extent() const
{
    TCellPos extent;
    for (const auto& [key, cell] : m_cells) {
        if (!cell.HasContent())
            continue;
        const TCellPos p = TCellPos::FromKey(key);
        extent.Row = std::max(extent.Row, p.Row);
        extent.Col = std::max(extent.Col, p.Col);
    }
    return extent;
}
