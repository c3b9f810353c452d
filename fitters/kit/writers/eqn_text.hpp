#pragma once
// The equation specification (EQN) writer: a function system as text in the part of the
// format that both the kit's equation reader and berkeley-abc's read_eqn take.
//
//   INORDER = inputs ;
//   OUTORDER = outputs ;
//   variable = expression ;        one line per equation, in the system's order
//
// Expressions use only '!', '*', '+', brackets and names, with the fewest brackets ('!'
// binds before '*', '*' before '+'), and never '!' right after '!': a complement of a
// complement is written as the expression itself. That subset has no XOR and no constant
// inside an expression, so the writer folds constants away (an equation that is constant as
// a whole is written as 0 or 1) and writes x ^ y as x * !y + !x * y (each operand then
// appears twice). An equation with an OFF set and no ON set is written as the complement of its
// OFF set; don't-care sets, the system's name and its extra wiring are not written.
#include <optional>
#include <string>

#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// The system as EQN text; none when a tree holds a node that has no EQN form (a structured
// leaf, an operator without sons) or a leaf of a variable the system does not declare.
std::optional<std::string> EqnText(const Fct& fct);

}  // namespace drom::fitkit
