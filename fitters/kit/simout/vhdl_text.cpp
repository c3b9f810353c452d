// The VHDL view of the post-fit timing model (".vho"): an entity with the design's pins as
// ports (buses as vectors) and an architecture named after the device package that has one
// statement per model cell. Mode 1 instantiates the cells of the simulation library
// qrnl_vtl (delays come from the SDF file); mode 2 writes the delays into the model: gates
// as timed signal assignments, registers and drivers as components with timing generics
// bound to the library cells.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/simout/sim_bus_groups.hpp"
#include "fitters/kit/simout/sim_cell_order.hpp"
#include "fitters/kit/simout/sim_writers.hpp"
#include "fitters/kit/simout/vhdl_names.hpp"
#include "fitters/kit/simout/vhdl_primitives.hpp"

namespace drom::fitkit {
namespace {

// The name of a unit whose name the design does not give (no stem, no package code).
constexpr const char* kFallbackEntity = "design";
constexpr const char* kFallbackArchitecture = "fitted";

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

const char* ModeWord(SimPortMode mode) {
  return mode == SimPortMode::In ? "in" : mode == SimPortMode::Out ? "out" : "inout";
}

// The names the text uses for std_logic and std_logic_vector.
struct LogicTypes {
  std::string logic = "std_logic";
  std::string vector = "std_logic_vector";
};

std::string PortsText(const List<SimDesignPort>& ports, const List<SimBusGroup>& groups,
                      const LogicTypes& types) {
  std::vector<std::string> lines;
  auto grouped = [&](const std::string& name) {
    int number = 0;
    return SimBusGroupOf(groups, name, number) != nullptr;
  };
  for (const SimDesignPort& port : ports)
    if (port.mode == SimPortMode::In && !grouped(port.name))
      lines.push_back("      " + VhdlIdentifier(port.name) + " : in " + types.logic);
  for (const bool inputs : {true, false}) {
    for (const SimBusGroup& group : groups) {
      if ((group.mode == SimPortMode::In) != inputs) continue;
      const std::string range = group.descending
                                    ? std::to_string(group.last()) + " downto " + std::to_string(group.first)
                                    : std::to_string(group.first) + " to " + std::to_string(group.last());
      lines.push_back("      " + VhdlIdentifier(group.prefix) + " : " + ModeWord(group.mode) + " " +
                      types.vector + " (" + range + ")");
    }
  }
  for (const SimDesignPort& port : ports)
    if (port.mode != SimPortMode::In && !grouped(port.name))
      lines.push_back("      " + VhdlIdentifier(port.name) + " : " + ModeWord(port.mode) + " " + types.logic);
  if (lines.empty()) return "";
  std::string text = "    PORT (\n";
  for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? ";\n" : ");\n");
  return text;
}

// The internal signals: the model's declared signals that are no ports (each once), then its
// generated ones.
std::string SignalsText(const SimModel& model, const List<SimDesignPort>& ports, const LogicTypes& types) {
  std::set<std::string> taken = {Lower(model.gnd), Lower(model.vcc)};
  for (const SimDesignPort& port : ports) taken.insert(Lower(port.name));
  std::vector<std::string> names;
  for (const std::string& name : model.declared)
    if (taken.insert(Lower(name)).second) names.push_back(VhdlIdentifier(name));
  for (const std::string& name : SimGeneratedSignals(model)) names.push_back(name);
  if (names.empty()) return "";
  std::string text = "SIGNAL ";
  for (std::size_t i = 0; i < names.size(); ++i)
    text += names[i] + (i + 1 < names.size() ? ", " : " : " + types.logic + ";\n");
  return text;
}

class VhdlView {
 public:
  VhdlView(KitRun& run, const Fct& fct, const SimModel& model, int mode)
      : run_(run), fct_(fct), model_(model), mode_(mode), groups_(SimBusGroups(run, fct, &model.inout_pins)) {
    const std::optional<std::string> stem = StrFileStem(fct.name ? fct.name->c_str() : nullptr);
    stem_ = stem && !stem->empty() ? *stem : kFallbackEntity;
    const std::optional<std::string> package = run.host->DevPackageCode();
    architecture_ = VhdlIdentifier(package && !package->empty() ? *package : kFallbackArchitecture);
    // The design's names in the unit: a name of the model's own text that is one of them is
    // written in full, or (a component of mode 2) chosen anew.
    design_ = model.design_names;
    design_.insert(Lower(stem_));
    for (const SimDesignPort& port : SimDesignPorts(run, fct, &model.inout_pins))
      design_.insert(Lower(port.name));
    for (const SimBusGroup& group : groups_) design_.insert(Lower(group.prefix));
    for (const std::string& name : model.declared) design_.insert(Lower(name));
    types_.logic = Own("std_logic", "ieee.std_logic_1164.");
    types_.vector = Own("std_logic_vector", "ieee.std_logic_1164.");
    ns_ = Own("ns", "std.standard.");
    ps_ = Own("ps", "std.standard.");
  }

  std::string Text() {
    const List<SimDesignPort> ports = SimDesignPorts(run_, fct_, &model_.inout_pins);
    const std::string entity = VhdlIdentifier(stem_);
    std::string text =
        "LIBRARY IEEE;\nUSE IEEE.std_logic_1164.all;\n\nLIBRARY qrnl_vtl;\nUSE qrnl_vtl.VCOMPONENTS.all;\n";
    text += "\nENTITY " + entity + " IS\n" + PortsText(ports, groups_, types_) + "END " + entity + ";\n";
    text += "\nARCHITECTURE " + architecture_ + "  OF " + entity + " IS\n";
    text += "\nSIGNAL " + VhdlIdentifier(model_.gnd) + " : " + types_.logic + ";\nSIGNAL " +
            VhdlIdentifier(model_.vcc) + " : " + types_.logic + ";\n" + SignalsText(model_, ports, types_);
    const std::vector<int> kinds = UsedPrimitiveKinds();
    for (const int kind : kinds) {
      components_[kind] = ComponentName(kind);
      text += VhdlComponentText(kind, components_[kind],
                                {types_.logic, Own("TIME", "std.standard."), Own("STRING", "std.standard.")});
    }
    text +=
        "\nBEGIN\n" + VhdlIdentifier(model_.gnd) + " <= '0';\n" + VhdlIdentifier(model_.vcc) + " <= '1';\n";
    for (const SimPort& entry : model_.assignments)
      text += VhdlName(entry.name, groups_) + " <= " + VhdlName(entry.signal, groups_) + ";\n";
    if (mode_ == 2) text += InputCheckText();
    for (const SimMacrocell& record : model_.macrocells)
      SimForEachCell(record, [&](const SimCell& cell) { text += CellText(cell); });
    text += "\nEND " + architecture_ + ";\n";
    return text;
  }

 private:
  // Mode 2: the register and driver kinds the model uses, in the order of their kind codes.
  std::vector<int> UsedPrimitiveKinds() const {
    std::set<int> kinds;
    if (mode_ != 2) return {};
    for (const SimMacrocell& record : model_.macrocells)
      SimForEachCell(record, [&](const SimCell& cell) {
        if (SimIsRegister(cell.kind) || SimIsDriver(cell.kind)) kinds.insert(cell.kind);
      });
    return {kinds.begin(), kinds.end()};
  }

  // Warnings on unknown values of the design's inputs (mode 2): one assertion per input.
  std::string InputCheckText() const {
    std::vector<std::string> inputs;
    for (const VarPtr& var : fct_.In)
      if (AliasFind(var->name, fct_.Wiring.get()) == 0) inputs.push_back(VhdlName(var->name, groups_));
    if (inputs.empty()) return "";
    std::string text = "\nPROCESS(";
    for (std::size_t i = 0; i < inputs.size(); ++i) text += (i > 0 ? ", " : "") + inputs[i];
    text += ")\nBEGIN\n";
    for (const std::string& input : inputs) {
      std::string quoted;  // the name inside a string literal, its quotes doubled
      for (const char c : input) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      text += "    ASSERT " + input + " /= 'X' OR " + Own("Now", "std.standard.") + " = 0 " + ns_ +
              "\n        REPORT \"Unknown value on " + quoted + "\"\n        SEVERITY " +
              Own("Warning", "std.standard.") + ";\n";
    }
    return text + "END PROCESS;\n\n";
  }

  // A signal as a port reads it: a name that an assignment drives is read at its source
  // (the name may be an output port, which the model must not read).
  std::string Source(const std::string& signal) const {
    for (const SimPort& entry : model_.assignments)
      if (StrEqual(entry.name.c_str(), signal.c_str()) != 0) return VhdlName(entry.signal, groups_);
    return VhdlName(signal, groups_);
  }

  std::string PortSignal(const SimPort& port) const {
    const bool read = port.direction == kSimPortInput;
    return read || mode_ == 1 ? Source(port.signal) : VhdlName(port.signal, groups_);
  }

  std::string PortMapText(const SimCell& cell) const {
    std::string text = "    PORT MAP (";
    for (int pos = 1; pos <= cell.ports.count(); ++pos) {
      const SimPort& port = cell.ports.at(pos);
      text += (pos > 1 ? ", " : "") + port.name + " => " + PortSignal(port);
    }
    return text + ");\n";
  }

  std::string CellText(const SimCell& cell) {
    const std::string label = SimInstanceName(cell);
    // A library cell whose name the design has is named in full.
    if (mode_ == 1) return label + ": " + Own(cell.type, "qrnl_vtl.VCOMPONENTS.") + "\n" + PortMapText(cell);
    if (SimIsRegister(cell.kind) || SimIsDriver(cell.kind)) {
      const int hold = run_.host->DevHoldTime();
      const std::string t = std::to_string(hold);
      const std::string ns = " " + ns_, ps = " " + ps_;
      const std::string generics =
          SimIsDriver(cell.kind)
              ? "    GENERIC MAP (ttri => " + t + ns + ", ttxz => " + t + ns + ", ttzx => " + t + ns + ")\n"
              : "    GENERIC MAP (data_pin => \"q0_aD\", treg => " + t + ps + ", trsu => " + t + ns +
                    ", trh => " + t + ps + ", trpr => " + t + ns + ", trcl => " + t + ns + ")\n";
      return label + ": " + components_[cell.kind] + "\n" + generics + PortMapText(cell);
    }
    if (cell.ports.empty()) return "";
    std::string text = label + ": " + VhdlName(cell.ports.at(1).signal, groups_) + " <= ";
    if (cell.kind == kSimInv) text += "TRANSPORT NOT ";
    if (cell.kind == kSimAnd || cell.kind == kSimBuf) text += "TRANSPORT ";
    const std::string word = SimCellTypeName(cell, false);
    for (int pos = 2; pos <= cell.ports.count(); ++pos)
      text += (pos > 2 ? word + " " : "") + Source(cell.ports.at(pos).signal) + " ";
    const int delay = cell.ports.count() >= 2 ? cell.ports.at(cell.ports.count()).delay : 0;
    return text + (delay != 0 ? "AFTER " + std::to_string(delay) + " " + ns_ + ";\n" : ";\n");
  }

  // A name of the model's own text: as it is, or after prefix when the design has it.
  std::string Own(const std::string& name, const char* prefix) const {
    return design_.count(Lower(name)) != 0 ? prefix + name : name;
  }

  // The component of a register or driver kind in mode 2, under a name the design does not
  // have (the instance labels are none of the design's names either).
  std::string ComponentName(int kind) const {
    const std::string base = VhdlPrimitiveName(kind, stem_);
    if (base.front() == '\\' || design_.count(Lower(base)) == 0) return base;
    for (int n = 1;; ++n) {
      const std::string name = base + "_cell" + (n > 1 ? std::to_string(n) : "");
      if (design_.count(Lower(name)) == 0) return name;
    }
  }

  KitRun& run_;
  const Fct& fct_;
  const SimModel& model_;
  int mode_;
  List<SimBusGroup> groups_;
  std::string stem_;
  std::string architecture_;
  std::set<std::string> design_;  // lower case
  LogicTypes types_;
  std::string ns_, ps_;
  std::map<int, std::string> components_;  // mode 2: the component name of each kind used
};

}  // namespace

std::string SimVhdlText(KitRun& run, const Fct& fct, const SimModel& model, int mode) {
  return VhdlView(run, fct, model, mode).Text();
}

}  // namespace drom::fitkit
