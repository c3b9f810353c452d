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
// OFF set; don't-care sets, the system's name and its extra wiring are not written (EqnFileText
// below writes the wiring).
#include <optional>
#include <string>
#include <vector>

#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// The system as EQN text; none when a tree holds a node that has no EQN form (a structured
// leaf, an operator without sons) or a leaf of a variable the system does not declare.
std::optional<std::string> EqnText(const Fct& fct);

// The system as an EQN file for the equation reader (kit_run's write_eqn): EqnText, then,
// when the system has gate entries (registers, latches, tri-state drivers, buffers, black
// boxes such as the XOR boxes of the XOR detection), its extra wiring in the reader's forms,
// every alias pair included:
//
//   EXTRA_WIRING =
//   D_GATE nameA nameB clock RECK !reset preset enable oe data J K extra1 extra2 extra3 out outBar outZ
//   BUF_GATE nameA nameB TS_BUF in !en pad out
//   UNKNOWN_GATE nameA nameB I port signal ... O port signal ...
//   CONNECTORS =
//   signal alias                   '*' for no alias
//
// with '*' for a signal a record has not, '!' before a control read inverted. A system
// without gate entries stays in the subset berkeley-abc reads (its alias pairs, which only
// name pins, are not written). `left_out` gets a line for each part the text does not hold:
// the don't-care set of an equation, an entry whose kind (or clock or buffer kind) has no
// word in the reader. None when EqnText gives none.
std::optional<std::string> EqnFileText(const Fct& fct, std::vector<std::string>& left_out);

}  // namespace drom::fitkit
