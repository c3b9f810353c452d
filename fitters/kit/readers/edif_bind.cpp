// Binding: two walks through the netlist's hierarchy. The first makes the equations of the
// combinational cells and of the wires between ports; the second makes the wiring entries of
// the other library cells. Signals are named by their hierarchy path (instance names, then
// the port), the parts joined without separator; a path whose joined text another path took
// first gets a numbered suffix, so two nets never share a signal.
//
// Nothing of the netlist is left out without failing the binding: a connector to an instance
// or a port that does not exist, a black-box instance, and a signal that nothing drives (an
// output port, a register's input) each end it with their message, so a damaged netlist is
// never read as a smaller design.
#include "fitters/kit/readers/edif_bind.hpp"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/lib/cell_reader.hpp"
#include "fitters/kit/readers/edif_ports.hpp"
#include "fitters/kit/readers/edif_reader.hpp"

namespace drom::fitkit {
namespace {

// Hierarchies deeper than this are refused (a cell that contains itself is caught before).
constexpr int kMaxHierarchyDepth = 256;

struct BindStop {};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

using Path = std::vector<int>;  // instance name numbers from the top

class Binder {
 public:
  Binder(KitRun& run, EdifRoot& root, const CellLibrary& library, Fct& fct)
      : run_(run), root_(root), library_(library), fct_(fct) {}

  int Bind(int& ports) {
    fct_.Wiring = std::make_unique<ExtraWiring>();
    if (root_.libraries.empty() || root_.libraries.at(root_.libraries.count())->cells.empty()) return 0;
    const EdifLibrary& last = *root_.libraries.at(root_.libraries.count());
    const EdifCell& top = *last.cells.at(last.cells.count());
    ports = 0;
    if (top.view) {
      for (const EdifPort& port : top.view->ports) {
        if (!port.properties.empty() && StrEqual(port.properties.at(1).name.c_str(), "PortFromArray") == 1)
          PortFromArray(run_, port.properties.at(1));
        const std::string name = Signal({}, 0, port.name, port.text);
        if (FctVarFromName(fct_, name) == nullptr) {
          NewVar(port.direction == kEdifInput ? fct_.In : fct_.Out, name);
          ++ports;
        }
      }
    }
    try {
      for (int pass = 1; pass <= 2; ++pass) {
        for (const auto& library : root_.libraries) {
          const EdifCell* start = nullptr;
          int with_contents = 0;
          for (const auto& cell : library->cells) {
            if (cell->view && cell->view->contents) {
              start = cell.get();
              ++with_contents;
            }
          }
          if (start == nullptr) continue;
          if (pass == 1 && with_contents > 1) {
            MsgPrint(run_, "Hierarchical Design \n");
            MsgPrint(run_, "Checking " + Name(start->name) + " ... \n");
          }
          stack_.clear();
          Walk(*start, {}, pass);
        }
      }
      CheckDriven();
    } catch (const BindStop&) {
      return 0;
    }
    fct_.nIn = fct_.In.count();
    fct_.nOut = fct_.Out.count();
    fct_.nLocal = fct_.Local.count();
    return 1;
  }

 private:
  const std::string& Name(int id) const { return EdifName(root_, id); }
  int Number(const std::string& text) {
    int found = 0;
    return NameId(root_.names, text, found);
  }

  // The signal of a port of an instance (instance 0: a port of the cell at path).
  // `spelling` names a top port as its cell spells it.
  std::string Signal(const Path& path, int instance, int port, const std::string& spelling = {}) {
    std::string key, text;
    for (const int part : path) {
      key += std::to_string(part) + ".";
      text += Name(part);
    }
    if (instance != 0) {
      key += std::to_string(instance) + ".";
      text += Name(instance);
    }
    key += std::to_string(port);
    text += spelling.empty() ? Name(port) : spelling;
    const auto known = signals_.find(key);
    if (known != signals_.end()) return known->second;
    std::string name = text;
    for (int n = 1; taken_.count(Lower(name)) != 0; ++n) name = text + "_" + std::to_string(n);
    taken_.insert(Lower(name));
    signals_.emplace(key, name);
    return name;
  }

  Var* NewVar(VarList& list, const std::string& name) {
    VarPtr var = VarNew(kVarSimple);
    var->name = name;
    var->id = next_id_++;
    Var* made = var.get();
    list.add(std::move(var));
    return made;
  }
  Var* VarOrLocal(const std::string& name) {
    Var* var = FctVarFromName(fct_, name);
    return var != nullptr ? var : NewVar(fct_.Local, name);
  }
  // target := source, unless target has an equation already.
  void Copy(const std::string& target, const std::string& source) {
    const int target_id = VarOrLocal(target)->id;
    const int source_id = VarOrLocal(source)->id;
    AddEquation(target_id, FctTreeNewVar(source_id));
  }
  void AddEquation(int id, TreePtr tree) {
    if (!defined_.insert(id).second) return;
    SingleFctPtr sf = SingleFctNew();
    sf->Id = id;
    sf->On = std::move(tree);
    fct_.Eqs.add(std::move(sf));
  }

  const EdifCell* FileCell(int cell_ref, int library_ref) const {
    const EdifCell* any = nullptr;
    for (const auto& library : root_.libraries) {
      for (const auto& cell : library->cells) {
        if (cell->name != cell_ref) continue;
        if (library->name == library_ref) return cell.get();
        if (any == nullptr) any = cell.get();
      }
    }
    return any;
  }
  const LibCell* LibraryCell(const EdifInstance& instance) const {
    const EdifCell* file_cell = FileCell(instance.cell_ref, instance.library_ref);
    for (const int id : {instance.cell_ref, file_cell != nullptr ? file_cell->external : 0}) {
      if (id == 0) continue;
      for (const LibCellPtr& cell : library_.cells) {
        if (LibCellNameIs(*cell, Name(id).c_str())) return cell.get();
      }
    }
    return nullptr;
  }
  static int Direction(const EdifCell* cell, int port) {
    if (cell == nullptr || !cell->view) return kEdifNoDirection;
    for (const EdifPort& p : cell->view->ports) {
      if (p.name == port) return p.direction;
    }
    return kEdifNoDirection;
  }

  // Every output (a port of the design, an input pin of a register or buffer) and every
  // local must have an equation: one without is a net that nothing drives.
  void CheckDriven() {
    bool undriven = false;
    for (const VarList* list : {&fct_.Out, &fct_.Local}) {
      for (const VarPtr& var : *list) {
        if (defined_.count(var->id) != 0) continue;
        MsgPrint(run_, "No driver on the net of signal " + var->name + "\n");
        undriven = true;
      }
    }
    if (undriven) throw BindStop{};
  }

  // One level of the walk: the cell at path, its instances, and where each port is joined.
  struct Level {
    const EdifCell* cell;
    Path path;
    std::map<std::pair<int, int>, const EdifNet*> net_of;  // (instance, port) -> net
    std::map<int, const EdifInstance*> instances;
  };

  const EdifNet* NetOf(const Level& level, int instance, int port) const {
    const auto found = level.net_of.find({instance, port});
    return found == level.net_of.end() ? nullptr : found->second;
  }
  int InstanceDirection(const Level& level, int instance, int port) const {
    const auto found = level.instances.find(instance);
    if (found == level.instances.end()) return kEdifNoDirection;
    return Direction(FileCell(found->second->cell_ref, found->second->library_ref), port);
  }

  // The signal that drives the net in the first walk: an INPUT port of the cell, or an
  // OUTPUT port of an instance. Empty when the net has neither.
  std::string Source(const Level& level, const EdifNet& net) {
    for (const EdifConnector& c : net.connectors) {
      if (c.instance == 0 && Direction(level.cell, c.port) == kEdifInput)
        return Signal(level.path, 0, c.port);
      if (c.instance != 0 && InstanceDirection(level, c.instance, c.port) == kEdifOutput)
        return Signal(level.path, c.instance, c.port);
    }
    return {};
  }
  // The source of the second walk: an OUTPUT port of an instance, or any port of the cell.
  std::string WiringSource(const Level& level, const EdifNet& net) {
    for (const EdifConnector& c : net.connectors) {
      if (c.instance == 0) return Signal(level.path, 0, c.port);
      if (InstanceDirection(level, c.instance, c.port) == kEdifOutput)
        return Signal(level.path, c.instance, c.port);
    }
    return {};
  }
  // Each OUTPUT port of the cell on the net becomes a copy of signal.
  void CopyToCellOutputs(const Level& level, const EdifNet* net, const std::string& signal) {
    if (net == nullptr) return;
    for (const EdifConnector& c : net->connectors) {
      if (c.instance == 0 && Direction(level.cell, c.port) == kEdifOutput)
        Copy(Signal(level.path, 0, c.port), signal);
    }
  }

  void Walk(const EdifCell& cell, const Path& path, int pass) {
    if (static_cast<int>(stack_.size()) >= kMaxHierarchyDepth) {
      MsgPrintCode(run_, 0, "the hierarchy is deeper than " + std::to_string(kMaxHierarchyDepth) + " levels");
      throw BindStop{};
    }
    for (const EdifCell* open : stack_) {
      if (open == &cell) {
        MsgPrintCode(run_, 0, "cell " + Name(cell.name) + " instantiates itself");
        throw BindStop{};
      }
    }
    if (!cell.view || !cell.view->contents) return;
    const EdifContents& contents = *cell.view->contents;
    if (!contents.instances.empty() && contents.nets.empty()) throw BindStop{};
    stack_.push_back(&cell);
    Level level{&cell, path, {}, {}};
    for (const EdifInstance& instance : contents.instances) level.instances.emplace(instance.name, &instance);
    for (const EdifNet& net : contents.nets) {
      for (const EdifConnector& c : net.connectors)
        level.net_of.emplace(std::make_pair(c.instance, c.port), &net);
    }
    if (pass == 1) {
      CheckConnectors(level, contents);
      PortWires(level, contents);
    }
    for (const EdifInstance& instance : contents.instances) {
      if (pass == 1) {
        FirstWalkInstance(level, instance);
      } else {
        SecondWalkInstance(level, instance);
      }
    }
    stack_.pop_back();
  }

  // Each connector of the cell's nets names a port of the cell itself or a port of one of
  // its instances: one that the instance's cell declares in the file, and that its library
  // cell has, when it is bound to one.
  void CheckConnectors(const Level& level, const EdifContents& contents) {
    for (const EdifNet& net : contents.nets) {
      for (const EdifConnector& c : net.connectors) {
        if (c.instance == 0) {
          if (!EdifCellHasPort(*level.cell, c.port)) NoPort(c.port, level.cell->name);
          continue;
        }
        const auto found = level.instances.find(c.instance);
        if (found == level.instances.end()) {
          MsgPrint(run_, "Instance " + Name(c.instance) + " in cell " + Name(level.cell->name) +
                             " does not exist\n");
          throw BindStop{};
        }
        const EdifInstance& instance = *found->second;
        const EdifCell* file_cell = FileCell(instance.cell_ref, instance.library_ref);
        if (file_cell != nullptr && file_cell->view && !EdifCellHasPort(*file_cell, c.port))
          NoPort(c.port, instance.cell_ref);
        const LibCell* lib = LibraryCell(instance);
        if (lib != nullptr && !LibCellHasPin(*lib, Name(c.port))) NoPort(c.port, instance.cell_ref);
      }
    }
  }
  [[noreturn]] void NoPort(int port, int cell) {
    MsgPrint(run_, "Port " + Name(port) + " in cell " + Name(cell) + " does not exist\n");
    throw BindStop{};
  }

  void PortWires(const Level& level, const EdifContents& contents) {
    for (const EdifNet& net : contents.nets) {
      int input = 0, inputs = 0;
      for (const EdifConnector& c : net.connectors) {
        if (c.instance == 0 && Direction(level.cell, c.port) == kEdifInput) {
          input = c.port;
          ++inputs;
        }
      }
      if (inputs >= 2) {
        MsgPrint(run_, "EDIF Netlist Error: \n");
        MsgPrint(run_, "Multiple sources on Net (" + Name(net.name) + ") of Cell (" + Name(level.cell->name) +
                           ") \n");
        throw BindStop{};
      }
      if (inputs == 1) CopyToCellOutputs(level, &net, Signal(level.path, 0, input));
    }
  }

  void FirstWalkInstance(const Level& level, const EdifInstance& instance) {
    const LibCell* lib = LibraryCell(instance);
    const EdifCell* file_cell = FileCell(instance.cell_ref, instance.library_ref);
    if (lib != nullptr && lib->kind == kLibGate) {
      GateEquation(level, instance, std::get<LibGate>(lib->body), file_cell);
    } else if (lib != nullptr && lib->kind == kLibUgate) {
      // A black box has no function to bind: leaving it out would lose what it drives.
      MsgPrint(run_, "\aNot implemented!!!\n");
      throw BindStop{};
    } else if (lib != nullptr) {
      // Registers, latches, tri-states and buffers are the second walk's.
    } else if (file_cell != nullptr && file_cell->view && file_cell->view->contents) {
      Expand(level, instance, *file_cell, 1);
    } else {
      UnknownCell(instance, file_cell);
    }
  }

  // A cell that is neither in the library nor defined by the netlist: named as the netlist's
  // writer spelled it (a rename's text, not the identifier it stands for), with its instance.
  [[noreturn]] void UnknownCell(const EdifInstance& instance, const EdifCell* file_cell) {
    const int cell =
        file_cell != nullptr && file_cell->external != 0 ? file_cell->external : instance.cell_ref;
    const int name = instance.external != 0 ? instance.external : instance.name;
    const std::string& library = library_.name;
    const std::size_t slash = library.find_last_of('/');
    MsgPrint(run_, "Unknown cell : " + Name(cell) + " (instance " + Name(name) +
                       "), not in the cell library " +
                       (slash == std::string::npos ? library : library.substr(slash + 1)) + "\n");
    throw BindStop{};
  }

  // The pin names of a library function in order of first appearance.
  static void Pins(const FctTree* tree, std::vector<std::string>& pins) {
    if (tree == nullptr) return;
    if (tree->selector == kVarLeaf && tree->var) {
      for (const std::string& p : pins) {
        if (StrEqual(p.c_str(), tree->var->name.c_str()) == 1) return;
      }
      pins.push_back(tree->var->name);
    }
    for (const TreePtr& son : tree->sons) Pins(son.get(), pins);
  }
  // The library function with each pin leaf replaced by a leaf of its signal.
  TreePtr Instantiate(const FctTree* tree, const std::map<std::string, int>& ids) {
    if (tree->selector == kVarLeaf && tree->var) return FctTreeNewVar(ids.at(Lower(tree->var->name)));
    if (tree->selector == kConst) return FctTreeNewConst(tree->value);
    auto node = FctTreeNew();
    node->selector = tree->selector;
    node->value = tree->value;
    for (const TreePtr& son : tree->sons) node->sons.add(Instantiate(son.get(), ids));
    return node;
  }

  void GateEquation(const Level& level, const EdifInstance& instance, const LibGate& gate,
                    const EdifCell* file_cell) {
    const int out_port = Number(gate.output);
    const EdifNet* out_net = NetOf(level, instance.name, out_port);
    if (out_net == nullptr) return;
    std::vector<std::string> pins;
    Pins(gate.function.get(), pins);
    std::map<std::string, int> ids;
    for (const std::string& pin : pins) {
      const int port = Number(pin);
      if (file_cell != nullptr && Direction(file_cell, port) == kEdifNoDirection) {
        MsgPrint(run_, "IO PINs reference  not correct in  cell (" + Name(instance.cell_ref) + ") \n");
        throw BindStop{};
      }
      const EdifNet* net = NetOf(level, instance.name, port);
      const std::string source = net != nullptr ? Source(level, *net) : std::string();
      if (source.empty()) {
        MsgPrint(run_, " ## ERROR EDIF NETLIST in [Cell (" + Name(level.cell->name) + ")-> Instance (" +
                           Name(instance.name) + ")-> LibRef (" + Name(instance.cell_ref) + ")] :\n");
        MsgPrint(run_, "\t-- Number of connectors does not match the declaration in " +
                           Name(instance.cell_ref) + "\n");
        throw BindStop{};
      }
      ids[Lower(pin)] = VarOrLocal(source)->id;
    }
    const std::string out = Signal(level.path, instance.name, out_port);
    AddEquation(VarOrLocal(out)->id, Instantiate(gate.function.get(), ids));
    CopyToCellOutputs(level, out_net, out);
  }

  std::string Prefix(const Path& path) const {
    std::string text;
    for (const int part : path) text += Name(part);
    return text;
  }

  void Expand(const Level& level, const EdifInstance& instance, const EdifCell& cell, int pass) {
    Path inner = level.path;
    inner.push_back(instance.name);
    if (pass == 1) {
      bool missing = false;
      for (const EdifPort& port : cell.view->ports) {
        const EdifNet* net = NetOf(level, instance.name, port.name);
        if (port.direction == kEdifInput) {
          const std::string source = net != nullptr ? Source(level, *net) : std::string();
          if (source.empty()) {
            MsgPrint(run_, "Connector " + Name(port.name) + " of instance " + Name(cell.name) +
                               " is not connected to cell " + Prefix(level.path) + "\n");
            missing = true;
            continue;
          }
          Copy(Signal(level.path, instance.name, port.name), source);
        } else if (port.direction == kEdifOutput) {
          CopyToCellOutputs(level, net, Signal(level.path, instance.name, port.name));
        }
      }
      if (missing) throw BindStop{};
      MsgPrint(run_, "Checking " + Name(cell.name) + " ... \n");
    }
    Walk(cell, inner, pass);
  }

  void SecondWalkInstance(const Level& level, const EdifInstance& instance) {
    const LibCell* lib = LibraryCell(instance);
    const EdifCell* file_cell = FileCell(instance.cell_ref, instance.library_ref);
    if (lib == nullptr) {
      if (file_cell != nullptr && file_cell->view && file_cell->view->contents) {
        Expand(level, instance, *file_cell, 2);
      } else {
        MsgPrint(run_, "Gate " + Name(instance.cell_ref) + " not found in Library\n");
      }
      return;
    }
    if (lib->kind == kLibGate) return;
    if (lib->kind == kLibUgate) {
      MsgPrint(run_, "An Unknown Gate find\n");
      return;
    }
    WiringEntryOf(level, instance, *lib);
  }

  // An input pin's signal: an output variable that copies the net's source.
  std::string InputPin(const Level& level, const EdifInstance& instance, int port, const EdifNet& net) {
    const std::string signal = Signal(level.path, instance.name, port);
    Var* var = FctVarFromName(fct_, signal);
    if (var == nullptr) {
      var = NewVar(fct_.Out, signal);
    } else if (VarFromNameInList(&fct_.Local, signal) != nullptr) {
      VarListMove(var->id, fct_.Local, fct_.Out);
    }
    const std::string source = WiringSource(level, net);
    if (!source.empty() && StrEqual(source.c_str(), signal.c_str()) != 1) Copy(signal, source);
    return signal;
  }
  // An output pin's signal: an input variable; the net's sinks without equation copy it.
  std::string OutputPin(const Level& level, const EdifInstance& instance, int port, const EdifNet& net) {
    const std::string signal = Signal(level.path, instance.name, port);
    Var* var = FctVarFromName(fct_, signal);
    if (var == nullptr) {
      var = NewVar(fct_.In, signal);
    } else if (VarFromNameInList(&fct_.Local, signal) != nullptr) {
      VarListMove(var->id, fct_.Local, fct_.In);
    }
    for (const EdifConnector& c : net.connectors) {
      std::string sink;
      if (c.instance == 0 && Direction(level.cell, c.port) != kEdifInput) {
        sink = Signal(level.path, 0, c.port);
      } else if (c.instance != 0 && c.instance != instance.name &&
                 InstanceDirection(level, c.instance, c.port) == kEdifInput) {
        const LibCell* other = LibraryCell(*level.instances.at(c.instance));
        if (other == nullptr || other->kind == kLibGate) continue;
        sink = Signal(level.path, c.instance, c.port);
      }
      if (sink.empty()) continue;
      Var* sink_var = FctVarFromName(fct_, sink);
      if (sink_var == nullptr) sink_var = NewVar(fct_.Out, sink);
      if (sink_var->id != var->id && defined_.count(sink_var->id) == 0) Copy(sink, signal);
    }
    return signal;
  }

  void WiringEntryOf(const Level& level, const EdifInstance& instance, const LibCell& lib) {
    auto entry = std::make_unique<WiringEntry>();
    entry->kind = lib.kind == kLibBuf ? BUF_GATE : lib.kind;
    const std::string cell_name = LibCellName(lib);
    const std::string instance_name = Prefix(level.path) + Name(instance.name);
    const auto* primitive = std::get_if<LibPrimitive>(&lib.body);
    const auto* buffer = std::get_if<LibBuffer>(&lib.body);
    if (primitive != nullptr) {
      Gate gate;
      gate.nameA = cell_name;
      gate.nameB = instance_name;
      entry->object = gate;
    } else {
      Buffer buf;
      buf.nameA = cell_name;
      buf.nameB = instance_name;
      buf.bufKind = buffer->buffer_kind;
      entry->object = buf;
    }
    for (const auto& joined : level.net_of) {
      if (joined.first.first != instance.name) continue;
      const int port_id = joined.first.second;
      const EdifNet* net = joined.second;
      const std::string& port = Name(port_id);
      auto is = [&](const std::string& pin) {
        return !pin.empty() && StrEqual(pin.c_str(), port.c_str()) == 1;
      };
      auto in = [&]() { return InputPin(level, instance, port_id, *net); };
      auto out = [&]() { return OutputPin(level, instance, port_id, *net); };
      if (primitive != nullptr) {
        Gate& g = *entry->gate();
        const LibPrimitive& p = *primitive;
        if (is(p.clock)) {
          g.clock = in();
          g.clockKind = p.clock_kind;
        } else if (is(p.reset)) {
          g.reset = in();
          g.resetPhase = p.reset_phase;
        } else if (is(p.set)) {
          g.preset = in();
          g.presetPhase = p.set_phase;
        } else if (is(p.enable)) {
          g.enable = in();
          g.enablePhase = p.enable_phase;
        } else if (is(p.oe)) {
          g.oe = in();
          g.oePhase = p.oe_phase;
        } else if (is(p.data)) {
          g.data = in();
        } else if (is(p.j)) {
          g.inJ = in();
          g.inJPhase = p.j_phase;
        } else if (is(p.k)) {
          g.inK = in();
          g.inKPhase = p.k_phase;
        } else if (is(p.a)) {
          g.extra1 = in();
        } else if (is(p.b)) {
          g.extra2 = in();
        } else if (is(p.select)) {
          g.extra3 = in();
        } else if (is(p.out)) {
          g.out = out();
        } else if (is(p.out_bar)) {
          g.outBar = out();
        } else if (is(p.out_z)) {
          g.outZ = out();
        }
      } else {
        Buffer& b = *entry->buffer();
        const bool pad_in = b.bufKind == I_BUF || b.bufKind == CLK_BUF;
        if (is(buffer->in)) {
          b.in = in();
        } else if (is(buffer->en)) {
          b.en = in();
          b.enPhase = buffer->en_phase;
        } else if (is(buffer->out)) {
          b.out = out();
        } else if (is(buffer->pad)) {
          b.pad = pad_in ? in() : out();
        }
      }
    }
    fct_.Wiring->Gates.add(std::move(entry));
  }

  KitRun& run_;
  EdifRoot& root_;
  const CellLibrary& library_;
  Fct& fct_;
  int next_id_ = 1;
  std::map<std::string, std::string> signals_;  // path key -> signal name
  std::set<std::string> taken_;                 // signal names in lower case
  std::set<int> defined_;                       // Ids with an equation
  std::vector<const EdifCell*> stack_;
};

}  // namespace

int EdifBind(KitRun& run, EdifRoot& root, const CellLibrary& library, Fct& fct, int& ports) {
  Binder binder(run, root, library, fct);
  return binder.Bind(ports);
}

}  // namespace drom::fitkit
