#pragma once
// Algebraic division of a cover by a divisor cover: F = Q * D + R, where Q * D shares no
// variable between its factors' cubes and R keeps the cubes of F that the product does not
// give. The factorisation's division mode divides every cover by a chosen kernel with it.
#include <optional>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/pterm.hpp"

namespace drom::fitkit {

struct FactorQuotient {
  std::optional<DomList> quotient;   // none when D does not divide F
  std::optional<DomList> remainder;  // F itself when there is no quotient
};

// Divides F by D (cubes of w words). The weak quotient is tried first: the cubes common to
// F/d for every cube d of D; with none, there is no quotient and the remainder is F.
// Otherwise each cube f of F is matched to the divisor cube made of the literals f shares with
// D, the quotient is what the matched cubes of the first divisor cube leave after division
// and that every other divisor cube's matches leave too, and the remainder the cubes of F that
// are not a product of a divisor cube and a quotient cube. Boolean division (boolean set) is
// not implemented: it prints "Boolean Division not implemented !\n" and gives neither part.
FactorQuotient FactorDivide(KitRun& run, const DomList& f, const DomList& d, int w, bool boolean);

}  // namespace drom::fitkit
