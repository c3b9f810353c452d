#pragma once
// The differences between the users of the cube calculus, as parameters.
//
// Three subsystems share this library: the compiler's logic minimizer, the synthesis kit
// and the stand-alone Espresso-style minimizer. They differ only in how families grow,
// in what happens on every allocation and on a fatal error, and in the unravel limit.
// Everything else (layouts, set operations, sort order, containment) is common.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace drom::cube {

// How sf_add_set makes room in a full family.
enum class GrowthRule {
  // capacity := capacity + capacity / 2 + 1, data enlarged in place (0 -> 1 -> 2 -> 4 -> 7 -> 11 ...).
  HalfPlusOne,
  // a new family of capacity count + 1 receives the sets; the old record is released.
  ByOne,
};

// How sf_append(A, B) sizes its result.
enum class AppendRule {
  // A's data is resized to exactly A.count + B.count sets; B's sets copied behind A's.
  ResizeExact,
  // copy in place when A's capacity suffices, else sf_join into a new family of exactly the
  // summed count and release A.
  InPlaceOrJoin,
};

// Fatal codes raised by this library. The logic minimizer's message table gives them
// their texts; the Espresso program prints the item text after "espresso: ".
inline constexpr int kFatalOutOfMemory = 4;         // item: what was being built
inline constexpr int kFatalNoUnateSplitVar = 1004;  // complement's unate split finds no variable
inline constexpr int kFatalNoLargestCube = 1005;    // a cube list has no largest cube
inline constexpr int kFatalUnravelLimit = 1008;     // unravelling one cube gives too many cubes
// A fatal error with a message text and no number of its own (item is the whole text,
// for example "sf_join: sf_size mismatch" or "cube size is silly, error in .i/.o or .mv").
inline constexpr int kFatalText = -1;

// Thrown when the fatal hook returns (or is not set): fatal errors never return and never
// end the process. An allocation that failed (kFatalOutOfMemory) carries its size in bytes.
class CubeFatal : public std::runtime_error {
 public:
  CubeFatal(int code, std::string item, std::size_t bytes = 0)
      : std::runtime_error("cube fatal " + std::to_string(code) + ": " + item),
        code_(code),
        item_(std::move(item)),
        bytes_(bytes) {}
  int code() const { return code_; }
  const std::string& item() const { return item_; }
  std::size_t bytes() const { return bytes_; }

 private:
  int code_;
  std::string item_;
  std::size_t bytes_;
};

// The text of a fatal error as the Espresso-style minimizer prints it after "espresso: ".
inline std::string cube_fatal_text(int code, std::string_view item) {
  switch (code) {
    case kFatalText:
      return std::string(item);
    case kFatalOutOfMemory:
      return "out of memory allocating " + std::string(item);
    default:
      return "internal error " + std::to_string(code) + (item.empty() ? "" : ": " + std::string(item));
  }
}

// Thrown when a family would need room for more sets than CubePolicy::family_limit allows.
// Not a fatal error: the caller that set the limit catches it and decides what to do. The
// families being built are owned by unwinding frames and are freed on the way.
class FamilyLimitExceeded : public std::runtime_error {
 public:
  explicit FamilyLimitExceeded(long limit)
      : std::runtime_error("set family larger than " + std::to_string(limit) + " sets"), limit_(limit) {}
  long limit() const { return limit_; }

 private:
  long limit_;
};

struct CubePolicy {
  GrowthRule growth = GrowthRule::HalfPlusOne;
  AppendRule append = AppendRule::ResizeExact;
  // Largest number of cubes that unravelling one cube may give.
  long unravel_limit = 1'000'000;
  // Largest number of sets a family may be given room for; 0: no limit. Set only around a
  // computation that may blow up (the minimizer's complement of a PLA); exceeding it throws
  // FamilyLimitExceeded before the storage grows.
  long family_limit = 0;
  // Called on every allocation of the cube calculus (families, lists, cube space).
  std::function<void()> keep_alive;
  // Internal errors and out of memory. Must not return: it should throw (the caller's
  // message reporter unwinds to its entry). If it returns, CubeFatal is thrown.
  std::function<void(int code, std::string_view item)> fatal;

  void on_alloc() const {
    if (keep_alive) keep_alive();
  }
  [[noreturn]] void fail(int code, std::string_view item) const {
    if (fatal) fatal(code, item);
    throw CubeFatal(code, std::string(item));
  }
  // An allocation of `bytes` bytes for `item` failed: kFatalOutOfMemory, with the size in
  // the CubeFatal thrown when the hook returns or is not set.
  [[noreturn]] void fail_out_of_memory(std::string_view item, std::size_t bytes) const {
    if (fatal) fatal(kFatalOutOfMemory, item);
    throw CubeFatal(kFatalOutOfMemory, std::string(item), bytes);
  }
};

// The stand-alone Espresso-style minimizer (and the synthesis kit).
inline CubePolicy espresso_policy() { return CubePolicy{}; }

// The compiler's logic minimizer: exact capacities, growth by one set, keep-alive on every
// allocation, numbered fatal messages.
inline CubePolicy logic_minimizer_policy(std::function<void()> keep_alive,
                                         std::function<void(int, std::string_view)> fatal) {
  CubePolicy p;
  p.growth = GrowthRule::ByOne;
  p.append = AppendRule::InPlaceOrJoin;
  p.unravel_limit = 10'000'000;
  p.keep_alive = std::move(keep_alive);
  p.fatal = std::move(fatal);
  return p;
}

}  // namespace drom::cube
