/*
 * Tracks nested conditional branches so that at most one level, the origin, holds the false
 * region. Levels opened inside that region are skipped without being origins, so flipping or
 * closing them cannot end it, while flipping or popping the origin does. The bottom level is never
 * popped, which keeps levels_.back() valid.
 */
#include "compiler/phases/preprocessor/pass2_conditionals.hpp"

namespace drom::preprocessor {

bool ConditionalStack::open(bool holds) {
  if (false_region_) {
    levels_.push_back({Kind::If, false, true});
  } else if (holds) {
    levels_.push_back({Kind::If, false, false});
  } else {
    levels_.push_back({Kind::If, true, true});
    false_region_ = true;
  }
  // The thirteenth nested level is the first to give false.
  return depth() <= kMaxDepth;
}

ConditionalStack::Result ConditionalStack::flip(std::size_t base) {
  Level& top = levels_.back();
  // A second $else finds Kind::Else on top and is refused like one with no $ifdef.
  if (depth() <= base || top.kind != Kind::If) return Result::WithoutIf;
  if (false_region_) {
    if (top.origin) {
      false_region_ = false;
      top = {Kind::Else, false, false};
    } else {
      top = {Kind::Else, false, true};  // an outer level keeps the text false
    }
    return Result::Done;
  }
  if (top.origin) return Result::BadState;
  if (top.skip) {
    top = {Kind::Else, false, false};
  } else {
    false_region_ = true;
    top = {Kind::Else, true, true};
  }
  return Result::Done;
}

ConditionalStack::Result ConditionalStack::close(std::size_t base) {
  if (depth() <= base) return Result::WithoutIf;
  pop();
  return Result::Done;
}

std::size_t ConditionalStack::close_to(std::size_t base) {
  std::size_t closed = 0;
  for (; depth() > base; ++closed) pop();
  return closed;
}

void ConditionalStack::pop() {
  if (levels_.back().origin) false_region_ = false;
  levels_.pop_back();
}

}  // namespace drom::preprocessor
