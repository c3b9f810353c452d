// The matching of a block's UIM sources to its lines (see uim_match.hpp) and the candidate
// lines of a source.
#include "fitters/cpld/uim/uim_match.hpp"

#include <algorithm>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/cpld/uim/uim_route.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// Lines are told apart by their line number (the entries of one block).
bool HoldsLine(const CandidateList& list, const UimEntry* entry) {
  return std::any_of(list.begin(), list.end(), [&](const UimEntry* e) { return e->line == entry->line; });
}

// The entries of the single-entry lists, one per line, in list order; with `record`, each
// entry taken notes the position of its list.
CandidateList SingleEntries(List<CandidateList>& lists, bool record) {
  CandidateList assigned;
  for (int pos = 1; pos <= lists.count(); ++pos) {
    CandidateList& list = lists.at(pos);
    if (list.count() != 1 || HoldsLine(assigned, list.at(1))) continue;
    assigned.add(list.at(1));
    if (record) list.at(1)->position = pos;
  }
  return assigned;
}

// Removes the assigned lines from every list of more than one entry (but `skip`), one walk
// by index per list: after a removal the walk moves on, so the entry that slid into the
// removed one's place waits for the next round, and a list down to one entry is left alone.
bool RemoveAssigned(List<CandidateList>& lists, const CandidateList& assigned, int skip) {
  bool removed = false;
  for (int pos = 1; pos <= lists.count(); ++pos) {
    CandidateList& list = lists.at(pos);
    if (pos == skip) continue;
    for (int i = 1; i <= list.count() && list.count() > 1; ++i) {
      if (!HoldsLine(assigned, list.at(i))) continue;
      list.items().erase(list.items().begin() + (i - 1));
      removed = true;
    }
  }
  return removed;
}

// Takes the lines of single-entry lists out of the others until nothing changes.
void Propagate(List<CandidateList>& lists, bool record) {
  for (;;) {
    const CandidateList assigned = SingleEntries(lists, record);
    if (!RemoveAssigned(lists, assigned, 0)) return;
  }
}

// Single-entry lists other than j whose line another of them, or the trial set, already
// holds; the others join the trial set.
int Clashes(const List<CandidateList>& lists, int j, CandidateList& trial) {
  int count = 0;
  for (int pos = 1; pos <= lists.count(); ++pos) {
    const CandidateList& list = lists.at(pos);
    if (pos == j || list.count() != 1) continue;
    if (HoldsLine(trial, list.at(1)))
      ++count;
    else
      trial.add(list.at(1));
  }
  return count;
}

void Decide(List<CandidateList>& lists, int pos, UimEntry* entry) {
  CandidateList& list = lists.at(pos);
  list.items().assign(1, entry);
  entry->position = pos;
}

// A line no assigned source holds that exactly one undecided list can use goes to it.
bool GiveUniqueLine(List<CandidateList>& lists, const CandidateList& all_lines) {
  const CandidateList assigned = SingleEntries(lists, false);
  for (UimEntry* entry : all_lines) {
    if (HoldsLine(assigned, entry)) continue;
    int holder = 0, holders = 0;
    for (int pos = 1; pos <= lists.count(); ++pos) {
      const CandidateList& list = lists.at(pos);
      if (list.count() > 1 && HoldsLine(list, entry)) {
        ++holders;
        holder = pos;
      }
    }
    if (holders == 1) {
      Decide(lists, holder, entry);
      return true;
    }
  }
  return false;
}

// The first list of the smallest size from 2 to the limit takes its cheapest line.
bool GiveCheapestLine(List<CandidateList>& lists, int limit) {
  for (int size = 2; size <= limit; ++size)
    for (int pos = 1; pos <= lists.count(); ++pos) {
      if (lists.at(pos).count() != size) continue;
      const CandidateList choices = lists.at(pos);
      UimEntry* best = nullptr;
      int best_cost = 1000;
      for (UimEntry* entry : choices) {
        const int cost = UimTrialCost(lists, pos, entry);
        if (cost < best_cost) {
          best_cost = cost;
          best = entry;
        }
        if (cost == 0) break;
      }
      if (best == nullptr) best = choices.at(1);
      Decide(lists, pos, best);
      return true;
    }
  return false;
}

}  // namespace

int UimTrialCost(const List<CandidateList>& lists, int j, UimEntry* entry) {
  List<CandidateList> copies = lists;
  copies.at(j).items().assign(1, entry);
  CandidateList trial;
  trial.add(entry);
  if (!RemoveAssigned(copies, trial, j)) return 0;
  const int count = Clashes(copies, j, trial);
  if (count != 0) return count;
  Propagate(copies, false);
  trial = CandidateList();
  trial.add(entry);
  return Clashes(copies, j, trial);
}

void UimMatchLists(CpldRun& run, List<CandidateList>& lists) {
  CandidateList all_lines;
  for (const auto& list : lists)
    for (UimEntry* entry : list)
      if (!HoldsLine(all_lines, entry)) all_lines.add(entry);
  // Each round decides one list, so the rounds are bounded by the number of lists.
  for (int round = 0; round <= lists.count(); ++round) {
    Propagate(lists, true);
    if (!GiveUniqueLine(lists, all_lines) && !GiveCheapestLine(lists, run.device.params.routing_limit))
      return;
  }
  Propagate(lists, true);
}

CandidateList UimLinesFor(CpldRun& run, std::string_view source, int block) {
  CandidateList lines;
  const auto index = static_cast<std::size_t>(block - 1);
  if (block < 1 || index >= run.uim.lines.size()) return lines;
  const int count = run.device.params.uim_candidate_count;
  for (auto& entry : run.uim.lines[index])
    for (int k = 0; k < count; ++k)
      if (UimLineHasSource(run, *entry, source, k)) {
        lines.add(entry.get());
        break;
      }
  return lines;
}

CandidateList UimFreeLinesFor(CpldRun& run, std::string_view source, int block) {
  CandidateList lines = UimLinesFor(run, source, block);
  std::erase_if(lines.items(), [](const UimEntry* entry) { return entry->signal != "--"; });
  return lines;
}

List<CandidateList> UimCandidates(CpldRun& run, const SourceList& sources, int block) {
  List<CandidateList> lists;
  for (const auto& source : sources) lists.add(UimFreeLinesFor(run, source, block));
  return lists;
}

List<CandidateList> UimMatchBlock(CpldRun& run, const SourceList& sources, int block) {
  List<CandidateList> lists = UimCandidates(run, sources, block);
  UimMatchLists(run, lists);
  return lists;
}

std::vector<List<CandidateList>> UimMatchAll(CpldRun& run, const std::vector<SourceList>& sources) {
  std::vector<List<CandidateList>> all;
  for (std::size_t b = 0; b < sources.size(); ++b)
    all.push_back(UimMatchBlock(run, sources[b], static_cast<int>(b) + 1));
  return all;
}

}  // namespace drom::cpld
