// The line-sharing analysis of the routing recovery: a block's sources fall into groups
// that can reach a common line; a group with more sources than lines cannot all be routed.
#include <algorithm>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/fct/fct_services.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

struct Group {
  SourceList sources;
  std::vector<int> lines;  // the distinct line numbers its sources can use
};

bool Shares(const std::vector<int>& a, const CandidateList& b) {
  return std::any_of(b.begin(), b.end(),
                     [&](const UimEntry* e) { return std::find(a.begin(), a.end(), e->line) != a.end(); });
}

void Join(Group& group, const std::string& source, const CandidateList& lines) {
  group.sources.add(source);
  for (const UimEntry* e : lines)
    if (std::find(group.lines.begin(), group.lines.end(), e->line) == group.lines.end())
      group.lines.push_back(e->line);
}

// The groups of the sources in formation order: the first remaining source, then every
// remaining source sharing a line with the group, scanning again until none joins.
std::vector<Group> LineGroups(CpldRun& run, const SourceList& sources, int block) {
  std::vector<std::pair<std::string, CandidateList>> rest;
  for (const auto& source : sources) rest.emplace_back(source, UimLinesFor(run, source, block));
  std::vector<Group> groups;
  while (!rest.empty()) {
    Group group;
    Join(group, rest.front().first, rest.front().second);
    rest.erase(rest.begin());
    for (bool joined = true; joined;) {
      joined = false;
      for (auto it = rest.begin(); it != rest.end();) {
        if (Shares(group.lines, it->second)) {
          Join(group, it->first, it->second);
          it = rest.erase(it);
          joined = true;
        } else {
          ++it;
        }
      }
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

int Excess(const Group& group) {
  return std::max(0, group.sources.count() - static_cast<int>(group.lines.size()));
}

}  // namespace

List<SourceList> UimConflictGroups(CpldRun& run, const Fct& fct, const SourceList& sources, int block,
                                   List<int>& ids) {
  ids = List<int>();
  List<SourceList> result;
  const Group* last_over = nullptr;
  const std::vector<Group> groups = LineGroups(run, sources, block);
  for (const auto& group : groups) {
    result.add(group.sources);
    if (Excess(group) > 0) last_over = &group;
  }
  if (last_over != nullptr)
    for (const auto& source : last_over->sources) {
      std::string name;
      if (UimSourceSite(run, source, name) == nullptr) continue;
      const int id = FctVarIdByName(fct, name.c_str());
      if (id != 0) ids.add(id);
    }
  return result;
}

int UimOverflow(CpldRun& run, const std::vector<List<SourceList>>& groups_by_block) {
  int overflow = 0;
  for (std::size_t b = 0; b < groups_by_block.size(); ++b) {
    SourceList sources;
    for (const auto& group : groups_by_block[b])
      for (const auto& source : group) sources.add(source);
    for (const auto& group : LineGroups(run, sources, static_cast<int>(b) + 1)) overflow += Excess(group);
  }
  return overflow;
}

}  // namespace drom::cpld
