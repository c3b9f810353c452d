/*
 * Keeps a fixed table of converters and derives from a row the program path and the arguments to
 * run it with. The row's two flags choose the directory and whether the output name is passed.
 */
#include "ide/shell/importers.hpp"

#include "ide/shell/shell_helpers.hpp"

namespace drom::ide {

const std::array<Importer, 5>& importers() {
  static const std::array<Importer, 5> table{{
      {"mnuImportAhdl", "&AHDL", "Import Altera TDF File", "Altera HDL (*.tdf)", "tdf2drom", false, true},
      {"mnuImportPla", "P&LA", "Import Berkeley PLA File", "Berkeley PLA (*.pla);;Open PLA (*.tt2)",
       "pla2drom", false, false},
      {"mnuImportParlance", "&Schematic Netlist", "Import Schematic Netlist",
       "Orcad Capture (*.edn);;Orcad 386 (*.edf);;Protel (*.net)", "prl", true, false},
      {"mnuImportTessaly", "&Tessaly ", "Import Tessaly", "All Files (*)", "tessaly", false, false},
      {"mnuImportPalasm", "&Palasm (Rev 1)", "Import Palasm", "All Files (*)", "ptod", false, false},
  }};
  return table;
}

// The match is exact, case included, and an unknown name gives null. A found pointer stays valid,
// since the table is static.
const Importer* find_importer(const std::string& name) {
  for (const Importer& importer : importers()) {
    if (name == importer.name) return &importer;
  }
  return nullptr;
}

std::string importer_program(const Importer& importer, const InstallLayout& layout) {
  const std::string& dir = importer.in_parlance_dir ? layout.parlance_dir : layout.utility_dir;
  // Directory values end with '/', so the name is appended directly. An empty directory must not
  // yield a bare program name.
  return dir.empty() ? std::string() : dir + importer.program;
}

std::string imported_design(const std::string& input) { return strip_extension(input) + ".PLD"; }

std::vector<std::string> importer_arguments(const Importer& importer, const std::string& input) {
  // With passes_output, "a/b.tdf" gives "a/b.tdf" and "a/b.PLD".
  if (importer.passes_output) return {input, imported_design(input)};
  return {input};
}

}  // namespace drom::ide
