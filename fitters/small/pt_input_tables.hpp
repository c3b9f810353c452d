#pragma once
// The fuse column of a signal's literal in a product-term row (152 columns): chosen by the
// pin that carries the signal (for a node, the pin of its macrocell) and a column code:
// 0 and 1 the pin's true and complemented input, 2 and 3 the macrocell's feedback, 4 its
// foldback expander (the two LABs' foldback columns coincide: each LAB has its own array).
#include "fitters/small/geometry.hpp"

namespace drom::small {

inline constexpr int kPtColumns = 152;
inline constexpr int kColumnCodes = 5;

// The column, or -1 where the pin has no such input (power pins, a dedicated input's
// feedback); pins are in the numbering of the geometry's package.
int PtInputColumn(const Geometry& geometry, int pin, int code);

}  // namespace drom::small
