#pragma once
// Splitting of products that would expand past the product-term cap. Each node's user word is
// set to an estimate of the number of product terms its expansion gives (1 for constants,
// variable leaves and NOT nodes, the sum over an OR's sons, the product over an AND's sons).
// An AND whose estimate passes the cap keeps as many of its sons as fit under the cap and moves
// the others, grouped, into new "SF" locals, so that every equation of the system expands within
// the cap (or at least within a cap per AND).
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// Bottom-up, in place, with run.TermCap as the cap. An AND first splits its sons; when the
// product of their estimates passes the cap, its sons are sorted by decreasing estimate (equal
// estimates keep their order); the sons of estimate 1 stay (group 0); every other son joins the
// first group, from group 1 on, whose product times the son's estimate stays within the cap, or
// opens a new group. The node keeps group 0 and group 1, and each further group becomes a leaf
// of a new local "SF<id>" (FctNewSFLocal) whose equation is the group's only son or an AND of
// its sons. Sets the user word of every node it visits to the node's estimate.
void FctTreeSplitProducts(KitRun& run, Fct& fct, FctTree& tree);

}  // namespace drom::fitkit
