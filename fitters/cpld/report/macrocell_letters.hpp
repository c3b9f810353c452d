#pragma once
// The letters by which the fit report sums up what a macrocell uses, read from the fuse
// map's fields of its site: the DCERP field (type, clock, clock enable, reset, preset), the
// output-enable text and the count of product terms in use.
#include <string>

#include "fitters/kit/core/fitter_data.hpp"

namespace drom::cpld {

// Five letters: type T, D, L or C; clock g (global line), c (product term) or -; clock
// enable e or -; reset g (global clear), r (product term) or -; preset p or -.
std::string McDcerpLetters(const fitkit::McSite& site);
// "PT" for a product-term enable, "OE0" .. "OE5" for a global line, "on", "--", or empty.
std::string McOeText(const fitkit::McSite& site);
// The number of the five product-term slots in use.
int McTotalPterms(const fitkit::McSite& site);

}  // namespace drom::cpld
