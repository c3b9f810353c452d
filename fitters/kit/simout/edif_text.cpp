// The EDIF view of the post-fit timing model: an EDIF 2 0 0 netlist with one library DESIGNS
// holding a GENERIC cell per cell type of the model, the constant cells VCC and GND, and the
// design cell, whose contents hold one instance per model cell and one net per signal.
//
// A signal is one net, whatever number of ports it joins: its drivers and readers among the
// model's cells, the design's port of that name (a pin that an assignment "pin <= signal"
// ties to a signal joins that signal's net) and, for "vcc" and "gnd", the output of the
// instance PowVCC or PowGND. So every port is in exactly one net. The design cell is named
// after the file stem of the design (a name that is no EDIF identifier is renamed, see
// edif_names.hpp), as are the design's ports, which it declares as the Verilog and VHDL
// views do: INPUT, OUTPUT, or INOUT for a pin whose outside level the logic reads.
#include <ctime>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/simout/edif_names.hpp"
#include "fitters/kit/simout/sim_bus_groups.hpp"
#include "fitters/kit/simout/sim_cell_order.hpp"
#include "fitters/kit/simout/sim_writers.hpp"

namespace drom::fitkit {
namespace {

// The cells of the model in the order of every view.
std::vector<const SimCell*> CellsInOrder(const SimModel& model) {
  std::vector<const SimCell*> cells;
  for (const SimMacrocell& mc : model.macrocells)
    SimForEachCell(mc, [&cells](const SimCell& cell) { cells.push_back(&cell); });
  return cells;
}

// A cell port's direction. The bidirectional driver's PAD is the pin, which it drives and
// which is driven from outside too: INOUT, as the other views declare it.
const char* DirectionWord(const SimCell& cell, const SimPort& port) {
  if (cell.kind == kSimBibuf && port.name == "PAD") return "INOUT";
  switch (port.direction) {
    case kSimPortOutput:
      return "OUTPUT";
    case kSimPortInput:
      return "INPUT";
    default:
      return "INOUT";
  }
}

std::string TimeStamp(KitRun& run) { return SimDateText(run, "%m/%d/%y %H:%M:%S"); }

const char* DirectionWord(SimPortMode mode) {
  switch (mode) {
    case SimPortMode::In:
      return "INPUT";
    case SimPortMode::Out:
      return "OUTPUT";
    default:
      return "INOUT";
  }
}

void CloseDefinition(std::ostringstream& out) { out << "        )\n      )\n    )\n"; }

void ConstantCell(std::ostringstream& out, const char* name) {
  out << "    (cell " << name
      << " (celltype GENERIC)\n      (view netlist (viewtype NETLIST)\n        (interface\n"
      << "          (port Q  (direction OUTPUT))\n";
  CloseDefinition(out);
}

// The nets of the design cell, one per signal: written at the turn of the cell output that
// drives it, or of its first port when no cell drives it (a design input, a constant).
class NetWriter {
 public:
  NetWriter(const SimModel& model, const std::vector<const SimCell*>& cells)
      : cells_(cells), vcc_(EdifNameKey(model.vcc)), gnd_(EdifNameKey(model.gnd)) {
    for (const SimPort& entry : model.assignments) pin_signal_[EdifNameKey(entry.name)] = entry.signal;
  }

  // The design's port (identifier) joins the net of the signal of its name.
  void AddTopPort(const std::string& name, const std::string& identifier) {
    top_ports_[NetOf(name)].push_back(identifier);
  }

  void Write(KitRun& run, std::ostringstream& out) {
    struct Net {
      std::vector<std::string> refs;  // the ports of cells, in model order
      bool driven = false;            // an output of a cell is on it
      bool written = false;
    };
    std::map<std::string, Net> nets;
    for (const SimCell* cell : cells_)
      for (const SimPort& port : cell->ports) {
        Net& net = nets[NetOf(port.signal)];
        net.refs.push_back(PortRef(*cell, port));
        net.driven = net.driven || port.direction != kSimPortInput;
      }
    for (const SimCell* cell : cells_)
      for (const SimPort& port : cell->ports) {
        const std::string key = NetOf(port.signal);
        Net& net = nets[key];
        if (net.written || (net.driven && port.direction == kSimPortInput)) continue;
        net.written = true;
        const std::string first = PortRef(*cell, port);
        out << "\n          (net NET_" << run.sim_counters.net++ << "  (joined\n";
        out << "            " << first << "\n";
        for (const std::string& ref : net.refs)
          if (ref != first) out << "            " << ref << "\n";
        for (const std::string& top : top_ports_[key]) out << "            (portref " << top << ")\n";
        if (key == vcc_) out << "            (portref Q (instanceref PowVCC))\n";
        if (key == gnd_) out << "            (portref Q (instanceref PowGND))\n";
        out << "            )\n          )\n";
      }
  }

 private:
  static std::string PortRef(const SimCell& cell, const SimPort& port) {
    return "(portref " + port.name + " (instanceref " + SimInstanceName(cell) + "))";
  }

  // The net of a signal: a pin tied to a signal by an assignment is that signal's net.
  std::string NetOf(const std::string& signal) const {
    std::string key = EdifNameKey(signal);
    for (std::size_t hops = 0; hops <= pin_signal_.size(); ++hops) {
      auto found = pin_signal_.find(key);
      if (found == pin_signal_.end()) break;
      key = EdifNameKey(found->second);
    }
    return key;
  }

  const std::vector<const SimCell*>& cells_;
  std::string vcc_, gnd_;  // the nets of the constants
  std::map<std::string, std::string> pin_signal_;
  std::map<std::string, std::vector<std::string>> top_ports_;
};

}  // namespace

std::string SimEdifText(KitRun& run, const Fct& fct, const SimModel& model) {
  const std::vector<const SimCell*> cells = CellsInOrder(model);
  std::ostringstream out;

  // Cell types, each defined by its first instance.
  std::vector<const SimCell*> definitions;
  std::set<std::string> defined;
  for (const SimCell* cell : cells)
    if (defined.insert(EdifNameKey(cell->type)).second) definitions.push_back(cell);
  std::vector<std::string> library_names = {"VCC", "GND"};
  for (const SimCell* cell : definitions) library_names.push_back(cell->type);

  const std::string stem = StrFileStem(fct.name ? fct.name->c_str() : "").value_or("");
  const EdifOutName design = EdifNamesOf({stem}, library_names).front();
  // The design's ports as the other views declare them: a pin whose outside level the logic
  // reads (a bidirectional pad, a pin read back behind its enable) is INOUT, and a name that
  // is an input and an output is that one port.
  const List<SimDesignPort> design_ports = SimDesignPorts(run, fct, &model.inout_pins);
  std::vector<std::string> port_texts;
  for (const SimDesignPort& port : design_ports) port_texts.push_back(port.name);
  const std::vector<EdifOutName> ports = EdifNamesOf(port_texts, {});

  out << "(edif " << design.NameDef() << "\n  (edifversion 2 0 0)\n  (ediflevel 0)\n"
      << "  (keywordmap (keywordlevel 0))\n";
  out << "(status \n (written \n  (timeStamp\"" << TimeStamp(run) << "\")\n  (program \"QUARN FITTER\"\n"
      << "  (version \"Version 1.5\"))\n ) \n) \n";
  out << "  ( Library DESIGNS\n    ( ediflevel 0)\n    (technology (numberdefinition))\n";

  for (const SimCell* cell : definitions) {
    out << "    (cell " << cell->type << " (celltype GENERIC)\n      (view netlist (viewtype NETLIST)\n"
        << "        (interface\n";
    for (const SimPort& port : cell->ports)
      out << "          (port " << port.name << "  (direction " << DirectionWord(*cell, port) << "))\n";
    CloseDefinition(out);
  }
  ConstantCell(out, "VCC");
  ConstantCell(out, "GND");

  out << "    (cell " << design.NameDef() << "  (celltype GENERIC)\n      (view netlist (viewtype NETLIST)\n"
      << "        (interface\n";
  for (std::size_t i = 0; i < ports.size(); ++i)
    out << "          (port " << ports[i].NameDef() << "  (direction "
        << DirectionWord(design_ports.at(static_cast<int>(i) + 1).mode) << "))\n";
  out << "        )\n        (contents\n";
  for (const SimCell* cell : cells)
    out << "          (instance " << SimInstanceName(*cell) << " (viewref netlist (cellref " << cell->type
        << " (libraryref DESIGNS))))\n";
  out << "          (instance PowVCC (viewref netlist (cellref VCC (libraryref DESIGNS))))\n"
      << "          (instance PowGND (viewref netlist (cellref GND (libraryref DESIGNS))))\n";

  NetWriter nets(model, cells);
  for (const EdifOutName& port : ports) nets.AddTopPort(port.text, port.identifier);
  nets.Write(run, out);

  out << "        )\n      )\n    )\n  )\n  (comment \"Reference To The Cell Of Highest Level\")\n"
      << "(design PCB (cellref " << design.identifier << " (libraryref DESIGNS)))\n)\n";
  return out.str();
}

}  // namespace drom::fitkit
