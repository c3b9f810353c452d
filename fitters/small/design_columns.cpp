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

void Design::RemoveCluster(Cluster& cluster) { RemoveClusters({&cluster}); }

void Design::RemoveClusters(const std::vector<Cluster*>& gone) {
  if (gone.empty()) return;
  const std::set<const Cluster*> set(gone.begin(), gone.end());
  const auto is_gone = [&set](const Cluster* c) { return set.count(c) != 0; };
  for (int i = ColumnCount() - 1; i >= 0; --i)
    if (is_gone(columns[static_cast<std::size_t>(i)].cluster)) erase_column(i);
  for_each_cluster([&is_gone](Cluster& c) { std::erase_if(c.sharers, is_gone); });
  for (std::vector<Cluster*>* list :
       {&input_pins, &logic, &feedback, &xor_candidates, &xor_collapsed, &cascade})
    std::erase_if(*list, is_gone);
  std::erase_if(clusters, [&is_gone](const std::unique_ptr<Cluster>& c) { return is_gone(c.get()); });
  SortClusters();
}

void Design::RemoveUnusedSignals(std::string_view sleep_pin, Log& log) {
  if (source == nullptr) return;
  const std::unordered_map<std::string, Cluster*> names = ClustersByName();
  const auto find = [&names](const std::string& name) -> const Cluster* {
    const auto found = names.find(FoldedName(name));
    return found != names.end() ? found->second : nullptr;
  };
  std::set<const Cluster*> used;
  for (const NameRecord& r : source->input_names) used.insert(find(r.name));
  for (const NameRecord& r : source->OutputRecords()) used.insert(find(r.name));
  std::vector<Cluster*> unused;
  for (const auto& c : clusters) {
    if (used.count(c.get()) != 0 || (!sleep_pin.empty() && c->name == sleep_pin)) continue;
    log.log_printf(channel::kReport, "%s is not used\n", c->name.c_str());
    if (c->IsPinSignal()) removed_names.Insert(c->name);
    unused.push_back(c.get());
  }
  RemoveClusters(unused);
}

}  // namespace drom::small
