/*
 * Keeps a cell's entry list in a vector that may be shorter than its stated capacity, so Append
 * grows the two separately and Contains searches just the counted part.
 */
#include "collision/Collision_GridCell.h"

#include <algorithm>

namespace Collision2D {

void GridIndexList::Append(std::int32_t entry)
{
    if (count == capacity)
        capacity += GrowthStep;
    // After a load with capacity 500 and count 3, the fourth entry makes 13 slots, not 500.
    if (static_cast<std::size_t>(count) == entries.size())
        entries.resize(static_cast<std::size_t>(std::min(capacity, count + GrowthStep)));
    entries[static_cast<std::size_t>(count)] = entry;
    ++count;
}

bool GridIndexList::Contains(std::int32_t entry) const
{
    const auto end = entries.begin() + count;
    return std::find(entries.begin(), end, entry) != end;
}

void GridIndexList::Release()
{
    capacity = 0;
    count = 0;
    entries.clear();
    entries.shrink_to_fit();
}

}  // namespace Collision2D
