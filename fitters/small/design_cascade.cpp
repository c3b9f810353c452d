// Cascade chains: a signal that needs more product terms than one macrocell's five takes
// the terms of the macrocells below it through the cascade-out of each. A chain never
// leaves its block of eight (1-8, 9-16, 17-24, 25-32) and never takes a macrocell that is
// taken already; foldback expanders the strategy reserves are kept free.
#include <algorithm>
#include <array>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/name_table.hpp"

namespace drom::small {
namespace {

// Gathers runs of adjacent macrocells for the signals in logic and records each run as the
// cluster's cascade_mc plus an entry in cascade. A first loop over the placed clusters fills one
// table of cells and lowers the count of expanders still to be kept. A second loop searches that
// table for each signal, trying longer and longer runs until their free terms cover the need. An
// accepted run is marked taken before the next signal is tried, so the order of logic decides who
// gets the room.
constexpr int kLongestChain = 8;

// One macrocell as the chains see it: free product terms, a foldback expander on it, and
// its state (0 free, 1 partly used, 2 taken).
struct CascadeCell {
  // Goes below zero when a placed signal needs more than five terms: a need of 7 leaves -2, and
  // the chain search works out its first length from that.
  int free = 5;
  int mark = 0;
  int state = 0;
};

struct Chain {
  bool found = false;
  int last = 0;    // its last macrocell
  // Filled in only once a candidate is accepted; while it is being tried, its length is the loop's
  // k.
  int length = 0;  // its macrocells
  int sum = 0;     // free terms of its macrocells
  int marks = 0;
};

}  // namespace

// An early return leaves cascade_flag as the caller passed it; otherwise the flag tells whether
// cascade holds anything at the end.
void Design::CascadeLogic(int sub_pass, const FitterSettings& settings, bool& cascade_flag, Log& log) {
  const NameTable* cascade_names = names_of(settings.cascade_logic.names);
  const NameTable* foldback_names = names_of(settings.foldback_logic.names);
  const NameTable* expander_names = names_of(settings.expander);
  if (!(settings.cascade_logic.value == 1 || CountNames(cascade_names) > 0) || sub_pass == 3) return;
  const auto reserved = [&](const Cluster& c) {
    return FindName(c.name, foldback_names) >= 0 || FindName(c.name, expander_names) >= 0;
  };
  const auto collapsed = [&](const Cluster* c) {
    return std::find(xor_collapsed.begin(), xor_collapsed.end(), c) != xor_collapsed.end();
  };
  std::array<CascadeCell, kMacrocellCount + 1> cells{};
  int reserve = static_cast<int>(CountNames(foldback_names) + CountNames(expander_names));

  // What is placed already.
  for (const auto& c : clusters) {
    if (collapsed(c.get())) continue;
    const int m = geometry->Decode(c->number).macrocell;
    if (m <= 0) continue;
    CascadeCell& cell = cells[static_cast<std::size_t>(m)];
    // An input takes the pin but no product terms, so free stays 5 and the cell can still lend its
    // terms to a chain.
    if (c->IsInputOnly() && c->IsPinSignal()) {
      cell.state = 1;
    } else if (c->IsFoldback()) {
      cell.free -= 1;
      cell.mark = 1;
      if (reserved(*c)) --reserve;
    } else {
      const int need = c->PtNeed(*this);
      cell.free -= need;
      const int terms = c->HasBothHalves() ? c->x2->CubeCount(2) : c->MainTerms('-');
      cell.state = need >= 5 ? 2 : terms <= 1 ? 1 : 2;
    }
  }
  const auto input_at = [&](int m) {
    const int pin = geometry->mc_pin[static_cast<std::size_t>(m)];
    for (const Cluster* p : input_pins)
      if (p->number == pin) return true;
    return false;
  };

  int chained = 0;
  for (Cluster* c : logic) {
    if ((CountNames(cascade_names) > 0 && FindName(c->name, cascade_names) < 0) || reserved(*c)) continue;
    if (chained >= kMacrocellCount - 1) break;
    const int m = c->number != 0 ? geometry->Decode(c->number).macrocell : 0;
    if (collapsed(c) || (c->number != 0 && m <= 0)) continue;
    const int need = c->PtNeed(*this);
    // Shortest length that could hold the need. For a placed signal the need is already out of
    // free: need 7 gives free -2 and (4 + 2) / 5 + 1 = 2, the same as (7 - 1) / 5 + 1 for an
    // unplaced one. A length of 1 needs no cascade.
    const int first_k = m > 0 ? (4 - cells[static_cast<std::size_t>(m)].free) / 5 + 1 : (need - 1) / 5 + 1;
    if (first_k == 1) continue;

    Chain chain;
    for (int k = first_k; k <= kLongestChain; ++k) {
      Chain tried;
      if (m > 0) {
        const int first = m - k + 1;
        if (first < BlockOfEight(m)) break;
        int members = 0;
        for (int x = first; x <= m; ++x) {
          const CascadeCell& cell = cells[static_cast<std::size_t>(x)];
          if (cell.state == 2 && x != m) continue;
          ++members;
          // The need goes back in at m because the placement loop took it from that cell: need 7
          // beside an untouched neighbour gives 5 + (-2 + 7) = 10.
          tried.sum += cell.free + (x == m ? need : 0);
          tried.marks += cell.mark;
        }
        tried.found = members == k;
        tried.last = m;
      } else {
        int members = 0;
        for (int x = 1; x <= kMacrocellCount && !tried.found; ++x) {
          const CascadeCell& cell = cells[static_cast<std::size_t>(x)];
          // Restarting the count at the first macrocell of a block keeps a run from crossing into
          // the next one.
          if (BlockOfEight(x) == x) members = 0;
          if (cell.state == 2 || cell.free <= 0) {
            members = 0;
            continue;
          }
          ++members;
          if (members < k) continue;
          // A node may end on a partly used cell if an input holds its pin; other signals need an
          // untouched cell whose pin is not an input.
          const bool ends = c->IsNode() ? cell.state == 0 || (cell.state == 1 && input_at(x))
                                        : cell.state == 0 && !input_at(x);
          if (!ends) {
            if (c->IsPinSignal() && cell.state == 1 && !input_at(x)) members = 0;
            continue;
          }
          tried.found = true;
          tried.last = x;
        }
        // The free terms and marks of the k macrocells that end at the last one.
        if (tried.found) {
          for (int x = tried.last - k + 1; x <= tried.last; ++x) {
            tried.sum += cells[static_cast<std::size_t>(x)].free;
            tried.marks += cells[static_cast<std::size_t>(x)].mark;
          }
        }
      }
      // For an unplaced signal only the lowest run of this length is weighed; if its terms fall
      // short, the next try is one macrocell longer.
      if (tried.found && tried.sum >= need) {
        // Terms left over in the chain can carry reserved expanders, at most one for each
        // macrocell without a mark. Need 7 on two unmarked cells leaves 3 terms, so min(2, 3) = 2
        // come off the reserve.
        if (reserve > 0 && k > tried.marks)
          reserve -= std::min(k - tried.marks, (5 - (need + tried.marks) % 5) % 5);
        chain = tried;
        chain.length = k;
        break;
      }
    }

    int left = 0;
    for (int x = 1; x <= kMacrocellCount; ++x) left += cells[static_cast<std::size_t>(x)].state != 2 ? 1 : 0;
    // Ends the search for all remaining signals; chains collected earlier stay in cascade and
    // still pass through the trimming below.
    if (left < reserve) {
      log.write(channel::kReport,
                "More preassigned sharable expanders than availables, Cascades collecting stopped\n");
      break;
    }
    if (!chain.found) {
      log.log_printf(kDebug, "Cluster %s uses no cascades\n", c->name.c_str());
      continue;
    }
    const int k = chain.length;
    c->cascade_mc = chain.last;
    cascade.push_back(c);
    for (int x = chain.last - k + 1; x <= chain.last; ++x) cells[static_cast<std::size_t>(x)].state = 2;
    chained += k;
    log.log_printf(kDebug, "Cluster %s uses cascades\n", c->name.c_str());
  }
  // Sub-pass 2 drops the first chain collected; the minimum keeps the erase in range when cascade
  // is empty.
  if (sub_pass > 1)
    cascade.erase(cascade.begin(),
                  cascade.begin() + std::min<std::ptrdiff_t>(sub_pass - 1, std::ssize(cascade)));
  cascade_flag = !cascade.empty();
}

}  // namespace drom::small
