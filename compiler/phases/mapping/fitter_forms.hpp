#pragma once
// The forms in which an equation whose sum of products would pass the bound of message 28
// (product_bound.hpp) still reaches a fitter that can take it, each tried only when the
// forms before it pass the bound, so that an equation within the bound is rewritten as it
// always was:
// 1. its own sum of products;
// 2. the rows of its complement, the output's ".phase" written '0' (the device's fitter
//    reads the phase: PLA letter n);
// 3. for an equation that is an XOR, the XOR handed on with its two sides as the PLA
//    columns .X1 and .X2, as the option letters k x hand it on (the device's fitter puts
//    the two columns on a macrocell XOR: PLA letter x). The XOR of n inputs then needs
//    2^(a-1) + 2^(n-a-1) rows for its two sides of a and n - a inputs instead of 2^(n-1).
// The last form that passes the bound too is refused with message 28.
#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/mapping/demorgan.hpp"
#include "compiler/phases/mapping/expression_reader.hpp"
#include "compiler/phases/mapping/mapping_device.hpp"
#include "compiler/phases/mapping/mapping_messages.hpp"
#include "compiler/phases/mapping/usage_checks.hpp"

namespace drom::mapping {

enum class FitterForm {
  Sum,         // the equation's own rows
  Complement,  // the rows of its complement (the frame's kFrameComplement)
  KeptXor,     // the root XOR kept, its two sides split in the frame
};

// Whether the device's fitter takes one of the forms past the first for the output
// (an equation of a pin or node on a device of architecture kind 8 or 9).
bool fitter_takes_other_forms(const MappingDevice& device, const common::MappedSymbol& output);

// Rewrites the equation read into `read` (its root complemented by the polarity decision
// already) in the first form within the bound; `read` is read again from `equation` for
// each later form. `expand` is the output's rewrite as the options give it.
FitterForm expand_for_fitter(NodePool& pool, ExpressionReader& reader, const common::DbEquation& equation,
                             ReadExpression& read, const PolarityDecision& decision, const ExpandOptions& expand,
                             const MappingDevice& device, MappingMessages& messages);

// Whether every form above is sure to pass the bound, each for the root as read and
// complemented (the polarity decision may take either): sure as the counts of
// product_bound.hpp are, before any XOR is expanded or any AND multiplied out, so the test
// is cheap. An equation without an XOR is never sure to. Nothing is reported.
bool every_form_surely_past_bound(const common::DbEquation& equation, const ExpandOptions& expand,
                                  const MappingDevice& device);

}  // namespace drom::mapping
