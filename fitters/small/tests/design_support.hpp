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

// A design assembled by hand: input columns (pins a, b, ..., unplaced) and signals with a
// main equation of given ON cubes (no OFF cubes, so the ON set is the implemented one).
class Signals {
 public:
  explicit Signals(int inputs = 6) {
    for (int i = 0; i < inputs; ++i) {
      Cluster& c = design.AddCluster(
          std::make_unique<Cluster>(std::string(1, static_cast<char>('a' + i)), reg::kNone, 0, 0, 0));
      c.pin_column = design.ColumnCount();
      design.AppendColumn(&c, ext::kNone);
    }
  }
  // A cube of the design's width for the number t: t + 1 in base 3 as '-', '0', '1'.
  std::string cube(int t) const {
    std::string text(static_cast<std::size_t>(design.ColumnCount()), '-');
    for (int i = 0, v = t + 1; i < design.ColumnCount() && v > 0; ++i, v /= 3)
      text[static_cast<std::size_t>(i)] = "-01"[v % 3];
    return text;
  }
  Cluster& add(const std::string& name, int kind, int number, const std::vector<std::string>& cubes) {
    Cluster& c = design.AddCluster(std::make_unique<Cluster>(name, reg::kCom, number, 0, kind));
    c.main = std::make_unique<Equation>(&c);
    c.main->extension = ext::kNone;
    for (const std::string& cube : cubes) c.main->AddOn(Cover(cube));
    design.SortClusters();
    return c;
  }
  // A signal of `terms` distinct cubes.
  Cluster& add(const std::string& name, int kind, int number, int terms) {
    std::vector<std::string> cubes;
    for (int t = 0; t < terms; ++t) cubes.push_back(cube(t));
    return add(name, kind, number, cubes);
  }
  // Replaces the signal's main equation by the two XOR halves of the given ON cubes.
  static void set_xor_halves(Cluster& y, const std::vector<std::string>& x1,
                             const std::vector<std::string>& x2) {
    y.main.reset();
    y.x1 = std::make_unique<Equation>(&y);
    y.x1->x_part = 1;
    for (const std::string& t : x1) y.x1->AddOn(Cover(t));
    y.x2 = std::make_unique<Equation>(&y);
    y.x2->x_part = 2;
    for (const std::string& t : x2) y.x2->AddOn(Cover(t));
  }
  // The pin of a macrocell.
  int pin(int mc) const { return design.geometry->mc_pin[static_cast<std::size_t>(mc)]; }

  Design design;
};

// A log whose console, error and report channels are caught in strings.
struct Logged {
  Logged() { log.set_report(&report); }
  std::ostringstream out, err, report;
  Log log{out, err};
};

}  // namespace drom::small::testing
