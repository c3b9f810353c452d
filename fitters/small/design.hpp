#pragma once
// The design's signals and its input columns: each column carries one signal with an
// extension (its pin, its register feedback, ...). Equations refer to the columns by index.
#include <memory>
#include <string>
#include <vector>

#include "fitters/small/cluster.hpp"

namespace drom::small {

class Log;

struct ClusterInputInfo {
  Cluster* cluster = nullptr;
  int extension = 0;
};

class Design {
 public:
  Cluster& AddCluster(std::unique_ptr<Cluster> cluster);
  void AddColumn(Cluster* cluster, int extension) { columns.push_back(ClusterInputInfo{cluster, extension}); }
  int ColumnCount() const { return static_cast<int>(columns.size()); }
  // The first column that carries the signal; -1 when none.
  int FindColumn(const Cluster& cluster) const;
  // The same with the report line "*** ERROR *** no input column for %s." when none.
  int ColumnOf(const Cluster& cluster, Log& log) const;

  std::vector<std::unique_ptr<Cluster>> clusters;
  std::vector<ClusterInputInfo> columns;
};

}  // namespace drom::small
