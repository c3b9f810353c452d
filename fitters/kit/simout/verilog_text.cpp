// The Verilog view of the post-fit timing model (".vo"): one module with the design's pins as
// ports (buses as vectors) and one instance per model cell. Mode 1 instantiates the cells of
// the simulation library (Shared/verilog/aprim_cells.v) and loads the delays from the SDF
// file; mode 2 gives each gate its delay through the cell's TPD parameter and appends a
// module per register and driver kind the model uses, built on the library's primitives,
// with fixed specify-block times.
#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/simout/sim_bus_groups.hpp"
#include "fitters/kit/simout/sim_cell_order.hpp"
#include "fitters/kit/simout/sim_writers.hpp"
#include "fitters/kit/simout/verilog_names.hpp"
#include "fitters/kit/simout/verilog_primitives.hpp"

namespace drom::fitkit {
namespace {

// The module name when the design path gives no stem.
constexpr const char* kFallbackModule = "fitted";

// The local time as the 24-character day, month, date, time and year text, with its newline.
std::string CreatedText(const KitRun& run) { return SimDateText(run, "%a %b %e %H:%M:%S %Y\n"); }

// text as the contents of a Verilog string literal.
std::string StringLiteral(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

class VerilogView {
 public:
  VerilogView(KitRun& run, const Fct& fct, const SimModel& model, int mode, std::string_view design)
      : run_(run),
        model_(model),
        mode_(mode),
        design_(design),
        ports_(SimDesignPorts(run, fct, &model.inout_pins)),
        groups_(SimBusGroups(run, fct, &model.inout_pins)) {
    const std::optional<std::string> stem = StrFileStem(fct.name ? fct.name->c_str() : nullptr);
    stem_ = stem && !stem->empty() ? *stem : kFallbackModule;
  }

  std::string Text() {
    std::string text = HeaderText();
    for (const SimPort& entry : model_.assignments)
      text += "BUF BUF_" + std::to_string(BufferNumber()) + " (" + Name(entry.name) + ", " +
              Name(entry.signal) + ");\n";
    // The register and driver kinds met, first cell of each, in the order of their kinds.
    std::array<const SimCell*, 5> used{};
    constexpr std::array<int, 5> kKinds = {kSimTReg, kSimDReg, kSimLatch, kSimTri, kSimBibuf};
    for (const SimMacrocell& record : model_.macrocells)
      SimForEachCell(record, [&](const SimCell& cell) {
        text += CellText(cell);
        for (std::size_t k = 0; k < kKinds.size(); ++k)
          if (cell.kind == kKinds[k] && used[k] == nullptr) used[k] = &cell;
      });
    text += "\nendmodule\n\n";
    if (mode_ == 2)
      for (const SimCell* cell : used)
        if (cell != nullptr) text += VerilogPrimitiveModuleText(*cell, PrimitiveModuleName(cell->type));
    return text;
  }

 private:
  std::string Name(const std::string& signal) const {
    int number = 0;
    if (const SimBusGroup* group = SimBusGroupOf(groups_, signal, number))
      return VerilogIdentifier(group->prefix) + "[" + std::to_string(number) + "]";
    return VerilogIdentifier(signal);
  }

  // A cell port's connection. The constants are written as literals: iverilog merges ports
  // of one instance that share a net (AR and AS both on gnd), and then cannot annotate the
  // timing path of the second one from the SDF file.
  // A port without signal is left unconnected.
  std::string PortSignal(const std::string& signal) const {
    if (signal.empty()) return "";
    if (signal == model_.gnd) return "1'b0";
    if (signal == model_.vcc) return "1'b1";
    return Name(signal);
  }

  bool Grouped(const std::string& name) const {
    int number = 0;
    return SimBusGroupOf(groups_, name, number) != nullptr;
  }

  // The next instance number of an assignment's buffer whose name is none of the design's.
  int BufferNumber() {
    for (;;) {
      const int number = run_.sim_counters.instance++;
      if (model_.design_names.count("buf_" + std::to_string(number)) == 0) return number;
    }
  }

  // The module of a register or driver kind in mode 2: the type name and the design's stem.
  std::string PrimitiveModuleName(const std::string& type) const {
    return VerilogIdentifier(type + "_" + stem_);
  }

  std::string HeaderText() const {
    std::string text = "// QZV71xx verilog timing model\n// Quarn QZV71xx Fitter Version " +
                       run_.host->RunSettings().fitter_version + " created on " + CreatedText(run_) +
                       "\n\n`timescale 1ns / 1ns\n\n";
    // The port list: buses first, then scalar inputs, then scalar outputs and inouts.
    std::vector<std::string> names;
    for (const SimBusGroup& group : groups_) names.push_back(VerilogIdentifier(group.prefix));
    for (const bool inputs : {true, false})
      for (const SimDesignPort& port : ports_)
        if ((port.mode == SimPortMode::In) == inputs && !Grouped(port.name))
          names.push_back(VerilogIdentifier(port.name));
    text += "module " + VerilogIdentifier(stem_) + "(\n";
    for (std::size_t i = 0; i < names.size(); ++i)
      text += "      " + names[i] + (i + 1 < names.size() ? ",\n" : "");
    text += ");\n\n";
    text += DeclarationsText();
    // The back-annotation is for simulators: synthesis tools, which define SYNTHESIS, read
    // the netlist without it.
    if (mode_ == 1)
      text += "parameter SDFFILE = \"" + StringLiteral(std::string(design_) + ".sdo") +
              "\";\n`ifndef SYNTHESIS\ninitial $sdf_annotate(SDFFILE);\n`endif\n\n";
    return text + WiresText();
  }

  std::string DeclarationsText() const {
    static constexpr std::array<const char*, 3> kWords = {"input", "output", "inout"};
    auto word = [](SimPortMode mode) { return kWords[static_cast<int>(mode)]; };
    std::string text;
    for (const SimBusGroup& group : groups_)
      text += std::string(word(group.mode)) + " [" + std::to_string(group.last()) + ":" +
              std::to_string(group.first) + "] " + VerilogIdentifier(group.prefix) + ";\n";
    // Scalars: inputs, then bidirectional pins (declared inout only), then outputs.
    for (const SimPortMode mode : {SimPortMode::In, SimPortMode::InOut, SimPortMode::Out})
      for (const SimDesignPort& port : ports_)
        if (port.mode == mode && !Grouped(port.name))
          text += std::string(word(mode)) + " " + VerilogIdentifier(port.name) + ";\n";
    return text + "supply0 " + VerilogIdentifier(model_.gnd) + ";\nsupply1 " + VerilogIdentifier(model_.vcc) +
           ";\n\n";
  }

  // The internal nets: the model's declared signals that are no ports (each once), then its
  // generated ones; nothing when there are none.
  std::string WiresText() const {
    std::set<std::string> taken = {model_.gnd, model_.vcc};
    for (const SimDesignPort& port : ports_) taken.insert(port.name);
    std::vector<std::string> names;
    for (const std::string& name : model_.declared)
      if (taken.insert(name).second) names.push_back(VerilogIdentifier(name));
    for (const std::string& name : SimGeneratedSignals(model_)) names.push_back(name);
    if (names.empty()) return "";
    std::string text = "\nwire\n     ";
    for (std::size_t i = 0; i < names.size(); ++i) text += names[i] + (i + 1 < names.size() ? ", " : ";\n\n");
    return text;
  }

  std::string CellText(const SimCell& cell) const {
    const std::string instance = SimInstanceName(cell);
    std::string text;
    if (SimIsRegister(cell.kind) || SimIsDriver(cell.kind)) {
      // Connected by port name, in upper case as the cells name their ports.
      text = (mode_ == 2 ? PrimitiveModuleName(cell.type) : cell.type) + " " + instance + " (";
      for (int pos = 1; pos <= cell.ports.count(); ++pos) {
        std::string port = cell.ports.at(pos).name;
        StrUpper(port);
        text += (pos > 1 ? ", ." : ".") + port + "(" + PortSignal(cell.ports.at(pos).signal) + ")";
      }
      return text + ");\n";
    }
    // Gates by position: the output, then the inputs.
    text = cell.type + " " + instance + " (";
    for (int pos = 1; pos <= cell.ports.count(); ++pos)
      text += (pos > 1 ? ", " : "") + PortSignal(cell.ports.at(pos).signal);
    text += ");\n";
    const int delay = cell.ports.count() >= 2 ? cell.ports.at(cell.ports.count()).delay : 0;
    if (mode_ == 2 && delay != 0) text += "defparam " + instance + ".TPD = " + std::to_string(delay) + ";\n";
    return text;
  }

  KitRun& run_;
  const SimModel& model_;
  int mode_;
  std::string_view design_;
  List<SimDesignPort> ports_;
  List<SimBusGroup> groups_;
  std::string stem_;
};

}  // namespace

std::string SimVerilogText(KitRun& run, const Fct& fct, const SimModel& model, int mode,
                           std::string_view design) {
  return VerilogView(run, fct, model, mode, design).Text();
}

}  // namespace drom::fitkit
