// Design rule checks: pin, node and output counts against the device, register types and
// the extensions each supports, and register feedback. Every message goes to the report;
// all checks run even after one has failed, so a design shows every problem at once.
#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

// Extensions that read a signal through its register. DRC refuses them on a column whose signal is
// input only.
bool is_register_feedback(int e) { return e == ext::kD || e == ext::kQ || e == ext::kFb || e == ext::kReg; }

// The message for an equation's extension that the register type or the device cannot
// take; empty when it is accepted.
std::string extension_problem(const Cluster& c, int e, Supporter supporter) {
  const int t = c.reg_type;
  // A signal with no register type, or a combinational one, takes the .S, .R, .D, .L, .T and
  // register extensions without conflict; a signal of a definite type takes only those of its own
  // kind.
  const bool none_or_com = t == reg::kNone || t == reg::kCom;
  // Each message must contain one "%s", which DRC_regs replaces with the signal's name. Without
  // it, find would return npos and replace would throw std::out_of_range.
  switch (e) {
    case ext::kSp:
      return "*** ERROR, %s uses extension .SP, only .AP is supported\n";
    case ext::kS:
    case ext::kR:
      // For example, .S on a signal of type reg::kD is reported as multiple register types, while
      // on reg::kSr it is accepted.
      return none_or_com || t == reg::kSr ? "" : "*** ERROR, %s has assigned multiple register types ***\n";
    case ext::kJ:
    case ext::kK:
      return "*** ERROR, %s uses extension .J or .K, which is not supported\n";
    case ext::kD:
    case ext::kL:
    case ext::kReg:
      // D and L types share one rule, so .D on an L signal, or .L on a D signal, passes.
      return none_or_com || t == reg::kD || t == reg::kL
                 ? ""
                 : "*** ERROR, %s has assigned multiple register types ***\n";
    case ext::kT:
      return none_or_com || t == reg::kT ? "" : "*** ERROR, %s has assigned multiple register types ***\n";
    case ext::kFc:
      return "*** ERROR, %s uses extension .FC, which is not supported\n";
    case ext::kLd:
    case ext::kBlif:
    case ext::kSet:
    case ext::kClr:
    case ext::kAset:
    case ext::kAclr:
      return "*** ERROR, %s uses unknown extension\n";
    case ext::kLe:
      // The latch enable's spelling depends on the supporter, not on the register type: .LE is
      // refused for Abel and .LH for Drom.
      return supporter != Supporter::Abel ? "" : "*** ERROR, %s uses extension .LE, only .LH is supported\n";
    case ext::kLh:
      return supporter != Supporter::Drom
                 ? ""
                 : "*** ERROR, %s uses extension .LH, only .LE is supported by DROM for this device\n";
    case ext::kState:
    case ext::kSync:
      return "*** ERROR, %s uses an extension which is not supported\n";
    default:
      // Relies on the order of the extension numbers: one without a case above is accepted up to
      // ext::kCom and unknown beyond it.
      return e > ext::kCom ? "*** ERROR, %s uses unknown extension\n" : "";
  }
}

}  // namespace

// Returns 1 if a check failed and 0 otherwise. Failures are collected instead of ending the run;
// only an empty design returns at once. CheckPinCounts can also change the design, since it may
// clear a wrong preassignment.
int Design::DRC(const FitterSettings& settings, Log& log) {
  log.write(kDebug, "Performing Design Rule Checks\n");
  if (clusters.empty()) {
    log.write(channel::kReport, "*** ERROR, Design has no inputs to DRC().\n");
    design_error = true;
    return 1;
  }
  int result = 0;
  // A failure always sets the result, but design_error is set only when the argument says that the
  // design itself is at fault.
  const auto fail = [&](bool error_of_design) {
    result = 1;
    if (error_of_design) design_error = true;
  };
  if (CheckPinCounts(settings, log) != 0) fail(true);
  if (DRC_regs(settings, log) != 0) fail(true);
  if (CheckRegisteredFeedback(log) != 0) fail(true);
  const int control = DRC_control_signals(log);
  // A result of 2 marks the design as wrong; any other nonzero result fails the check without
  // setting design_error.
  if (control != 0) fail(control == 2);
  // Looks at the columns, since they record how a signal is read. An input-only signal has no
  // register whose output could be read.
  for (const ClusterInputInfo& column : columns) {
    if (column.cluster == nullptr || !is_register_feedback(column.extension) ||
        !column.cluster->IsInputOnly())
      continue;
    log.log_printf(channel::kReport, "*** ERROR, input pin %s with extension %s is invalid\n",
                   column.cluster->name.c_str(), std::string(ExtensionText(column.extension)).c_str());
    fail(true);
  }
  return result;
}

// Counts the signals and validates their numbers in one walk, then compares the totals with the
// device. Unlike DRC, it returns at its first failure, so a bad number under kKeep hides the
// totals.
int Design::CheckPinCounts(const FitterSettings& settings, Log& log) {
  const bool keep = settings.preassign == preassign::kKeep;
  int inputs = 0, nodes = 0, outputs = 0;
  for (const auto& c : clusters) {
    // A pin counts as an input only if it is nothing else; a signal that is neither such a pin nor
    // a node counts as an output and takes a macrocell.
    const bool input = c->IsInputOnly() && c->IsPinSignal();
    if (input) {
      ++inputs;
    } else if (c->IsNode()) {
      ++nodes;
    } else {
      ++outputs;
      if (geometry->IsDedicated(c->number)) {
        log.log_printf(channel::kStderr | channel::kReport,
                       "*** ERROR, Output %s cannot be placed at pin %d\n", c->name.c_str(), c->number);
        // Only kept preassignments make this a failure; otherwise the message is written and the
        // walk goes on.
        if (keep) return 1;
      }
    }
    // Number 0 means not placed, so there is no range to test.
    if (c->number == 0) continue;
    // Nodes and pins have separate number ranges, both with inclusive ends, so a pin number on a
    // node is as wrong as one beyond the device.
    const bool valid = c->IsNode() ? c->number >= kFirstExpanderNode && c->number <= kLastNode
                                   : c->number >= 1 && c->number <= kPinCount;
    if (valid) continue;
    if (keep) {
      log.log_printf(channel::kReport, "*** ERROR, %s has a wrong pin(node) preassignment %d\n",
                     c->name.c_str(), c->number);
      return 1;
    }
    log.log_printf(channel::kReport, "%s has a wrong pin(node) preassignment %d, to be ignored\n",
                   c->name.c_str(), c->number);
    // Back to 0, the same state as a signal that was never preassigned.
    c->number = 0;
  }
  log.log_printf(kDebug, "Design has %d input and %d output pins\n", inputs, outputs);
  const int dedicated = static_cast<int>(geometry->Dedicated().size());
  // Tested before the inputs, so that the subtraction below cannot go negative.
  if (outputs > kMacrocellCount) {
    log.log_printf(channel::kReport,
                   "*** ERROR, Design has too many outputs pins. %d used and %d available\n", outputs,
                   kMacrocellCount);
    return 1;
  }
  // Inputs may use the dedicated pins and the macrocell pins that outputs leave free. With 4
  // dedicated pins, 32 macrocells and 30 outputs, 6 inputs pass and a seventh fails.
  if (inputs > dedicated + kMacrocellCount - outputs) {
    log.log_printf(channel::kReport,
                   "*** ERROR, Design has too many input pins.\n\t%d used with %d input-only and %d I/O pins "
                   "available\n",
                   inputs, dedicated, kMacrocellCount - outputs);
    return 1;
  }
  // Both ends belong to the range, hence the 1: numbers 10 to 12 would be 3 nodes.
  const int node_numbers = kLastNode - kFirstExpanderNode + 1;
  if (nodes > node_numbers) {
    log.log_printf(channel::kReport, "*** ERROR, Design has too many nodes, %d used with %d possible\n",
                   nodes, node_numbers);
    return 1;
  }
  return 0;
}

// Checks each signal's register type, then the extensions of its equations, then whether a clocked
// signal has a function. One signal can give several messages, and the walk covers all signals.
int Design::DRC_regs(const FitterSettings& settings, Log& log) {
  log.write(kDebug, "In Cluster::DRC_regs()\n");
  int result = 0;
  for (const auto& c : clusters) {
    log.log_printf(kDebug, "\t Name: %s, RegType: %d\n", c->name.c_str(), c->reg_type);
    // Relies on reg::kL being the highest known type number; a type added after it would be
    // rejected here.
    if (c->reg_type > reg::kL) {
      log.log_printf(channel::kReport, "*** ERROR, %s has unknown register type %d\n", c->name.c_str(),
                     c->reg_type);
      result = 1;
    } else if (c->reg_type == reg::kJk) {
      log.log_printf(channel::kReport, "*** ERROR, %s has un-supported register type REG_JK\n",
                     c->name.c_str());
      result = 1;
    } else {
      // The role text is used only in the debug trace; the verdict depends on the extension, the
      // register type and the supporter.
      const std::pair<const Equation*, const char*> checked[] = {{c->main.get(), "In1"},
                                                                 {c->clock.get(), "Clk"},
                                                                 {c->reset.get(), "Reset"},
                                                                 {c->preset.get(), "Preset"},
                                                                 {c->clock_enable.get(), "Ce"}};
      for (const auto& [e, role] : checked) {
        if (e == nullptr) continue;
        log.log_printf(kDebug, "Cluster %s has %s\n", c->name.c_str(), role);
        log.log_printf(kDebug, "\tEquation: %s, Extension: %d\n", e->name.c_str(), e->extension);
        std::string problem = extension_problem(*c, e->extension, settings.supporter);
        if (problem.empty()) continue;
        problem.replace(problem.find("%s"), 2, c->name);
        log.write(channel::kReport, problem);
        result = 1;
      }
    }
    const bool clocked = c->clock != nullptr || c->clock_enable != nullptr;
    // Reset and preset together can set the register both ways, so they count as a function. A
    // clock with only a reset fails, while a clock with both passes.
    const bool reset_pair = c->reset != nullptr && c->preset != nullptr;
    if (clocked && c->main == nullptr && !c->HasBothHalves() && !reset_pair) {
      log.log_printf(channel::kReport, "*** ERROR, %s has no logic function\n", c->name.c_str());
      result = 1;
    }
  }
  return result;
}

// Reports each column that reads a registered signal under .D or the combinational extension. The
// test is made per column, so a signal read through two such columns is reported twice.
int Design::CheckRegisteredFeedback(Log& log) {
  int result = 0;
  for (const ClusterInputInfo& column : columns) {
    if (column.cluster == nullptr || column.cluster->IsCombinational()) continue;
    if (column.extension != ext::kD && column.extension != ext::kCom) continue;
    log.log_printf(channel::kReport, "*** ERROR, registered %s has combinational feedback ***\n",
                   column.cluster->name.c_str());
    result = 1;
  }
  return result;
}

}  // namespace drom::small
