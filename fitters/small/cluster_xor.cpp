// Cluster: XOR synthesis. A macrocell computes X1 XOR X2 with X1 a single product term, so
// a function whose exclusive sum is smaller than its sum of products may take fewer
// macrocells split into two halves; a D register whose next state is its own output XOR
// f is a T register with T = f. The XOR gate has no inversion after it: the halves give
// what the macrocell computes (ComplementsSet), the complement of the main equation's
// ON set where the signal is inverted or its register holds its complement.
#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/name_table.hpp"

namespace drom::small {

void Cluster::DecideXor(const Design& design, const FitterSettings& settings, XorSplitMemo* memo) {
  if (reg_type == reg::kT) return;
  const bool listed =
      FindName(name, settings.xor_synthesis.names ? &*settings.xor_synthesis.names : nullptr) >= 0;
  if (!listed && settings.xor_synthesis.value != 1) return;
  if (main != nullptr && !HasBothHalves()) {
    const int a = main->CubeCount(2);
    if (!listed && a < 2) return;
    x1.reset();
    x2.reset();
    if (!main->XorSplit(x1, x2, settings.foldback_logic.value == 1, memo, ComplementsSet(false))) return;
    if (!listed) {
      // Macrocells of five terms needed before (e) and after (f) the split.
      const int d = ControlPtNeed(design);
      const int b = X1Terms() + X2Terms();
      const int e = (a + d - 1) / 5 + 1;
      const int f = (b + d - 1) / 5 + 1;
      if ((e < f || (e == f && (b + d) % 5 != 4)) && a - b < 3) {
        x1.reset();
        x2.reset();
      }
    }
  }
  FoldXorToT(design);
}

void Cluster::FoldXorToT(const Design& design) {
  if (reg_type != reg::kD || !HasBothHalves()) return;
  if (IsOwnRegisterLiteral(*x2, design, true)) std::swap(x1, x2);
  if (!IsOwnRegisterLiteral(*x1, design, true)) return;
  const Cover& cube = x1->on.empty() ? x1->off.front() : x1->on.front();
  const int column = x1->SingleLiteralColumn();
  const char literal = cube.text[static_cast<std::size_t>(column)];
  // The register takes X1 XOR X2 as the device holds it. X1 is the register output Q,
  // complemented by an OFF cube, a '0' and a column that reads Q inverted (the ".Q" of a
  // register whose output is its signal's complement): Q' = Q XOR T with T = X2,
  // complemented as X1 is. A T input toggles the left-hand side as it toggles the output,
  // so the macrocell computes that T (ComplementsSet) whatever the register holds.
  const bool complement = ((literal == '0') != x1->on.empty()) !=
                          design.columns[static_cast<std::size_t>(column)].ReadsComplement();
  inverted = complement != main_mark ? 1 : 0;
  reg_type = reg::kT;
  main = std::move(x2);
  x1.reset();
  main->x_part = 0;
  main->extension = ext::kT;
}

void Cluster::OrderXorHalves() {
  if (!HasBothHalves()) return;
  const int a = static_cast<int>(x1->on.size());
  const int b = static_cast<int>(x1->off.size());
  const int c = static_cast<int>(x2->on.size());
  const int d = static_cast<int>(x2->off.size());
  bool swap = false;
  if (c == 1 || d == 1) {
    swap = true;
  } else if (a > 0 || c <= 0) {
    swap = b == 0 && 0 < d && d < a;
  } else {
    swap = c < b;
  }
  if (swap) std::swap(x1, x2);
}

}  // namespace drom::small
