/*
 * Looks texts up in a hash index and stores a shared copy on a miss.
 */
#include "simulator/core/name_pool.hpp"

namespace drom::sim {

Text NamePool::intern_name(std::string_view text) {
  if (text.empty()) return nullptr;
  if (auto found = index_.find(text); found != index_.end()) return found->second;
  Text pooled = std::make_shared<const std::string>(text);
  texts_.push_back(pooled);
  // The key views the pooled copy, since the caller's text may end first.
  index_.emplace(std::string_view(*pooled), pooled);
  total_size_ += pooled->size() + 1;
  return pooled;
}

void NamePool::reset() {
  index_.clear();
  texts_.clear();
  total_size_ = 0;
}

}  // namespace drom::sim
