#pragma once
// Reading cell libraries. A library file is either text, in the library's keyword language,
// or its compiled form (32-bit little-endian words after the signature words 48 and 13).
// Both readers work on the file's bytes in memory; a read that fails hands back nothing.
#include <string>
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/lib/cell_library.hpp"

namespace drom::fitkit {

// The text form: 1 with the cells in file order and the header, or 0. Errors are printed
// as "Error on line %d : %s" on the run's console stream; a text without any token fails
// without a message.
int LibReadCellsText(KitRun& run, std::string text, List<LibCellPtr>& cells, LibHeader& header);

// The compiled form: 1, or 0 without a message when the bytes are short or inconsistent (a
// count, a text length or a nesting depth the remaining bytes cannot hold, a text without
// its terminating zero, an unknown tree selector).
int LibReadCellsCompiled(std::string_view bytes, List<LibCellPtr>& cells, LibHeader& header);

// True when the bytes start with the compiled form's signature.
bool LibIsCompiled(std::string_view bytes);

// Reads the file at `path` in either form: 1, or 0 (message 4 when it cannot be opened).
int LibReadCells(KitRun& run, const std::string& path, List<LibCellPtr>& cells, LibHeader& header);

// The library load command: opens `file_name`, else the library directory followed by it
// (message 4 when neither opens), checks the format (stdcell, PAL or MACH; message 8 for
// another, PAL and MACH load nothing), reads the library and stores it in the entity table:
// in the slot of `symbolic_name` (or the first free one), or without a name in the current
// library slot. Prints the library's comment and a warning per duplicated cell name. 1 with
// `library` pointing at the stored library, or 0.
int LibInterfReadLib(KitRun& run, const std::string& file_name, const char* symbolic_name, const char* format,
                     CellLibrary** library);

// True when `name` is the name of the cell, ignoring case; cells of kinds outside 1 to 11,
// 13 and 14 never match.
bool LibCellNameIs(const LibCell& cell, const char* name);

}  // namespace drom::fitkit
