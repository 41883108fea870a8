#pragma once
// New Ids of items and points: one above the highest given so far while that fits in 32 bits, then the
// lowest free positive ones, so that no Id is ever given twice, whatever Ids a file brought.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace ulitsa {

// Ids for `n` new records. `highest` is the highest Id given or held so far and follows the Ids given above
// it; `held` answers the Ids in use, asked only once the range is at its end. Raises EUlitsaError when no
// free Id is left.
std::vector<int32_t> TakeFreeIds(int32_t& highest, size_t n, const std::function<std::vector<int32_t>()>& held);

// The same for records that hold their Id in `Id` (items, points).
template <class T>
std::vector<int32_t> TakeFreeIds(int32_t& highest, size_t n, const std::vector<T*>& records) {
  return TakeFreeIds(highest, n, [&records] {
    std::vector<int32_t> held;
    held.reserve(records.size());
    for (const T* r : records) held.push_back(r->Id);
    return held;
  });
}

}  // namespace ulitsa
