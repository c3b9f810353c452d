// Fuzz target: any text as the fitter's input PLA through the reader, the writers of the
// text read and of the fitter's view, and the equations read from every output column. The
// first byte chooses whether the view complements the ON-set (the minimizer step off or on)
// and whether a small PLA's equations are split and printed; a small PLA's design is built
// and written back. A crash, a sanitizer report, a hang or a design that breaks its
// invariant is a fault; a read error is an accepted outcome.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/pla_file.hpp"

namespace {

using namespace drom::small;

// The complement and the splits take time that grows fast with the columns: keep them to
// PLAs of the size of a small design.
bool small_enough(const PlaFile& pla) { return pla.inputs <= 12 && pla.outputs <= 8 && pla.term_count <= 40; }

void equations_of(const PlaFile& pla, Log& log, bool split) {
  Design design;
  for (const NameRecord& r : pla.input_names) {
    Cluster& c = design.AddCluster(std::make_unique<Cluster>(r.name, r.reg_type, r.number, r.polarity, 0));
    design.AppendColumn(&c, r.ext);
  }
  for (int j = 0; j < static_cast<int>(pla.OutputRecords().size()); ++j) {
    Equation e(pla.OutputRecords()[static_cast<std::size_t>(j)].name);
    if (e.ReadColumn(pla, j, log) != 0) continue;
    std::vector<const Cluster*> nodes;
    (void)e.PrintEquation(nodes, design, e.UseOffSet(0) ? 1 : 0);
    if (!split) continue;
    std::unique_ptr<Equation> x1, x2;
    (void)e.XorSplit(x1, x2, true);
    if (!design.clusters.empty()) (void)e.CollapseNode(*design.clusters.front(), design, log);
  }
}

// The design of the PLA, built and written back; a breach of its invariant is a fault.
void design_of(const PlaFile& pla, Log& log, std::ostream& written) {
  Design design(&pla);
  if (design.BuildClusters(log, true) != 0) return;
  if (!design.CheckInvariants().empty()) __builtin_trap();
  design.BuildOutputPla("fuzz.tt4", log).WriteHeader(written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  std::ostringstream out, err, written;
  Log log(out, err);
  PlaFile pla;
  pla.clock = [] { return std::time_t{0}; };
  const int result = pla.ReadPla(in, log);
  pla.PlaBase::WriteTerms(written);
  if (result != 0) return 0;
  const bool no_complement = (control & 1) != 0;
  if (!no_complement && !small_enough(pla)) return 0;
  pla.BuildTermLists(no_complement);
  pla.WriteHeader(written);
  if (small_enough(pla)) {
    equations_of(pla, log, (control & 2) != 0);
    design_of(pla, log, written);
  }
  return 0;
}
