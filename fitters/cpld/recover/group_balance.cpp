// The part-group strategy: each block's needed sources, gathered into one group per part of
// the UIM source table, should hold at most the group limit; macrocells of a block
// exchange their pin or feedback sides so that sources move from a full part to another,
// then the blocks are routed afresh.
#include <cctype>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/recover/group_exchange.hpp"
#include "fitters/cpld/recover/route_recover.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// Per block (index block - 1), one group of sources per part (position part + 1).
using PartGroups = std::vector<List<SourceList>>;
using Parts = List<List<std::string>>;

bool Holds(const SourceList& list, const std::string& name) {
  for (const std::string& known : list)
    if (StrEqual(known.c_str(), name.c_str())) return true;
  return false;
}

void Remove(SourceList& list, const std::string& name) {
  std::erase_if(list.items(),
                [&](const std::string& known) { return StrEqual(known.c_str(), name.c_str()) != 0; });
}

// 1-based part whose names hold the source; 0.
int PartOf(const Parts& parts, const std::string& source) {
  for (int p = 1; p <= parts.count(); ++p)
    if (Holds(parts.at(p), source)) return p;
  return 0;
}

// The part groups of every block from its line-sharing groups; false when some block has
// no group for some part.
bool PartGroupsBuild(CpldRun& run, const Fct& fct, const Routing& routing, const Parts& parts,
                     PartGroups& groups) {
  groups.assign(routing.sources.size(), List<SourceList>());
  for (std::size_t b = 0; b < routing.sources.size(); ++b) {
    List<int> ids;
    const List<SourceList> conflicts =
        UimConflictGroups(run, fct, routing.sources[b], static_cast<int>(b) + 1, ids);
    for (int p = 1; p <= parts.count(); ++p) groups[b].add(SourceList());
    std::vector<bool> present(static_cast<std::size_t>(parts.count()), false);
    for (const SourceList& group : conflicts) {
      const int part = group.empty() ? 0 : PartOf(parts, group.at(1));
      if (part == 0) continue;
      present[static_cast<std::size_t>(part - 1)] = true;
      for (const std::string& source : group) groups[b].at(part).add(source);
    }
    for (const bool has : present)
      if (!has) return false;
  }
  return true;
}

int Excess(const PartGroups& groups, int limit) {
  int excess = 0;
  for (const List<SourceList>& block : groups)
    for (const SourceList& group : block) excess += std::max(0, group.count() - limit);
  return excess;
}

// The groups after x (of part px) and y (of part py) exchange their macrocells.
PartGroups MoveApplied(const PartGroups& groups, const std::string& x, int px, const std::string& y, int py) {
  PartGroups moved = groups;
  for (List<SourceList>& block : moved) {
    SourceList& gx = block.at(px);
    SourceList& gy = block.at(py);
    if (Holds(gx, x) && !Holds(gy, y)) {
      Remove(gx, x);
      gy.add(y);
    } else if (Holds(gy, y) && !Holds(gx, x)) {
      Remove(gy, y);
      gx.add(x);
    }
  }
  return moved;
}

bool CostAccepts(CpldRun& run, const PartGroups& before, const PartGroups& after, int limit) {
  const int excess = Excess(after, limit);
  if (excess == 0) return UimOverflow(run, after) < UimOverflow(run, before);
  return excess < Excess(before, limit);
}

bool SameKind(const std::string& x, const std::string& y) {
  return !x.empty() && !y.empty() &&
         std::toupper(static_cast<unsigned char>(x.front())) ==
             std::toupper(static_cast<unsigned char>(y.front())) &&
         std::tolower(static_cast<unsigned char>(x.back())) ==
             std::tolower(static_cast<unsigned char>(y.back()));
}

struct Balancer {
  CpldRun& run;
  const Fct& fct;
  const Parts& parts;
  PartGroups& groups;
  int limit;

  // Moves source x of the block's full group of part px to another part; true when an
  // exchange was made (the groups then follow it).
  bool MoveSource(std::size_t block, int px, const std::string& x) {
    std::string name;
    McSite* xs = UimSourceSite(run, x, name);
    if (xs == nullptr || xs->block == 0) return false;
    const bool pin_side = std::tolower(static_cast<unsigned char>(x.back())) == 'p';
    for (int py = 1; py <= parts.count(); ++py) {
      if (py == px || groups[block].at(py).count() >= limit) continue;
      for (const std::string& y : parts.at(py)) {
        if (!SameKind(x, y) || Holds(groups[block].at(py), y)) continue;
        McSite* ys = UimSourceSite(run, y, name);
        // Only a macrocell of the same block, named under its own block's letter.
        if (ys == nullptr || ys->block != xs->block || !SameKind(BlockLetter(ys->block) + y.back(), y))
          continue;
        if (!GroupExchangeFeasible(run, fct, *xs, *ys, pin_side)) continue;
        PartGroups moved = MoveApplied(groups, x, px, y, py);
        if (!CostAccepts(run, groups, moved, limit)) continue;
        if (!GroupExchange(*xs, *ys, pin_side)) continue;
        groups = std::move(moved);
        return true;
      }
    }
    return false;
  }

  // Each success takes one source out of the group, so this ends within its size.
  void EmptyGroup(std::size_t block, int px) {
    int pos = 1;
    while (pos <= groups[block].at(px).count() && groups[block].at(px).count() > limit) {
      const std::string x = groups[block].at(px).at(pos);
      if (!MoveSource(block, px, x)) ++pos;
    }
  }

  void Round() {
    for (std::size_t b = 0; b < groups.size(); ++b) {
      for (int p = 1; p <= groups[b].count(); ++p) {
        if (groups[b].at(p).count() <= limit) continue;
        EmptyGroup(b, p);
        break;
      }
    }
  }
};

}  // namespace

bool GroupBalance(CpldRun& run, const Fct& fct, Routing& routing) {
  const Parts parts = UimSourceLists(run);
  PartGroups groups;
  if (!PartGroupsBuild(run, fct, routing, parts, groups)) return false;
  bool& doubling = run.RunSettings().logic_doubling;
  const bool saved_doubling = doubling;
  doubling = false;
  Balancer balancer{run, fct, parts, groups, UimGroupLimit(run)};
  // Each round lowers the overflow or, once, switches logic doubling on.
  for (int overflow = UimOverflow(run, groups); overflow != 0;) {
    balancer.Round();
    const int after = UimOverflow(run, groups);
    if (after >= overflow) {
      if (doubling) break;
      doubling = true;
    }
    overflow = after;
  }
  run.driver.routing_failed = false;
  doubling = saved_doubling;
  RoutingSourcesRebuild(run, fct, routing);
  std::vector<List<SourceList>> conflicts;
  for (std::size_t b = 0; b < routing.sources.size(); ++b) {
    List<int> ids;
    conflicts.push_back(UimConflictGroups(run, fct, routing.sources[b], static_cast<int>(b) + 1, ids));
  }
  const int overflow = UimOverflow(run, conflicts);
  RoutingMatchAndRoute(run, fct, routing);
  if (run.driver.routing_failed && overflow == 0) LinesRelocate(run, fct, routing);
  return !run.driver.routing_failed;
}

}  // namespace drom::cpld
