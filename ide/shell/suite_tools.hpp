#pragma once
// The suite's three companion tools as the IDE lays them out: the IDE takes the top-left
// quarter of the screen, the waveform editor the top-right, the state-machine tool the
// bottom-right and the schematic tool the bottom-left. Each tool is told its quarter by a
// "Tile" command on its topic of the command channel when it runs, or finds it written in
// its own settings when the IDE starts it. The texts here are pure functions, so the
// numbers a tool receives can be checked without a screen.
#include <array>
#include <string>

namespace drom::ide {

struct SuiteTool {
  const char* name;        // settings key name and the title it runs under
  int standard_row;        // its row of the standard utilities
  const char* program;     // below the installation root
  const char* topic;       // its topic on the command channel while tiling
  const char* design_ext;  // the design file that is tested for existence
  const char* open_ext;    // the extension of the file the "Open" command names
};

// Wavoria, Stavex, Schematic, in the order the tiling treats them.
const std::array<SuiteTool, 3>& suite_tools();
// The tool of that name, nullptr for any other name.
const SuiteTool* find_suite_tool(const std::string& name);

// A number as the BASIC Str() writes it: a leading blank for a value that is not
// negative, the digits without trailing zeros or a decimal point for a whole value
// (7680 -> " 7680", 7687.5 -> " 7687.5", -3 -> "-3").
std::string basic_str(double value);

// The place of a tool in twips, given half the screen's width and height.
struct ToolQuarter {
  double top, left, width, height;
};
ToolQuarter tool_quarter(const SuiteTool& tool, double half_width, double half_height);

// "Tile" and the four numbers top, left, width, height (for Wavoria "Tile 0" followed by
// the other three, for Schematic the left edge as " 0").
std::string tile_command(const SuiteTool& tool, double half_width, double half_height);

// "Open " and the design base with the tool's upper-case extension.
std::string open_command(const SuiteTool& tool, const std::string& design_base);

}  // namespace drom::ide
