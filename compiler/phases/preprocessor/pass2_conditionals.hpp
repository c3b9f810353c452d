#pragma once
// The conditional stack of $ifdef, $ifndef, $else and $endif. Each level says what kind
// of branch it is, whether it made the text false (origin) and whether its text is
// dropped (skip); the false-region flag is set while some level has made the text false.
//
// Every file that pass 2 reads sees the stack only from the depth at which it began (its
// base): $else and $endif cannot reach a level of the including file, and the levels a
// file leaves open are closed at its end.
#include <cstddef>
#include <vector>

namespace drom::preprocessor {

class ConditionalStack {
 public:
  // Nesting that is reported as too deep; the level is kept anyway so that its $else and
  // $endif still pair with it.
  static constexpr std::size_t kMaxDepth = 12;

  enum class Kind { Bottom, If, Else };
  struct Level {
    Kind kind;
    bool origin;
    bool skip;
  };
  enum class Result { Done, WithoutIf, BadState };

  ConditionalStack() { levels_.push_back({Kind::Bottom, false, false}); }

  bool skipping() const { return levels_.back().skip; }
  bool false_region() const { return false_region_; }
  std::size_t depth() const { return levels_.size() - 1; }

  // Opens an $ifdef or $ifndef level whose test came out `holds` (not looked at inside a
  // false region). Returns false when the nesting is now too deep.
  bool open(bool holds);
  // $else of the innermost level above `base`.
  Result flip(std::size_t base);
  // $endif of the innermost level above `base`.
  Result close(std::size_t base);
  // Closes every level above `base`; returns how many there were.
  std::size_t close_to(std::size_t base);

 private:
  void pop();

  std::vector<Level> levels_;
  bool false_region_ = false;
};

}  // namespace drom::preprocessor
