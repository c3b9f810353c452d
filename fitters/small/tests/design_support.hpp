#pragma once
// A design built in memory from a PLA text, as a fitting pass builds it: the PLA read, its
// view made (type f complemented) and the clusters built.
#include <memory>
#include <sstream>
#include <string>

#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/pla_file.hpp"

namespace drom::small::testing {

struct Built {
  std::ostringstream out, err;
  Log log{out, err};
  PlaFile pla;
  std::unique_ptr<Design> design;
  int read = -1;
  int result = -1;
};

// Reads the PLA text, builds the view (complementing type f) and the design.
inline void build(Built& b, const std::string& text, bool silent = false) {
  std::istringstream in(text);
  b.pla.clock = [] { return std::time_t{0}; };
  b.read = b.pla.ReadPla(in, b.log);
  if (b.read != 0) return;
  b.pla.BuildTermLists(false);
  b.design = std::make_unique<Design>(&b.pla);
  b.result = b.design->BuildClusters(b.log, silent);
}

inline std::string write(const PlaBase& pla) {
  std::ostringstream text;
  pla.WriteHeader(text);
  return text.str();
}

}  // namespace drom::small::testing
