#include "ide/build/design_outputs.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace drom::ide {

namespace fs = std::filesystem;

const std::vector<std::string_view>& design_output_extensions() {
  // Compiler: fuse map, listing, documentation, absolute and simulation files, the macro
  // expansion, the PLA and fitter hand-overs, the download and exchange formats.
  // Simulator: listing and waveform. Fitters: placement and report files.
  static const std::vector<std::string_view> table = {
      "jed", "lst", "doc", "abs", "sim", "mx",  "pla", "tt2", "tt3", "hex", "hl",  "pds",
      "edf", "pdf", "pof", "prg", "xnf", "qdf", "so",  "wo",  "plc", "ppn", "fit", "rpt"};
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
    const std::string extension = name.substr(stem.size() + 1);
    if (!is_output_extension(extension)) continue;
    if (!entry.is_regular_file(error)) continue;
    if (fs::remove(entry.path(), error)) deleted.push_back(name);
  }
  return deleted;
}

}  // namespace drom::ide
