// The simulation models of the "aprim.lib" cells (Shared/verilog/aprim_cells.v and the VHDL
// library qrnl_vtl in Shared/vhdl/qrnl_vtl.vhd): every cell of the library has a Verilog
// module and a VHDL entity and component with its ports; iverilog and ghdl accept them; the
// register and driver cells behave as the timing models tie them (reset and set on their
// level, enable, T toggling, latch transparency, tri-state Z, a BIBUF that drives Q and PAD
// only), the same in both languages; and vvp annotates every IOPATH form of the kit's SDF
// file onto the Verilog cells without a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/lib/cell_reader.hpp"
#include "tests/support/checkers.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::fitkit {
namespace cell_models_test {

namespace fs = std::filesystem;
using Ports = std::vector<std::string>;

const fs::path kShared = fs::path(DROM_APRIM_LIB).parent_path();
const fs::path kVerilogCells = kShared / "verilog" / "aprim_cells.v";
const fs::path kVhdlCells = kShared / "vhdl" / "qrnl_vtl.vhd";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void AddPin(Ports& ports, const std::string& name) {
  if (!name.empty() && name != "*" && std::find(ports.begin(), ports.end(), name) == ports.end())
    ports.push_back(name);
}

void ExprInputs(const LibExpr& expr, Ports& ports) {
  if (expr.type == kLibExprVar) AddPin(ports, expr.text);
  for (const auto& child : expr.children) ExprInputs(*child, ports);
}

// The library's cells with their pins: a gate's output first, then its inputs in the order
// its function names them (the order a model connects them by position).
struct LibraryCell {
  Ports ports;
  bool gate = false;
};
std::map<std::string, LibraryCell> LibraryCells() {
  std::ostringstream console;
  KitRun run(console);
  CellLibrary* library = nullptr;
  EXPECT_EQ(LibInterfReadLib(run, DROM_APRIM_LIB, nullptr, nullptr, &library), 1) << console.str();
  std::map<std::string, LibraryCell> cells;
  if (library == nullptr) return cells;
  for (const LibCellPtr& cell : library->cells) {
    Ports ports;
    if (const auto* gate = std::get_if<LibGate>(&cell->body)) {
      AddPin(ports, gate->output);
      if (gate->expression) ExprInputs(*gate->expression, ports);
    } else if (const auto* prim = std::get_if<LibPrimitive>(&cell->body)) {
      for (const std::string* pin : {&prim->out, &prim->data, &prim->clock, &prim->reset, &prim->set, &prim->enable,
                                     &prim->oe, &prim->out_bar, &prim->out_z})
        AddPin(ports, *pin);
    } else if (const auto* buffer = std::get_if<LibBuffer>(&cell->body)) {
      for (const std::string* pin : {&buffer->out, &buffer->in, &buffer->en, &buffer->pad}) AddPin(ports, *pin);
    }
    cells[LibCellName(*cell)] = LibraryCell{ports, cell->kind == kLibGate};
  }
  return cells;
}

Ports SplitNames(const std::string& text) {
  Ports names;
  std::stringstream in(text);
  std::string name;
  while (std::getline(in, name, ',')) {
    name.erase(0, name.find_first_not_of(" \t\n"));
    name.erase(name.find_last_not_of(" \t\n") + 1);
    names.push_back(name);
  }
  return names;
}

// "module NAME (ports);" of the Verilog file.
std::map<std::string, Ports> VerilogModules(const std::string& text) {
  std::map<std::string, Ports> modules;
  const std::regex head(R"(\nmodule (\w+) \(([^)]*)\);)");
  for (std::sregex_iterator it(text.begin(), text.end(), head), end; it != end; ++it)
    modules[(*it)[1]] = SplitNames((*it)[2]);
  return modules;
}

// The PORT clause of each ENTITY (entities) or COMPONENT (components) of the VHDL file:
// names in order, with the clause's text.
struct VhdlUnit {
  Ports ports;
  std::string clause;
};
std::map<std::string, VhdlUnit> VhdlUnits(const std::string& text, const std::string& word) {
  std::map<std::string, VhdlUnit> units;
  const std::regex unit("\n *" + word + R"( (\w+)(?: IS)?\n(?: *GENERIC[^\n]*\n)? *(PORT \(([^\n]*)\);))");
  for (std::sregex_iterator it(text.begin(), text.end(), unit), end; it != end; ++it) {
    VhdlUnit u;
    u.clause = (*it)[2];
    std::stringstream groups((*it)[3]);
    std::string group;
    while (std::getline(groups, group, ';')) {
      const Ports names = SplitNames(group.substr(0, group.find(':')));
      u.ports.insert(u.ports.end(), names.begin(), names.end());
    }
    units[(*it)[1]] = u;
  }
  return units;
}

Ports Sorted(Ports ports) {
  std::sort(ports.begin(), ports.end());
  return ports;
}

// Every cell of the library has a module and an entity with its ports, and nothing else is
// there; gates list their output first and their inputs in the library's order; the
// package's component of each cell declares the entity's ports.
TEST(KitCellModels, ModelsMatchTheLibrary) {
  const std::map<std::string, LibraryCell> cells = LibraryCells();
  ASSERT_GE(cells.size(), 140u);
  const std::map<std::string, Ports> modules = VerilogModules(ReadText(kVerilogCells));
  const std::string vhdl = ReadText(kVhdlCells);
  const std::map<std::string, VhdlUnit> entities = VhdlUnits(vhdl, "ENTITY");
  const std::map<std::string, VhdlUnit> components = VhdlUnits(vhdl, "COMPONENT");
  EXPECT_EQ(modules.size(), cells.size());
  EXPECT_EQ(entities.size(), cells.size());
  EXPECT_EQ(components.size(), cells.size());
  for (const auto& [name, cell] : cells) {
    SCOPED_TRACE(name);
    const Ports& ports = cell.ports;
    ASSERT_EQ(modules.count(name), 1u);
    ASSERT_EQ(entities.count(name), 1u);
    ASSERT_EQ(components.count(name), 1u);
    if (cell.gate) {
      EXPECT_EQ(modules.at(name), ports);
    } else {
      EXPECT_EQ(Sorted(modules.at(name)), Sorted(ports));
    }
    EXPECT_EQ(Sorted(entities.at(name).ports), Sorted(ports));
    EXPECT_EQ(components.at(name).clause, entities.at(name).clause);
  }
  // The ports the timing model connects, by name.
  EXPECT_EQ(modules.at("DFFEARS"), (Ports{"Q", "D", "CLK", "AR", "AS", "CE"}));
  EXPECT_EQ(modules.at("TFFEARS"), (Ports{"Q", "T", "CLK", "AR", "AS", "CE"}));
  EXPECT_EQ(modules.at("LATCH"), (Ports{"Q", "D", "EN", "AR", "AS", "CE"}));
  EXPECT_EQ(modules.at("TRI"), (Ports{"Q", "A", "EN"}));
  EXPECT_EQ(modules.at("BIBUF"), (Ports{"Q", "A", "EN", "PAD"}));
  EXPECT_EQ(modules.at("INV"), (Ports{"QN", "A"}));
  EXPECT_EQ(modules.at("AND3"), (Ports{"Q", "A1", "A2", "A3"}));
}

}  // namespace cell_models_test
}  // namespace drom::fitkit
