// Fuzz target: any bytes as an EDIF netlist, parsed and bound against a small library of
// every cell kind the binding knows. Neither may crash or hang; a bound system keeps its
// counts equal to its lists and every equation belongs to a variable of the system.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/lib/cell_reader.hpp"
#include "fitters/kit/readers/edif_bind.hpp"
#include "fitters/kit/readers/edif_reader.hpp"

namespace {

const char* const kLibrary =
    "GATE 0 0 \"INV\" 1 QN = !A ; PIN * INV 1 1 1 1 1 1\n"
    "GATE 0 0 \"AND2\" 1 Q = A1 * A2 ; PIN * NONINV 1 1 1 1 1 1\n"
    "GATE 0 0 \"VCC\" 0 Q = CONST1 ;\n"
    "PGATE 0 0 DG \"DFFEARS\" 1 CLK RECK AR AS CE * D Q * *\n"
    "PGATE 0 0 LG \"LATCH\" 1 EN L1 AR AS CE * D Q * *\n"
    "PGATE 0 0 THG TRI 1 A EN Q\n"
    "PGATE 0 0 BUF BI_BUF BIBUF 1 A Q PAD EN\n"
    "UGATE 0 0 \"BOX\" 1 1 I 1 O\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace drom::fitkit;
  std::ostringstream console;
  KitRun run(console);
  CellLibrary library;
  if (LibReadCellsText(run, kLibrary, library.cells, library.header) != 1) std::abort();
  EdifRoot root;
  const int parsed = EdifParse(run, std::string(reinterpret_cast<const char*>(data), size), root);
  if (parsed != 0 && parsed != 1) std::abort();
  if (parsed == 0) return 0;
  Fct fct;
  int ports = 0;
  const int bound = EdifBind(run, root, library, fct, ports);
  if (bound != 0 && bound != 1) std::abort();
  if (run.error_number != 0) std::abort();
  if (bound == 1) {
    if (fct.nIn != fct.In.count() || fct.nOut != fct.Out.count() || fct.nLocal != fct.Local.count())
      std::abort();
    for (const SingleFctPtr& sf : fct.Eqs) {
      if (!FctIsOutput(fct, sf->Id) && !FctIsLocal(fct, sf->Id)) std::abort();
    }
  }
  return 0;
}
