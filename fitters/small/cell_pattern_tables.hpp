#pragma once
// The tables of a macrocell's configuration patterns (16 characters, 's' still open): one
// per output code, valid for a cascade-out (and sometimes an expander) setting, and one per
// pair of output and feedback codes.
#include <vector>

#include "fitters/small/cell.hpp"

namespace drom::small {

struct OutputPattern {
  ConfigCode output;
  ConfigCode cascade;
  bool needs_expander;  // whether the expander setting must match too
  ConfigCode expander;
  const char* pattern;
};

struct CombinedPattern {
  ConfigCode output;
  bool feedback_same;  // the feedback code equals the output code
  ConfigCode feedback;
  ConfigCode cascade;
  bool needs_expander;
  ConfigCode expander;
  const char* pattern;
};

const std::vector<OutputPattern>& OutputPatterns();
const std::vector<CombinedPattern>& CombinedPatterns();

}  // namespace drom::small
