// Fuzz target: any text as a PLA file through the reader, the set-up of the record and
// every writer. The first byte chooses the type handed to the reader, whether D and R are
// wanted, and the kiss and comment switches. A fatal error (EspressoFatal) is an accepted
// outcome; any other exception, a crash, a sanitizer report or a hang is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/fsm_split.hpp"
#include "fitters/minimizer/espresso/minterm_map.hpp"
#include "fitters/minimizer/espresso/pla_read.hpp"
#include "fitters/minimizer/espresso/pla_summary.hpp"
#include "fitters/minimizer/espresso/pla_write.hpp"
#include "fitters/minimizer/espresso/symbolic_vars.hpp"

namespace {

using namespace drom::espresso;

constexpr int kTypes[] = {pla_type::kF, pla_type::kFD, pla_type::kFR, pla_type::kFDR};

void configure(EspressoRun& run, std::uint8_t control) {
  run.settings.kiss_mode = (control & 0x10) != 0;
  run.settings.copy_comments = (control & 0x20) != 0;
  run.settings.copy_dot_lines = (control & 0x40) != 0;
}

// Reading only: cheap for any input.
bool parse_is_small(const std::string& text, std::uint8_t control) {
  std::ostringstream out, err;
  EspressoRun run(out, err);
  configure(run, control);
  PlaRecord pla;
  pla.pla_type = kTypes[control & 3];
  std::istringstream in(text);
  try {
    pla_parse(run, in, pla);
  } catch (const EspressoFatal&) {
    return false;
  }
  // The set-up complements covers: keep that to spaces where it is quick. Pairing inputs
  // (".pair") and symbolic outputs redo the set-up over a new cube, whose work grows fast
  // with the cube's parts (a 40-part cube with both took seconds): smaller cubes for them.
  const bool regrouped = pla.pair != nullptr || !pla.symbolic_output.empty();
  const int parts = regrouped ? 24 : 40;
  return run.ctx.cube.built() && run.ctx.cube.size <= parts && pla.F && pla.F->count <= 64 &&
         pla.R->count <= 64 && pla.D->count <= 64;
}

void read_and_write(const std::string& text, std::uint8_t control) {
  std::ostringstream out, err;
  EspressoRun run(out, err);
  configure(run, control);
  std::istringstream in(text);
  std::unique_ptr<PlaRecord> pla;
  try {
    if (pla_read_and_setup(run, in, (control & 4) != 0, (control & 8) != 0, kTypes[control & 3], pla) != 1)
      return;
    pla_print_summary(run, *pla);
    std::ostringstream written;
    for (int type : {0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x101, 0x205})
      pla_write(run, written, *pla, type);
    if ((control & 0x80) != 0) {
      print_minterm_map(run, *pla->F);
      map_dont_care_input(run, *pla);
    }
  } catch (const EspressoFatal&) {
  }
  // Writers that refuse some spaces, each on its own.
  for (int type : {0x10, 0x80}) {
    try {
      if (pla) {
        std::ostringstream written;
        pla_write(run, written, *pla, type);
      }
    } catch (const EspressoFatal&) {
    }
  }
  try {
    if (pla && pla->F && pla->R) disassemble_pla(run, *pla);
  } catch (const EspressoFatal&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (parse_is_small(text, control)) read_and_write(text, control);
  return 0;
}
