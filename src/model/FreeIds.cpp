/*
 * Gives Ids in two phases: counting up from the highest, then, once that reaches the 32-bit top,
 * walking the sorted Ids in use to fill the gaps.
 */
#include "model/FreeIds.h"

#include <algorithm>
#include <limits>

#include "base/Error.h"

namespace ulitsa {

std::vector<int32_t> TakeFreeIds(int32_t& highest, size_t n, const std::function<std::vector<int32_t>()>& held) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  std::vector<int32_t> ids;
  ids.reserve(n);
  while (ids.size() < n && highest < kTop) ids.push_back(++highest);
  if (ids.size() == n) return ids;
  // At the end of the range: the gaps from 1 up, in order.
  std::vector<int32_t> taken = held();
  // Ids from the first phase count as taken too, or the walk could repeat them.
  taken.insert(taken.end(), ids.begin(), ids.end());
  std::sort(taken.begin(), taken.end());
  size_t at = 0;
  // 64 bits let id pass kTop without overflow.
  for (int64_t id = 1; ids.size() < n; ++id) {
    if (id > kTop) throw EUlitsaError("no free Id is left");
    while (at < taken.size() && taken[at] < id) ++at;
    if (at < taken.size() && taken[at] == id) continue;
    ids.push_back(static_cast<int32_t>(id));
  }
  return ids;
}

}  // namespace ulitsa
