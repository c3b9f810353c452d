// The fuse map of one device: a fixed number of fuses, one bit each (1 = blown). The fuse map
// construction fills it; the JEDEC writer reads it. Fuse i lives in byte i / 8 at bit i % 8, so
// the bytes are also the 8-bit words of the JEDEC fuse checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace drom::output {

class FuseMap {
 public:
  FuseMap() = default;
  explicit FuseMap(std::size_t fuse_count) : count_(fuse_count), bytes_((fuse_count + 7) / 8, 0) {}

  std::size_t count() const { return count_; }

  // Blows (true) or clears (false) fuse `index`; throws std::out_of_range past count().
  void set(std::size_t index, bool blown = true) {
    check(index);
    const auto bit = static_cast<std::uint8_t>(1u << (index % 8));
    if (blown) {
      bytes_[index / 8] |= bit;
    } else {
      bytes_[index / 8] &= static_cast<std::uint8_t>(~bit);
    }
  }

  // Whether fuse `index` is blown; throws std::out_of_range past count().
  bool test(std::size_t index) const {
    check(index);
    return (bytes_[index / 8] >> (index % 8)) & 1u;
  }

  // The fuses packed eight to a byte, fuse 0 in bit 0 of byte 0; bits past count() are 0.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  void check(std::size_t index) const {
    if (index >= count_) {
      throw std::out_of_range("fuse " + std::to_string(index) + " past the fuse count " +
                              std::to_string(count_));
    }
  }

  std::size_t count_ = 0;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace drom::output
