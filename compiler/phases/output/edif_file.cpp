// The EDIF netlist: the file's text from the tables of edif_netlist.cpp, and the writer
// the output driver calls for every group when the switch t is on.
#include "compiler/phases/output/edif_file.hpp"

#include <memory>
#include <set>
#include <utility>

#include "compiler/common/file_names.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/output/output_file.hpp"
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {
namespace {

// Builds the netlist text by appending section after section to one string and writes it out once
// it is whole. edif_text first has the pin and term tables built, because the instance sections
// need finished weights, feedback marks and gate numbers. The head leaves four lists open, and
// edif_text closes them after the contents. Gate numbers are drawn from the run's counters while
// the tables are built, net numbers while the nets are printed, so both go on from group to group.
constexpr std::size_t kPinKind = 5;  // u8 of a pin entry
constexpr std::uint16_t kSelectorClock = 15;
constexpr std::uint16_t kSelectorEnable = 17;
// Added when a product term reads the pin: a weight of 220 becomes 225 and selects M9 instead of
// M10.
constexpr std::int32_t kWeightFeedback = 5;

// A text that stands as one EDIF token: white space, parentheses and quotes would end it
// or unbalance the file, so they become "_". Identifiers of the design never hold them;
// the base name of a source file may.
std::string token(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '(' || c == ')' || c == '"' || c == ' ' || c == '\t' || c == '\n' || c == '\r') c = '_';
  }
  return out;
}

// Leaves the EDIF, library, cell and view lists open; the last four parentheses in edif_text close
// them, so a list opened or closed here must be matched there.
void head(std::string& out, std::string_view base, std::string_view created) {
  out += "(EDIF " + token(base) + "\n";
  out += "  (EDIFVersion 2 0 0)\n";
  out += "  (EDIFLevel  0)\n";
  out += "  (keywordMap(keywordLevel 0))\n";
  out += "  (status\n";
  out += "   (Written\n";
  out += "    (TimeStamp " + std::string(created) + ")\n";
  out += "    (dataOrigin \"DROM\")\n";
  out += "    (Comment \"netlist of the programmed device\")\n";
  out += "   )\n";
  out += "  )\n";
  out += " (library SHEETS\n";
  out += "   (edifLevel 0)\n";
  out += "   (technology (numberDefinition))\n";
  out += "  (cell " + token(base) + "\n";
  out += "   (cellType generic)\n";
  out += "   (view netListView\n";
  out += "    (viewType netlist)\n";
}

void interface(std::string& out, const DesignGroup& design) {
  out += "    (interface\n";
  out += "     (port &VCC  (direction INPUT))\n";
  out += "     (port &GND  (direction INPUT))\n";
  // The supplies are fixed ports above, so the loop starts past the first two symbols. A pin
  // without a macrocell is an input, one with a macrocell an output.
  for (std::size_t i = 2; i < design.symbols.size(); ++i) {
    const auto& s = design.symbols[i];
    if (s.kind() != common::kSymPin) continue;
    out +=
        "     (port &" + s.name + (s.cell_index < 0 ? "  (direction INPUT))\n" : "  (direction OUTPUT))\n");
  }
  out += "    )\n";
}

// Shared by pins and gates. The value stands inside quotes and is written as given, so it must not
// hold a quote itself.
void instance(std::string& out, const std::string& name, std::string_view cell, std::string_view value) {
  out += "     (Instance &" + name + "\n";
  out += "       (ViewRef NetlistView\n";
  out += "         (CellRef &" + std::string(cell) + " (LibraryRef COMPONENTS))\n";
  out += "       )\n";
  out += "       (Property PartValue (String \"" + std::string(value) + "\"))\n";
  out += "     )\n";
}

void pin_instances(std::string& out, const EdifNetlist& net) {
  for (std::size_t n = 1; n < net.pins.size(); ++n) {
    const EdifPin& pin = net.pins[n];
    // The feedback part goes on a copy, as the table is read-only here. The test for -1 comes
    // after it, so an entry still at -1 that a term reads becomes 4 and gets an instance.
    std::int32_t weight = pin.weight;
    if (pin.feedback) weight += kWeightFeedback;
    if (weight == -1) continue;
    // An entry that no plain record named is known by its number alone.
    const std::string name = "PIN_" + (pin.name.empty() ? "PIN" + std::to_string(n) : pin.name) + " ";
    if (const auto cell = edif_component(weight)) {
      instance(out, name, *cell, *cell);
    } else {
      // A weight without a row in the component table falls back to a port cell; a drawn inverter
      // number selects the inverting one.
      instance(out, name, pin.inverter != 0 ? "PORTLIN" : "PORTIN", "Input only pin");
    }
  }
}

void gate_instances(std::string& out, const EdifNetlist& net) {
  for (std::size_t i = 2; i < net.outputs.size(); ++i) {
    const EdifOutput& o = net.outputs[i];
    // With fewer than two rows neither the OR gate nor its AND gate is written, though their
    // numbers are already drawn, so gate numbers in the file can have gaps.
    if (o.term_count < 2) continue;
    instance(out, "OR_GATE" + std::to_string(o.or_gate), "OR" + std::to_string(o.term_count), "Or Gate");
    for (const EdifTerm& t : o.terms) {
      // A constant term has gate number 0 and no AND gate. A term of one signal does get one, as
      // AND1.
      if (t.literals.empty() || t.constant) continue;
      instance(out, "AND_GATE" + std::to_string(t.gate), "AND" + std::to_string(t.literals.size()),
               "And Gate");
    }
  }
}

void nets(std::string& out, const EdifNetlist& net, EdifCounters& counters) {
  for (std::size_t i = 2; i < net.outputs.size(); ++i) {
    const EdifOutput& o = net.outputs[i];
    // Must stay the same test as in gate_instances, or a net would refer to an OR gate that has no
    // instance.
    if (o.term_count < 2) continue;
    for (int j = 1; j <= o.term_count; ++j) {
      // Starting from 1, an output of two terms takes N1 and N2 and a following one of three terms
      // N3 to N5.
      out += "     (Net &N" + std::to_string(counters.net++) + "\n";
      out += "       (Joined\n";
      out += "         (PortRef &P" + std::to_string(j) + " (InstanceRef &OR_GATE" +
             std::to_string(o.or_gate) + "))\n";
      out += "       )\n";
      out += "     )\n";
    }
  }
}

// The registers a clock pin clocks and the outputs an enable pin enables.
void control_references(std::string& out, const DesignGroup& design, EdifDevice& device) {
  const auto& symbols = design.symbols;
  std::set<std::pair<std::string, std::string>> records;
  // Collected before the search so that a signal's own "ck" or "oe" record is found wherever it
  // stands in the table.
  for (const auto& s : symbols) records.insert({s.name, s.ext});
  for (std::size_t p = 2; p < symbols.size(); ++p) {
    // Only pins without a macrocell can be the source of a clock or enable reference.
    if (symbols[p].kind() != common::kSymPin || symbols[p].cell_index >= 0) continue;
    const auto entry = device.pin_entry(p);
    if (!entry) continue;
    const std::uint8_t kind = entry->u8(kPinKind);
    const bool clock = kind == 5 || kind == 12;
    const bool enable = kind == 9 || kind == 13;
    if (!clock && !enable) continue;
    for (std::size_t s = 2; s < symbols.size(); ++s) {
      const auto& sym = symbols[s];
      if (clock) {
        const std::string& e = sym.ext;
        // A signal with its own clock record is left out, since this reference is for registers on
        // the clock pin.
        if (records.contains({sym.name, "ck"})) continue;
        // The plain record has an empty extension and fails this test, so an output with a plain
        // and a "d" record is listed once.
        if (e != "d" && e != "r" && e != "k" && e != "t" && e != "l") continue;
        if (!device.connected(s, symbols[p].pin, kSelectorClock)) continue;
        out += "\n      (qualify PIN" + std::to_string(sym.pin) + " CK)";
      } else {
        // The enable side takes only symbols that have a macrocell but no pin entry and no "oe"
        // record of their own.
        if (records.contains({sym.name, "oe"}) || sym.pin_index >= 0 || sym.cell_index < 0) continue;
        if (!device.connected(s, symbols[p].pin, kSelectorEnable)) continue;
        out += "\n      (qualify PIN" + std::to_string(sym.pin) + " OE)";
      }
    }
  }
}

}  // namespace

std::string edif_text(const DesignGroup& design, const OutputDevice& device, std::string_view base_name,
                      std::string_view created, EdifCounters& counters, common::MessageReporter& messages) {
  // One view serves both the tables and the control references, so its list of reported symbols
  // keeps a bad index from being reported twice in a group.
  EdifDevice view(design, device, messages);
  const EdifNetlist net = build_edif_netlist(design, view, counters);
  std::string out;
  head(out, base_name, created);
  interface(out, design);
  out += "    (contents\n";
  pin_instances(out, net);
  gate_instances(out, net);
  nets(out, net, counters);
  control_references(out, design, view);
  // Closes contents, view, cell, library and EDIF, in that order.
  out += "    )\n";
  out += "   )\n";
  out += "  )\n";
  out += " )\n";
  out += ")\n";
  return out;
}

void write_edif(OutputRun& run, GroupContext& group) {
  // Gate and net numbers go on across the groups of a run.
  if (!run.edif) run.edif = std::make_shared<EdifCounters>();
  EdifCounters& counters = *run.edif;
  const std::string name = common::make_out_name(common::dir_part(run.source), run.source, ".edf");
  const std::string base = common::make_out_name("", run.source, "");
  // The group's device is dereferenced without a test, so it must be loaded before this call.
  const std::string text = edif_text(group.design, *group.device, base, run.created, counters, run.messages);
  if (!write_text_file(name, text)) run.messages.fatal(kCouldNotOpen, name);
}

}  // namespace drom::output
