// The report's logic sections: every logic signal's equations as the device implements
// them (nodes right after their first user, each signal once), and which control
// functions take a product term and which a global pin.
#include <algorithm>

#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/pla_names.hpp"

namespace drom::small {

// Writes the logic function in one of three forms (XOR of two halves, constant, or sum of terms),
// then the controls. eq_counter is passed on by reference through the nested node listings, so the
// _EQ names do not repeat.
void Cluster::PrintEquations(Design& design, int& eq_counter, Log& log) const {
  const std::string ext = main != nullptr ? std::string(ExtensionText(main->extension)) : std::string();
  const char mark = polarity_mark == 1 ? '-' : ' ';
  // Each right-hand side is followed by the nodes it reads that are not written yet.
  const auto write = [&](const Equation& e, int selector) {
    std::vector<const Cluster*> nodes;
    log.write(channel::kReport, e.PrintEquation(nodes, design, selector));
    // This leads back to PrintEquations for each node, so a node's equations appear directly after
    // the first right-hand side that reads it.
    for (const Cluster* n : nodes) design.PrintProgrammedLogicOf(n->name, eq_counter, log);
  };
  if (HasBothHalves()) {
    // Both names are taken before anything nested is written. With the counter at 1, this signal
    // gets _EQ1 and _EQ2, and an XOR node read by its first half gets _EQ3 and _EQ4.
    const std::string first = "_EQ" + std::to_string(eq_counter++);
    const std::string second = "_EQ" + std::to_string(eq_counter++);
    log.log_printf(channel::kReport, "%s%s%c = (%s $ %s)\n", name.c_str(), ext.c_str(), mark, first.c_str(),
                   second.c_str());
    log.log_printf(channel::kReport, "%s = ", first.c_str());
    write(*x1, 0);
    log.log_printf(channel::kReport, "%s = ", second.c_str());
    write(*x2, 0);
  } else if (main != nullptr && main->IsConstant('-')) {
    // A constant's implemented set is always true; the macrocell's inversion gives the value.
    log.log_printf(channel::kReport, "%s%s%c = (%d) ;\n", name.c_str(), ext.c_str(), mark,
                   ComputesComplement() ? 0 : 1);
  } else if (main != nullptr) {
    // Two separate choices: ComputesComplement decides whether the name gets a "!", while
    // ImplementedSet decides which set is printed, with selector 1 for the off set.
    const bool bang = ComputesComplement();
    log.log_printf(channel::kReport, bang ? "!%s%s%c = " : "%s%s%c = ", name.c_str(), ext.c_str(), mark);
    write(*main, ImplementedSet() == implemented::kOff ? 1 : 0);
  }
  for (const Equation* e : Controls()) {
    if (e == nullptr || e->IsEmpty()) continue;
    log.log_printf(channel::kReport, "%s%s = ", name.c_str(), std::string(ExtensionText(e->extension)).c_str());
    write(*e, 0);
  }
}

// The three Needs calls run while the table is built, even for a control the signal does not have;
// the loop then skips absent, empty and constant equations.
void Cluster::PrintGlobalUse(const Design& design, Log& log) const {
  const struct {
    const Equation* e;
    bool needs_pt;
    const char* pin;
  } controls[] = {
      {clock.get(), NeedsClkPt(design), "global GCLK pin\n"},
      {reset.get(), NeedsResetPt(design), "global GCLR pin\n"},
      {output_enable.get(), NeedsOePt(design), "global OE pin\n"},
  };
  for (const auto& c : controls) {
    if (c.e == nullptr || c.e->IsEmpty() || c.e->IsConstant('-')) continue;
    log.log_printf(channel::kReport, "%s%s uses ", name.c_str(), std::string(ExtensionText(c.e->extension)).c_str());
    log.write(channel::kReport, c.needs_pt ? "product term\n" : c.pin);
  }
}

void Design::PrintProgrammedLogic(std::string_view device_name, int& eq_counter, Log& log) {
  log.log_printf(channel::kReport, "\f\n\n%s programmed logic:\n", std::string(device_name).c_str());
  log.write(channel::kReport, "---------------------------------------------------\n\n");
  // Walks a copy of the list, so nested printing cannot disturb the loop.
  const std::vector<Cluster*> in_order = logic;
  for (Cluster* c : in_order) print_logic(*c, eq_counter, log);
}

// Matches the exact name, including case, among the logic signals; a name not found there prints
// nothing.
void Design::PrintProgrammedLogicOf(const std::string& name, int& eq_counter, Log& log) {
  const std::vector<Cluster*> in_order = logic;
  for (Cluster* c : in_order)
    if (c->name == name) print_logic(*c, eq_counter, log);
}

void Design::print_logic(const Cluster& c, int& eq_counter, Log& log) {
  // Signals are told apart by address, and one already written as a node of an earlier signal is
  // skipped here.
  if (std::find(printed_.begin(), printed_.end(), &c) != printed_.end()) return;
  // A signal collapsed into an XOR half gets no equation of its own and is not marked as printed.
  if (std::find(xor_collapsed.begin(), xor_collapsed.end(), &c) != xor_collapsed.end()) return;
  // Marked before printing, because PrintEquations can come back here through the nodes it reads;
  // nodes that read each other would otherwise recurse without end.
  printed_.push_back(&c);
  c.PrintEquations(*this, eq_counter, log);
  log.write(channel::kReport, "\n");
}

void Design::PrintFinalControlAssignment(Log& log) const {
  log.write(channel::kReport, "\n\nFinal control functions assignment (if applicable)...\n");
  log.write(channel::kReport, "-----------------------------------------------------\n");
  // Takes every logic signal in list order, including the collapsed ones that print_logic leaves
  // out.
  for (const Cluster* c : logic) c->PrintGlobalUse(*this, log);
  log.write(channel::kReport, "\n");
}

}  // namespace drom::small
