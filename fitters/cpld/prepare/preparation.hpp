#pragma once
// Design preparation: the steps that rewrite the mapped design, once, before the first
// placement pass, into a form the macrocells take.
#include <string>

#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// The most product terms one equation may have when preparation starts (after parities
// are rebuilt on the XOR gates); a design with a longer sum is refused at once, with error
// 402 and the equation named.
inline constexpr int kMaxEquationTerms = 2048;

// The whole preparation in its fixed order (the driver's first step); may replace the
// design. false when the design cannot fit (" Design does not fit \n" printed, the error
// number set by the failing step or left 0).
bool FitPrepare(CpldRun& run, fitkit::FctPtr& fct, const std::string& output_base);

}  // namespace drom::cpld
