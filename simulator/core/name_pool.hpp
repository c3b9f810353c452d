#pragma once
// The run's pool of names and message texts: one shared copy of every distinct text, so
// that equal names are the same object and can be compared by address.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace drom::sim {

// A text held by tokens and the pool; copies of a token share it.
using Text = std::shared_ptr<const std::string>;

class NamePool {
 public:
  // The pooled copy equal to the text (byte for byte), added when new; none for an empty
  // text.
  Text intern_name(std::string_view text);
  // Number of pooled texts, and their total size counting one terminator each.
  std::size_t count() const { return texts_.size(); }
  std::size_t total_size() const { return total_size_; }
  void reset();

 private:
  std::vector<Text> texts_;  // in the order they were added
  std::unordered_map<std::string_view, Text> index_;
  std::size_t total_size_ = 0;
};

}  // namespace drom::sim
