// The library load command: finds the file, reads it in either form, stores the library in
// the entity table and reports its comment and its duplicated cell names.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/entity_table.hpp"
#include "fitters/kit/lib/cell_reader.hpp"
#include "platform/regular_file.hpp"

namespace drom::fitkit {

// Loads a cell library into the entity table. LibInterfReadLib settles the path and the format,
// LibReadCells picks the compiled or the text reader by looking at the bytes, and the result is
// stored only after a complete read. The library comment and the WarnDuplicates messages come
// after the store, so a library that failed to load prints neither.
const std::string& LibCellName(const LibCell& cell) {
  // The lambda's return type is spelled out because a deduced one would copy the name and leave
  // the caller a reference to a dead temporary.
  return std::visit([](const auto& body) -> const std::string& { return body.name; }, cell.body);
}

bool LibCellNameIs(const LibCell& cell, const char* name) {
  const bool known =
      (cell.kind >= kLibGate && cell.kind <= kLibRSG) || cell.kind == kLibBuf || cell.kind == kLibRSL;
  return known && name != nullptr && StrEqual(LibCellName(cell).c_str(), name) == 1;
}

int LibReadCells(KitRun& run, const std::string& path, List<LibCellPtr>& cells, LibHeader& header) {
  std::optional<std::string> bytes = platform::read_regular_file(path);
  if (!bytes) {
    MsgPrintCode(run, 4, path);
    return 0;
  }
  if (LibIsCompiled(*bytes)) return LibReadCellsCompiled(*bytes, cells, header);
  return LibReadCellsText(run, std::move(*bytes), cells, header);
}

namespace {

// Each cell name given more than once (ignoring case), in the order of first occurrence.
void WarnDuplicates(KitRun& run, const List<LibCellPtr>& cells) {
  std::vector<std::string> seen;
  for (const LibCellPtr& cell : cells) {
    const std::string& name = LibCellName(*cell);
    bool known = false;
    for (const std::string& s : seen) known = known || StrEqual(s.c_str(), name.c_str()) == 1;
    if (known) continue;
    seen.push_back(name);
    int count = 0;
    // The cell counts itself, so 2 is the least that warns: AND2, OR2, and2 gives one warning for
    // AND2 with count 2, and the later and2 is skipped as seen.
    for (const LibCellPtr& other : cells) count += StrEqual(LibCellName(*other).c_str(), name.c_str());
    if (count > 1)
      MsgPrint(run, "  Warning : gate " + name + " defined " + std::to_string(count) + " times\n");
  }
}

}  // namespace

int LibInterfReadLib(KitRun& run, const std::string& file_name, const char* symbolic_name, const char* format,
                     CellLibrary** library) {
  if (library != nullptr) *library = nullptr;
  std::string path = file_name;
  if (!platform::open_regular_file(path)) {
    // No separator is inserted, so the directory string must bring its own.
    path = run.host->FitLibraryDirectory() + file_name;
    if (!platform::open_regular_file(path)) {
      MsgPrintCode(run, 4, file_name);
      return 0;
    }
  }
  // The result is the 1-based position in the list: PAL 1, MACH 2, stdcell 3, and 0 for no match.
  const int kind = StrIndexInArgs(format != nullptr ? format : "stdcell", {"PAL", "MACH", "stdcell"});
  if (kind == 0) {
    MsgPrintCode(run, 8, "allowed values for -ofmt are PAL/MACH/stdcell");
    return 0;
  }
  if (kind != 3) return 0;  // PAL and MACH have no reader
  auto read = std::make_unique<CellLibrary>();
  if (LibReadCells(run, path, read->cells, read->header) == 0) return 0;

  int slot = kCurrentLibSlot;
  const bool named = symbolic_name != nullptr && *symbolic_name != '\0';
  if (named) {
    int type = kEntityEmpty;
    slot = EntityFindByName(run, symbolic_name, type);
    // A known name reuses its slot; a negative slot means the name is new and a free one is
    // needed.
    if (slot < 0 && EntityFindFree(run, slot) == 0) return 0;
  }
  read->kind = kLibStdcell;
  read->name = path;
  // Taken before the move below empties `read`.
  CellLibrary* stored = read.get();
  EntitySet(run, slot, named ? symbolic_name : "", path, kEntityLib, std::move(read));
  if (stored->header.comment) MsgPrint(run, *stored->header.comment + "\n");
  WarnDuplicates(run, stored->cells);
  if (library != nullptr) *library = stored;
  return 1;
}

}  // namespace drom::fitkit
