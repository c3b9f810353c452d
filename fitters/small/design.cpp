#include "fitters/small/design.hpp"

#include "fitters/small/log.hpp"

namespace drom::small {

Cluster::Cluster(std::string signal_name, int register_type, int assigned, int mark, int signal_kind)
    : name(std::move(signal_name)),
      reg_type(register_type),
      preassigned(assigned),
      number(assigned),
      polarity_mark(mark),
      kind(signal_kind) {}

Cluster::~Cluster() = default;

bool Cluster::Matches(int n) const {
  if (n == INT_MAX) return IsPinSignal();
  if (n == 0) return number <= 0;
  return number == n;
}

Cluster& Design::AddCluster(std::unique_ptr<Cluster> cluster) {
  clusters.push_back(std::move(cluster));
  return *clusters.back();
}

int Design::FindColumn(const Cluster& cluster) const {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].cluster == &cluster) return static_cast<int>(i);
  return -1;
}

int Design::ColumnOf(const Cluster& cluster, Log& log) const {
  const int column = FindColumn(cluster);
  if (column < 0)
    log.log_printf(channel::kReport, "*** ERROR *** no input column for %s.\n", cluster.name.c_str());
  return column;
}

}  // namespace drom::small
