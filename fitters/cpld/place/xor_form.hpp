#pragma once
// How a macrocell computes an equation of the xor list. Its XOR gate takes the sum (the
// product terms other than PT2, and the cascade) and PT2; the gate's second input is chosen
// by S10 S11, and 0 1 with S13 = 1 is PT2, so no inversion is left to program: the
// equation's XNOR form and its variable's phase -1 (the pin shows the complement) are made by
// complementing operands instead, a ^ b = !a ^ !b and !(a ^ b) = !a ^ b.
//
// An operand is complemented by De Morgan alone (a product becomes a sum of its complemented
// literals, a sum of literals a product), never expanded; PT2 takes a product. The first way
// that fits is taken, (PT2, sum) in this order: for a ^ b (b, a), (a, b), then (!b, !a),
// (!a, !b); for its complement (!b, a) with b a variable leaf, (!a, b) with a a variable
// leaf, then (!b, a), (!a, b), (b, !a), (a, !b): the plain XOR form and the XNOR form with a
// leaf complemented come first. Placement counts and the fuse map programs this one
// form, and the XOR operand list keeps out an operand without which no way fits (its own
// macrocell then feeds it back as a literal, which always complements).
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

struct XorForm {
  bool shaped = false;        // an OR of two sons whose first is an AND of two operand literals
  bool fits = false;          // a way was found; pt2 and sum are set
  bool complemented = false;  // the macrocell must give the complement of a ^ b
  int a = 0, b = 0;           // the operand variables
  const fitkit::FctTree* pt2 = nullptr;
  const fitkit::FctTree* sum = nullptr;
  int terms = 0;  // PT2 and the sum's OR terms
  // The operand trees and the complements built for the chosen way.
  TreeForVar a_tree, b_tree;
  fitkit::TreePtr not_a, not_b;
};

// The form of the equation with the operand trees of `operands` (FctTreeForVar's list).
XorForm XorFormOf(CpldRun& run, const fitkit::Fct& fct, const fitkit::SingleFct& eq,
                  const fitkit::List<int>& operands);

}  // namespace drom::cpld
