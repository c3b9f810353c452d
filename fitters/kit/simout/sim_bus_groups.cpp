/*
 * Turns the design's variables into a list of ports and gathers numbered ports into candidate
 * vectors. Port collection runs first, because grouping and the later checks both look names up in
 * that list. Candidates are formed by prefix in one pass, then each is sorted and checked as a
 * whole, and a failed check drops the entire group, not just the offending member. The lookup by
 * name works on the finished groups, so a numbered port whose group was dropped is reported as
 * belonging to none.
 */
#include "fitters/kit/simout/sim_bus_groups.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::fitkit {
namespace {

bool SameBusName(std::string_view a, std::string_view b) {
  return StrEqual(std::string(a).c_str(), std::string(b).c_str()) != 0;
}

bool OnList(const List<std::string>& list, std::string_view name) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& item) { return SameBusName(item, name); });
}

// The member number of a name "P_n" (n one or two digits, P not empty); none otherwise.
std::optional<int> MemberNumber(std::string_view name, std::string_view& prefix) {
  // The last underscore splits the name, so A_1_2 gives prefix A_1 and number 2. The prefix is a
  // view into the caller's name and is set only on success.
  const std::size_t bar = name.rfind('_');
  if (bar == std::string_view::npos || bar == 0) return std::nullopt;
  const std::string_view digits = name.substr(bar + 1);
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  int number = 0;
  for (const char c : digits) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
    number = number * 10 + (c - '0');
  }
  prefix = name.substr(0, bar);
  return number;
}

// Members in order, their numbers consecutive and all of one direction.
bool WellFormed(SimBusGroup& group, const List<SimDesignPort>& ports) {
  if (group.members.count() < 2) return false;
  // Shorter names go first so that Q_2 precedes Q_10, which a plain character comparison would
  // reverse.
  std::stable_sort(group.members.begin(), group.members.end(),
                   [](const std::string& a, const std::string& b) {
                     return a.size() != b.size() ? a.size() < b.size() : a < b;
                   });
  std::string_view prefix;
  // Dereferencing is sound because a name joins a group only after it has parsed as a member.
  group.first = *MemberNumber(group.members.at(1), prefix);
  for (int pos = 1; pos <= group.members.count(); ++pos) {
    const std::string& member = group.members.at(pos);
    // Members Q_0, Q_1, Q_3 fail at position 3, where 0 + 3 - 1 = 2 is expected. Q_1 beside Q_01
    // fails too, since both give 1.
    if (MemberNumber(member, prefix) != group.first + pos - 1) return false;
    // The search succeeds because members are copied unchanged from the names in this same port
    // list.
    const auto port =
        std::find_if(ports.begin(), ports.end(), [&](const SimDesignPort& p) { return p.name == member; });
    if (pos == 1)
      group.mode = port->mode;
    else if (port->mode != group.mode)
      return false;
  }
  // The vector's name must not be the name of a scalar port too.
  return std::none_of(ports.begin(), ports.end(),
                      [&](const SimDesignPort& p) { return SameBusName(p.name, group.prefix); });
}

}  // namespace

List<SimDesignPort> SimDesignPorts(KitRun& run, const Fct& fct, const List<std::string>* inouts) {
  List<SimDesignPort> ports;
  const List<std::string>& bidirectional = run.host->Lists().bidirectional_bufs;
  const List<std::string> none;
  const List<std::string>& read_back = inouts != nullptr ? *inouts : none;
  auto add = [&](const VarList& vars, bool output) {
    for (const VarPtr& var : vars) {
      if (AliasFind(var->name, fct.Wiring.get()) != 0) continue;
      const auto seen = std::find_if(ports.begin(), ports.end(),
                                     [&](const SimDesignPort& p) { return SameBusName(p.name, var->name); });
      if (seen != ports.end()) {
        // The existing entry is changed in place, so the port keeps its position among the inputs.
        if (output) seen->mode = SimPortMode::InOut;
        continue;
      }
      const SimPortMode mode = !output ? SimPortMode::In
                               : OnList(bidirectional, var->name) || OnList(read_back, var->name)
                                   ? SimPortMode::InOut
                                   : SimPortMode::Out;
      ports.add(SimDesignPort{var->name, mode});
    }
  };
  // Inputs must be added first, since an output recognises a shared name by finding it already
  // listed.
  add(fct.In, false);
  add(fct.Out, true);
  return ports;
}

List<SimBusGroup> SimBusGroups(KitRun& run, const Fct& fct, const List<std::string>* inouts) {
  const List<SimDesignPort> ports = SimDesignPorts(run, fct, inouts);
  List<SimBusGroup> groups;
  for (const SimDesignPort& port : ports) {
    std::string_view prefix;
    if (!MemberNumber(port.name, prefix)) continue;
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const SimBusGroup& g) { return SameBusName(g.prefix, prefix); });
    if (group != groups.end()) {
      group->members.add(port.name);
      continue;
    }
    SimBusGroup fresh;
    fresh.prefix = std::string(prefix);
    fresh.members.add(port.name);
    groups.add(std::move(fresh));
  }
  List<SimBusGroup> kept;
  for (SimBusGroup& group : groups) {
    if (!WellFormed(group, ports)) continue;
    // Only the presence of a bus table record matters here; its width is not compared with the
    // member count.
    group.descending = BusTableWidth(run, group.prefix) != 0;
    kept.add(std::move(group));
  }
  return kept;
}

// The result points into groups, so that list must outlive it unchanged. The number is written
// only when a group is found.
const SimBusGroup* SimBusGroupOf(const List<SimBusGroup>& groups, std::string_view name, int& number) {
  std::string_view prefix;
  const std::optional<int> n = MemberNumber(name, prefix);
  if (!n) return nullptr;
  for (const SimBusGroup& group : groups) {
    if (!OnList(group.members, name)) continue;
    number = *n;
    return &group;
  }
  return nullptr;
}

int BusTableWidth(const KitRun& run, std::string_view name) {
  for (const EdifBus& entry : run.EdifBuses)
    if (SameBusName(entry.base, name)) return entry.members;
  return 0;
}

}  // namespace drom::fitkit
