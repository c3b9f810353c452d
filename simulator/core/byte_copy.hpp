#pragma once
// memcmp and memcpy of possibly empty arrays, whose data may be null (passing null to
// either is undefined even for no bytes): the state snapshots of the settling and vector
// shortcuts copy and compare the simulation state's arrays with these.
#include <cstddef>
#include <cstring>

namespace drom::sim {

inline bool same_bytes(const void* a, const void* b, std::size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }
inline void copy_bytes(void* to, const void* from, std::size_t n) {
  if (n > 0) std::memcpy(to, from, n);
}

}  // namespace drom::sim
