#include "ide/build/design_outputs.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/atomic_output.hpp"

namespace drom::ide {

namespace fs = std::filesystem;

const std::vector<std::string_view>& design_output_extensions() {
  // Compiler: fuse map, listing, documentation, absolute and simulation files, the macro
  // expansion, the PLA and fitter hand-overs, the download and exchange formats.
  // Simulator: listing and waveform.
  // QZV71xx fitters: fitted PLA, report, the two pin files, the EDIF netlist and the SDF,
  // VHDL and Verilog simulation views. zorn7100: fitted PLAs (".tt3" from its minimizer,
  // ".tt4" its own), report with its copies (".doc", ".rpt"), error file, placement file,
  // Verilog timing model. Placement file of the pin back-annotation.
  // Not on the list: the test vectors (".tmv") and the bus file (".tfi") that the fitters
  // read, and the source backup (".bak"): the designer's files.
  static const std::vector<std::string_view> table = {
      "jed", "lst", "doc", "abs", "sim", "mx",  "pla", "tt2", "tt3", "hex", "hl",
      "pds", "edf", "pdf", "pof", "prg", "xnf", "qdf", "so",  "wo",  "fit", "pin",
      "io",  "edn", "sdo", "vho", "vo",  "tt4", "rpt", "err", "plc", "vt",  "ppn"};
  return table;
}

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool is_output_extension(const std::string& extension) {
  const auto& table = design_output_extensions();
  return std::find(table.begin(), table.end(), lower(extension)) != table.end();
}

}  // namespace

std::vector<std::string> delete_design_outputs(const std::string& design_base) {
  std::vector<std::string> deleted;
  const fs::path base(design_base);
  const std::string stem = base.filename().string();
  fs::path directory = base.parent_path();
  if (directory.empty()) directory = ".";
  std::error_code error;
  fs::directory_iterator it(directory, error);
  if (error) return deleted;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= stem.size() + 1 || name.compare(0, stem.size(), stem) != 0 || name[stem.size()] != '.')
      continue;
    // An output, or the temporary of one that a stopped run left (its process has ended).
    std::string extension = name.substr(stem.size() + 1);
    if (!is_output_extension(extension)) {
      const std::optional<std::string> target = platform::leftover_temporary_target(extension);
      if (!target || !is_output_extension(*target)) continue;
    }
    if (!entry.is_regular_file(error)) continue;
    if (fs::remove(entry.path(), error)) deleted.push_back(name);
  }
  return deleted;
}

}  // namespace drom::ide
