// Fuzz target: any bytes as a cell library, in the compiled form when they start with its
// signature, else in the text form. Neither reader may crash or hang, a failed read hands
// back nothing, and a library read as text must read back equal from its compiled form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fitters/kit/lib/cell_reader.hpp"
#include "fitters/kit/tests/cell_library_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace drom::fitkit;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ostringstream console;
  KitRun run(console);
  List<LibCellPtr> cells;
  LibHeader header;
  if (LibIsCompiled(bytes)) {
    const int result = LibReadCellsCompiled(bytes, cells, header);
    if (result != 0 && result != 1) std::abort();
    if (result == 0 && !cells.empty()) std::abort();
    return 0;
  }
  const int result = LibReadCellsText(run, bytes, cells, header);
  if (result != 0 && result != 1) std::abort();
  if (result == 0) {
    if (!cells.empty()) std::abort();
    return 0;
  }
  const std::string compiled = cell_library_writer::CompiledLibrary(cells, header);
  List<LibCellPtr> again;
  LibHeader again_header;
  if (LibReadCellsCompiled(compiled, again, again_header) != 1) std::abort();
  if (cell_library_writer::LibraryDump(again, again_header) !=
      cell_library_writer::LibraryDump(cells, header))
    std::abort();
  return 0;
}
