// A signal too large for one macrocell spread over a chain of neighbouring macrocells:
// its target macrocell T takes the signal with its control terms, the cells below T give
// their product terms through their cascade-outs. The chain never leaves T's block of
// eight (the cascade wiring ends there), and a chain that cannot hold every term of the
// signal fails the placement rather than leave the device without part of its logic.
#include <algorithm>
#include <string>
#include <vector>

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/device.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

int rest_share(int rest) { return rest % Cell::kTerms == 0 ? Cell::kTerms : rest % Cell::kTerms; }

// X1 takes a product term of its own unless it is the signal's own register output or a
// literal of the signal at T's feedback node.
int x1_term(const Cluster& s, const Cell& target, const Design& design) {
  if (!s.HasBothHalves()) return 0;
  if (s.IsOwnRegisterLiteral(*s.x1, design, false)) return 0;
  if (s.x1->on.size() <= 1 && s.x1->off.size() <= 1) {
    const int column = s.x1->SingleLiteralColumn();
    if (column >= 0 && column < design.ColumnCount() && target.feedback_cluster != nullptr &&
        design.columns[static_cast<std::size_t>(column)].cluster == target.feedback_cluster)
      return 0;
  }
  return 1;
}

}  // namespace

int Device::PlaceCascade(Cluster& s, Design& design, Log& log) {
  const int need = s.PtNeed(design);
  const int ctl = s.ControlPtNeed(design);
  const Equation* source = s.HasBothHalves() ? s.x2.get() : s.main.get();
  std::vector<std::string> terms;
  if (source != nullptr) {
    const CoverSet& set = s.ImplementedSet() == implemented::kOff ? source->off : source->on;
    for (const Cover& c : set) terms.push_back(c.text);
  }
  const int target = s.cascade_mc;
  auto fail = [&] {
    log.log_printf(channel::kReport, "%s cascade placement fail\n", s.name.c_str());
    return 1;
  };
  if (target < 1 || target > kMacrocellCount) return fail();
  const int first = BlockOfEight(target);
  int sum = 0;
  int lowest = target;
  for (int mc = target; mc >= first && sum < need; --mc) {
    const Cell& cell = Macrocell(mc);
    if (cell.free_pts <= 0) return fail();
    sum += cell.free_pts;
    lowest = mc;
  }
  if (sum < need) return fail();
  int surplus = sum - need;
  int rest = need;
  std::size_t next = 0;
  int result = 0;
  for (int mc = target; mc >= lowest; --mc) {
    Cell& cell = Macrocell(mc);
    const int free = cell.free_pts;
    int k = 0;
    int x1_pt = 0;
    if (mc == target) {
      // The target holds the controls (and X1) beside its share of the sum; a surplus
      // leaves one of its terms free, but never its whole share: the signal, its controls
      // and the sum the chain brings must all be placed there.
      x1_pt = x1_term(s, cell, design);
      k = free;
      if (surplus > 1 && k - 1 - x1_pt - ctl >= 1) --k;
      if (k - x1_pt - ctl < 1) return fail();
    } else if (mc == lowest) {
      k = rest_share(rest);
    } else if (surplus == 0) {
      k = free;
    } else {
      k = rest_share(rest);
      if (surplus > free - k) {
        if (surplus > free - k + 1 && k > 1) --k;
      } else {
        k = free - surplus;
      }
    }
    k = std::min(k, free);
    surplus = std::max(0, surplus + k - free);
    if (k < 1) {
      result = 1;
      break;
    }
    const int take = mc == target ? k - x1_pt - ctl : k;
    std::vector<std::string> share;
    for (int i = 0; i < take && next < terms.size(); ++i) share.push_back(terms[next++]);
    Cluster* partial = design.MakeCascadeCluster(s, share, mc == target);
    if (partial != nullptr && !InRequiredLab(mc, design.ExpanderLab(*partial))) return fail();
    if (partial != nullptr) {
      const int r =
          mc == target ? cell.Assign(*partial, design, 0, log) : cell.AssignCascade(*partial, design, log);
      if (r != 0) return r;
    }
    rest -= k;
  }
  if (result == 0 && next < terms.size()) result = fail();
  s.number = s.IsPinSignal() ? Macrocell(target).pin : FeedbackNodeOf(target);
  fixed_signals.push_back(&s);
  return result;
}

}  // namespace drom::small
