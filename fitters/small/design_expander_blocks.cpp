// Foldback expanders kept inside the block of their readers. The device feeds an expander
// back only into the logic array block of its own macrocell, yet the logic steps share one
// expander between every signal whose cubes it factors, wherever those signals go. Before
// placement the signals whose block is already settled (a preassigned or placed number, a
// cascade chain) decide: when the readers of one expander are settled in both blocks, the
// readers in LAB B get a copy of their own, and the placer keeps each copy in its block.
#include <algorithm>

#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

constexpr int kLabB = 2;

bool reads_column(const Equation& e, int column) {
  for (const CoverSet* set : {&e.on, &e.off})
    for (const Cover& cube : *set)
      if (column < cube.len() && cube.text[static_cast<std::size_t>(column)] != '-') return true;
  return false;
}

// Every literal of the column moves to the other column.
void move_literals(Equation& e, int from, int to) {
  for (CoverSet* set : {&e.on, &e.off})
    for (Cover& cube : *set) {
      if (from >= cube.len() || cube.text[static_cast<std::size_t>(from)] == '-') continue;
      if (cube.len() <= to) cube.text.resize(static_cast<std::size_t>(to) + 1, '-');
      cube.text[static_cast<std::size_t>(to)] = cube.text[static_cast<std::size_t>(from)];
      cube.text[static_cast<std::size_t>(from)] = '-';
    }
  e.input_use.clear();
}

}  // namespace

int Design::SettledLab(const Cluster& signal) const {
  if (signal.number != 0) return signal.LabOfSignal(*this);
  const bool chained = std::find(cascade.begin(), cascade.end(), &signal) != cascade.end();
  return chained && signal.cascade_mc > 0 ? LabOfMacrocell(signal.cascade_mc) : 0;
}

int Design::ExpanderLab(const Cluster& signal) const {
  int lab = 0;
  const auto join = [&lab](int other) {
    if (other == 0 || lab == -1) return;
    lab = lab == 0 || lab == other ? other : -1;
  };
  if (signal.IsFoldback())
    for (const Cluster* reader : signal.sharers)
      if (reader->number != 0) join(reader->LabOfSignal(*this));
  for (const Equation* e : signal.Slots()) {
    if (e == nullptr) continue;
    for (const auto& c : clusters)
      if (c.get() != &signal && c->IsFoldback() && c->number != 0 && c->expander_column >= 0 &&
          reads_column(*e, c->expander_column))
        join(c->LabOfSignal(*this));
  }
  return lab;
}

int Design::SeparateExpandersByBlock(Log& log) {
  int copies = 0;
  const std::vector<Cluster*> expanders = [this] {
    std::vector<Cluster*> list;
    for (const auto& c : clusters)
      if (c->IsFoldback() && c->number == 0 && c->main != nullptr && c->expander_column >= 0)
        list.push_back(c.get());
    return list;
  }();
  for (Cluster* x : expanders) {
    std::vector<Cluster*> in_b;
    bool in_a = false;
    for (Cluster* reader : x->sharers) {
      const int lab = SettledLab(*reader);
      if (lab == kLabB) {
        in_b.push_back(reader);
      } else if (lab != 0) {
        in_a = true;
      }
    }
    if (!in_a || in_b.empty()) continue;
    const int from = x->expander_column;
    Cluster* copy = AddNodeCluster(x->partner, true, log);
    const int to = copy->expander_column;
    copy->main = std::make_unique<Equation>(*x->main, 0);
    copy->main->owner = copy;
    copy->inverted = x->inverted;
    copy->polarity_mark = x->polarity_mark;
    for (Cluster* reader : in_b)
      for (std::unique_ptr<Equation>* slot : reader->Slots())
        if (*slot != nullptr && reads_column(**slot, from)) move_literals(**slot, from, to);
    log.log_printf(channel::kReport, "Foldback expander %s is copied to %s for the readers in LAB-B\n",
                   x->name.c_str(), copy->name.c_str());
    ++copies;
  }
  if (copies != 0) {
    SortClusters();
    RecordSharers();
  }
  return copies;
}

}  // namespace drom::small
