// Cluster: the product terms a signal needs in its macrocell. A control function that is a
// single literal of the right sense of a signal at (or free to go to) a dedicated input
// pin is driven by that pin and needs no product term.
#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"

namespace drom::small {
namespace {

// The equation is a single literal whose signal is unplaced or sits at `pin`, and no other
// signal sits at `pin`.
bool literal_for_pin(const Equation& e, const Design& design, int pin) {
  const Cluster* signal = e.SingleLiteralSignal(design, 0);
  if (signal == nullptr) signal = e.SingleLiteralSignal(design, pin);
  return signal != nullptr && !design.OtherAtPin(pin, signal);
}

// The signal of a single-literal cube with its own sense: an OFF cube, a '0', the signal's
// '-' mark and its inversion each flip the sense. 1 true, 0 inverted, -1 not one literal.
int single_literal_sense(const Cover& cube, const Design& design, const Cluster** signal) {
  const int column = SingleLiteralPos(cube);
  if (column < 0 || column >= design.ColumnCount()) return -1;
  *signal = design.columns[static_cast<std::size_t>(column)].cluster;
  if (*signal == nullptr) return -1;
  int sense = cube.text[static_cast<std::size_t>(column)] == '1' ? 1 : 0;
  sense ^= (*signal)->polarity_mark == 1 ? 1 : 0;
  sense ^= (*signal)->inverted == 1 ? 1 : 0;
  return sense;
}

// The smaller non-zero count of a half; a single literal of the signal's own register
// output costs nothing.
int half_terms(const Cluster& c, const Equation* half, const Design& design) {
  if (half == nullptr) return 0;
  return c.IsOwnRegisterLiteral(*half, design, false) ? 0 : half->CubeCount(2);
}

}  // namespace

bool Cluster::IsOwnRegisterLiteral(const Equation& e, const Design& design, bool any_extension) const {
  if (e.on.size() + e.off.size() != 1) return false;
  const int column = e.SingleLiteralColumn();
  if (column < 0 || column >= design.ColumnCount()) return false;
  const ClusterInputInfo& info = design.columns[static_cast<std::size_t>(column)];
  if (info.cluster != this) return false;
  return any_extension || info.extension == ext::kNone || info.extension == ext::kQ ||
         info.extension == ext::kFb;
}

bool Cluster::NeedsClkPt(const Design& design) const {
  if (IsCombinational() || clock == nullptr || clock->IsEmpty() || clock->IsConstant('1')) return false;
  return !(literal_for_pin(*clock, design, design.geometry->gclk) && clock->LiteralPolarity(design, 0) == 1);
}

bool Cluster::NeedsCePt() const { return HasCe() && !clock_enable->IsConstant('1'); }

bool Cluster::NeedsResetPt(const Design& design) const {
  if (!HasReset() || reset->IsConstant('0')) return false;
  return !(literal_for_pin(*reset, design, design.geometry->gclr) && reset->LiteralPolarity(design, 0) == 0);
}

bool Cluster::NeedsPresetPt() const { return HasPreset() && !preset->IsConstant('0'); }

bool Cluster::NeedsOePt(const Design& design) const {
  if (!HasOe() || output_enable->IsConstant('-')) return false;
  const Geometry& g = *design.geometry;
  const Cluster* signal = output_enable->SingleLiteralSignal(design, 0);
  if (signal == nullptr) signal = output_enable->SingleLiteralSignal(design, g.oe1);
  if (signal == nullptr) signal = output_enable->SingleLiteralSignal(design, g.oe2);
  const bool a_pin_free =
      signal != nullptr && (!design.OtherAtPin(g.oe1, signal) || !design.OtherAtPin(g.oe2, signal));
  return !(a_pin_free && output_enable->LiteralPolarity(design, 0) == 0);
}

bool Cluster::ResetIsGclrPlusOne(const Design& design) const {
  if (reset == nullptr || reset->on.size() != 2 || reset->IsConstant('0')) return false;
  const int gclr = design.geometry->gclr;
  for (const Cover& cube : reset->on) {
    const Cluster* signal = nullptr;
    if (single_literal_sense(cube, design, &signal) != 0) continue;
    if (signal->Matches(gclr) || (signal->Matches(0) && !design.OtherAtPin(gclr, signal))) return true;
  }
  return false;
}

int Cluster::ControlPtNeed(const Design& design) const {
  return (NeedsResetPt(design) ? 1 : 0) + (NeedsClkPt(design) || NeedsCePt() ? 1 : 0) +
         (NeedsPresetPt() || NeedsOePt(design) ? 1 : 0);
}

int Cluster::PtNeed(const Design& design) const {
  if (x1 != nullptr || x2 != nullptr)
    return half_terms(*this, x1.get(), design) + half_terms(*this, x2.get(), design) + ControlPtNeed(design);
  if (main == nullptr) return ControlPtNeed(design);
  const int t = main->CubeCount(2);
  if (t == 1 && main->IsConstant('-') && !(IsBuriedNode() && reg_type == reg::kD))
    return ControlPtNeed(design);
  return t + ControlPtNeed(design);
}

}  // namespace drom::small
