// Design: input columns added and removed, node clusters made by the logic steps, and the
// removal of signals. Every change of the columns changes every equation with it, so the
// cubes always have one character per column.
#include <algorithm>
#include <set>

#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/text_helpers.hpp"

namespace drom::small {

int Design::AddColumn(Cluster& cluster, int kind, Log& log) {
  const int column = ColumnCount();
  columns.push_back(ClusterInputInfo{&cluster, kind == 1 ? ext::kNone : ext::kFb});
  if (kind == 1) {
    cluster.expander_column = column;
  } else {
    cluster.feedback_column = column;
  }
  int result = 0;
  for_each_cluster([&](Cluster& c) {
    if (c.Stretch(1, log) != 0) result = 1;
  });
  if (result != 0) log.write(channel::kStderr, " problems with stretching equations\n");
  return result;
}

std::string Design::UniqueName(std::string_view base) const {
  // Names have no fixed length here, so the counter may grow past any number of digits.
  const std::string cut(base.substr(0, 31));
  for (long n = 0;; ++n) {
    std::string name = cut + "_" + std::to_string(n);
    if (FindByName(name) == nullptr) return name;
  }
}

Cluster* Design::AddNodeCluster(std::string_view base, bool expander, Log& log) {
  Cluster& node = AddCluster(std::make_unique<Cluster>(UniqueName(base), reg::kCom, 0, 0, 1));
  node.partner = std::string(base);
  (void)AddColumn(node, expander ? 1 : 0, log);
  // A node's own column carries no extension, whichever role it has.
  columns.back().extension = ext::kNone;
  return &node;
}

void Design::erase_column(int column) {
  columns.erase(columns.begin() + column);
  for_each_cluster([column](Cluster& c) {
    c.DeleteColumn(column);
    for (int* index : {&c.pin_column, &c.feedback_column, &c.expander_column}) {
      if (*index == column) {
        *index = -1;
      } else if (*index > column) {
        --*index;
      }
    }
  });
}

void Design::RemoveCluster(Cluster& cluster) {
  for (int i = ColumnCount() - 1; i >= 0; --i)
    if (columns[static_cast<std::size_t>(i)].cluster == &cluster) erase_column(i);
  for_each_cluster([&cluster](Cluster& c) { std::erase(c.sharers, &cluster); });
  for (std::vector<Cluster*>* list :
       {&input_pins, &logic, &feedback, &xor_candidates, &xor_collapsed, &cascade})
    std::erase(*list, &cluster);
  std::erase_if(clusters, [&cluster](const std::unique_ptr<Cluster>& c) { return c.get() == &cluster; });
  SortClusters();
}

void Design::RemoveUnusedSignals(std::string_view sleep_pin, Log& log) {
  if (source == nullptr) return;
  std::set<const Cluster*> used;
  for (const NameRecord& r : source->input_names) used.insert(FindByName(r.name));
  for (const NameRecord& r : source->OutputRecords()) used.insert(FindByName(r.name));
  std::vector<Cluster*> unused;
  for (const auto& c : clusters)
    if (used.count(c.get()) == 0) unused.push_back(c.get());
  for (Cluster* c : unused) {
    if (!sleep_pin.empty() && c->name == sleep_pin) continue;
    log.log_printf(channel::kReport, "%s is not used\n", c->name.c_str());
    if (c->IsPinSignal()) removed_names.Insert(c->name);
    RemoveCluster(*c);
  }
}

}  // namespace drom::small
