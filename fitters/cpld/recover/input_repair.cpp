// Repairs of an unroutable input: a move to a free pin whose source every block using the
// input can still select, or an exchange of pins with another input.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/recover/recover_queries.hpp"
#include "fitters/cpld/recover/route_recover.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// The three kinds of free pin, in the order they are preferred: a macrocell pin whose
// macrocell holds no buried node, any free macrocell pin, a free dedicated input.
bool FreePinOfPass(const McSite& site, int pass) {
  if (site.pin == 0 || site.reserved != 0 || !IsNone(site.pin_signal)) return false;
  if (pass == 3) return site.block == 0;
  return site.block != 0 && (pass == 2 || !HoldsNode(site));
}

}  // namespace

McSite* InputFindFreePin(CpldRun& run, int id, std::string& source) {
  for (int pass = 1; pass <= 3; ++pass) {
    for (McSite& site : Sites(run)) {
      if (!FreePinOfPass(site, pass)) continue;
      std::string name = RecordSource(run, site, "p");
      if (!SourceReachable(run, name, id)) continue;
      source = std::move(name);
      return &site;
    }
  }
  return nullptr;
}

bool InputMoveToFreePin(CpldRun& run, const Fct& fct, Routing& routing, int id) {
  const std::string name = FctVarName(&fct, id);
  const SignalPlace from = PlaceOf(run, name);
  if (from.site == nullptr) return false;
  std::string source;
  McSite* to = InputFindFreePin(run, id, source);
  if (to == nullptr) return false;
  to->pin_signal = from.site->pin_signal;
  from.site->pin_signal = kNone;
  FailuresDrop(routing, id, 0);
  return true;
}

bool InputSwapPins(CpldRun& run, const Fct& fct, int id, int other, int block) {
  const SignalPlace s = PlaceOf(run, FctVarName(&fct, id));
  const SignalPlace o = PlaceOf(run, FctVarName(&fct, other));
  if (s.site == nullptr || o.site == nullptr || s.site == o.site) return false;
  if (BlockUses(run, fct, block, other) || !ExchangeReachable(run, fct, id, s.source, other, o.source, block))
    return false;
  std::swap(s.site->pin_signal, o.site->pin_signal);
  return true;
}

bool InputSwapWithInput(CpldRun& run, const Fct& fct, Routing& routing, int id, int block) {
  for (const int other : run.place.placed_inputs) {
    if (other == id || OnFailures(routing, block, other) || SignalFrozen(run, FctVarName(&fct, other)))
      continue;
    if (!InputSwapPins(run, fct, id, other, block)) continue;
    FailuresDrop(routing, id, other);
    return true;
  }
  return false;
}

}  // namespace drom::cpld
