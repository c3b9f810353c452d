/*
 * Holds the table of companion tools and turns half the screen's width and height into a tool's
 * quarter and command texts. tool_quarter and tile_command each choose by name and treat any name
 * but Wavoria and Stavex as Schematic, so a change to one quarter must be made in both.
 */
#include "ide/shell/suite_tools.hpp"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace drom::ide {

const std::array<SuiteTool, 3>& suite_tools() {
  static const std::array<SuiteTool, 3> tools{{
      {"Wavoria", 5, "wavoria/wavoria", "Wavoria|frmMain", ".si", ".SI"},
      {"Stavex", 3, "stavex/stavex", "Stavex|frmMain", ".STX", ".STX"},
      {"Schematic", 4, "schematic/schematic", "Schematic/PCB|frmMain", ".sch", ".SCH"},
  }};
  return tools;
}

const SuiteTool* find_suite_tool(const std::string& name) {
  for (const SuiteTool& tool : suite_tools()) {
    if (name == tool.name) return &tool;
  }
  return nullptr;
}

std::string basic_str(double value) {
  // Single precision, as the screen halves are kept: seven significant digits at most.
  char buffer[64];
  // The cast rounds to float before printing; from 10000000 on, %.7g switches to an exponent and
  // gives "1e+07".
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(static_cast<float>(value)));
  std::string text = buffer;
  // A tiny negative such as -1e-50 becomes -0 as a float, and must still read " 0".
  if (text == "-0") text = "0";
  return value >= 0 || text == "0" ? " " + text : text;
}

ToolQuarter tool_quarter(const SuiteTool& tool, double w2, double h2) {
  const std::string_view name = tool.name;
  if (name == "Wavoria") return {0, w2, w2, h2};
  if (name == "Stavex") return {h2, w2, w2, h2};
  return {h2, 0, w2, h2};
}

std::string tile_command(const SuiteTool& tool, double w2, double h2) {
  const std::string_view name = tool.name;
  // The blanks come from basic_str: halves 7680 and 5760 give "Tile 0 7680 7680 5760".
  if (name == "Wavoria") return "Tile 0" + basic_str(w2) + basic_str(w2) + basic_str(h2);
  if (name == "Stavex") return "Tile" + basic_str(h2) + basic_str(w2) + basic_str(w2) + basic_str(h2);
  return "Tile" + basic_str(h2) + " 0" + basic_str(w2) + basic_str(h2);
}

std::string open_command(const SuiteTool& tool, const std::string& design_base) {
  return "Open " + design_base + tool.open_ext;
}

}  // namespace drom::ide
