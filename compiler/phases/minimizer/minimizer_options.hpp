#pragma once
// The minimizer's option letters (na[6]).
#include <string_view>

namespace drom::minimizer {

struct MinimizerOptions {
  bool listing = false;         // l: append messages to the listing
  bool q_form = false;          // q: IDE message form
  bool per_expression = false;  // r: never use shared-term minimization
  bool shared_terms = false;    // k s: shared-term minimization on request
  bool console = false;         // v: console mode
};

// Scans the letters one at a time: k takes the next letter with it (s: shared terms), v
// takes the next two and z the next one, all ignored; l, q and r switch their options;
// any other letter is ignored.
MinimizerOptions parse_minimizer_options(std::string_view letters);

}  // namespace drom::minimizer
