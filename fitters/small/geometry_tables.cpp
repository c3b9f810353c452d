// The two package tables of the QZV7100. The PLCC44 table is the data; the TQFP44 table is
// made from it at compile time with TqfpPin, so the two cannot disagree.
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/geometry.hpp"

namespace drom::small {
namespace {

// MC1-MC16 and MC17-MC32 in PLCC44 pin numbers.
constexpr std::array<int, kMacrocellCount> kPlccMacrocellPins = {4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 16,
                                                                 17, 18, 19, 20, 21, 41, 40, 39, 38, 37, 36,
                                                                 34, 33, 32, 31, 29, 28, 27, 26, 25, 24};

constexpr Geometry make_geometry(int package, bool tqfp) {
  auto pin = [tqfp](int plcc) { return tqfp ? TqfpPin(plcc) : plcc; };
  Geometry g;
  g.package = package;
  for (int m = 1; m <= kMacrocellCount; ++m) {
    const int p = pin(kPlccMacrocellPins[static_cast<std::size_t>(m - 1)]);
    g.mc_pin[static_cast<std::size_t>(m)] = p;
    g.pin_mc[static_cast<std::size_t>(p)] = m;
  }
  g.gclk = pin(43);
  g.gclr = pin(1);
  g.oe1 = pin(44);
  g.oe2 = pin(2);
  g.power_down = pin(4);
  g.vcc = {pin(3), pin(15), pin(23), pin(35)};
  g.gnd = {pin(10), pin(22), pin(30), pin(42)};
  return g;
}

constexpr Geometry kPlcc = make_geometry(package::kPlcc, false);
constexpr Geometry kTqfp = make_geometry(package::kTqfp, true);

}  // namespace

PinNode Geometry::Decode(int number) const {
  if (number <= 0) return {};
  if (number <= kPinCount) return {pin_mc[static_cast<std::size_t>(number)], number, 0};
  if (number < kFirstFeedbackNode) {
    const int mc = number - kFirstExpanderNode + 1;
    return {mc, mc_pin[static_cast<std::size_t>(mc)], 4};
  }
  if (number <= kLastNode) {
    const int mc = number - kFirstFeedbackNode + 1;
    return {mc, mc_pin[static_cast<std::size_t>(mc)], 2};
  }
  return {0, 0, -1};
}

const Geometry& GeometryOf(int package) { return package == package::kTqfp ? kTqfp : kPlcc; }

}  // namespace drom::small
