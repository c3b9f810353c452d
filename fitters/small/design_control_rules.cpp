// Design rule checks of the control functions: which clocks, resets and output enables a
// dedicated pin cannot drive and so take a product term of their macrocell, and the
// combinations a macrocell cannot hold (output enable with preset, clock with a different
// clock enable on product terms).
#include <set>

#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

// The cube texts of an equation's ON set: equal texts, one function of the same signals.
std::string function_key(const Equation& e) {
  std::string key;
  for (const Cover& c : e.on) key += c.text + "|";
  return key;
}

// Messages of one cluster, its name line written once before the first.
class ClusterLines {
 public:
  ClusterLines(Log& log, const Cluster& c) : log_(log), c_(c) {}
  void line(unsigned channels, const std::string& text) {
    const bool shown = (channels & channel::kDebugOnly) == 0 || log_.debug();
    if (shown && !named_) {
      log_.log_printf(channel::kReport, "%s : \n", c_.name.c_str());
      named_ = true;
    }
    log_.write(channels, text);
  }

 private:
  Log& log_;
  const Cluster& c_;
  bool named_ = false;
};

}  // namespace

int Design::DRC_control_signals(Log& log) {
  if (logic.empty()) return 0;
  log.write(kDebug, "\nDesign::DRC_control_signals()\n");
  log.write(channel::kReport,
            "\n\nPerforming global pin assignments ...\n--------------------------------------\n");
  std::set<std::string> oe_functions, clock_functions;
  struct Conflict {
    bool oe_preset = false;
    bool clk_ce = false;
  };
  std::vector<Conflict> conflicts;
  int result = 0;
  for (const Cluster* c : logic) {
    ClusterLines lines(log, *c);
    Conflict conflict;
    const bool oe_pt = c->NeedsOePt(*this);
    if (oe_pt) {
      const bool positive_input = c->output_enable->SingleLiteralSignal(*this, INT_MAX) != nullptr &&
                                  c->output_enable->LiteralPolarity(*this, 0) == 1;
      lines.line(channel::kReport, positive_input
                                       ? "\t output enable(positive polarity) is forced to product term\n"
                                       : "\t output enable is forced to product term\n");
      oe_functions.insert(function_key(*c->output_enable));
    }
    if (c->IsCombinational()) continue;
    lines.line(kDebug, "\t is a registered type\n");
    const bool has_clock = c->clock != nullptr && !c->clock->IsEmpty();
    if (!has_clock && !c->IsLatch() && c->reg_type != reg::kSr) {
      lines.line(channel::kReport, "\t *** ERROR, must have a clock\n");
      result = 2;
    }
    const bool clock_pt = c->NeedsClkPt(*this);
    if (clock_pt) {
      const char* what = c->IsLatch() ? "latch" : "clock";
      const bool negative_input = c->clock->SingleLiteralSignal(*this, INT_MAX) != nullptr &&
                                  c->clock->LiteralPolarity(*this, 0) == 0;
      lines.line(channel::kReport,
                 format_text(negative_input ? "\t %s(negative polarity) is forced to product term\n"
                                            : "\t %s is forced to product term\n",
                             what));
      clock_functions.insert(function_key(*c->clock));
    }
    if (c->IsLatch()) lines.line(kDebug, "\t has latch enable\n");
    if (c->NeedsResetPt(*this)) {
      const bool positive_input = c->reset->SingleLiteralSignal(*this, INT_MAX) != nullptr &&
                                  c->reset->LiteralPolarity(*this, 0) == 1;
      lines.line(channel::kReport, positive_input ? "\t reset(positive polarity) is forced to product term\n"
                                                  : "\t reset is forced to product term\n");
    }
    const bool preset_pt = c->NeedsPresetPt();
    if (preset_pt) lines.line(kDebug, "\t has preset at product term\n");
    if (oe_pt && preset_pt) {
      lines.line(channel::kReport,
                 "\t *** ERROR, cannot assign both output enable and preset as product term\n");
      conflict.oe_preset = true;
    }
    if (clock_pt && c->HasCe() && !c->clock_enable->SameAs(*c->clock)) {
      lines.line(channel::kReport, "\t *** ERROR, cannot assign both clk and ce on product term\n");
      conflict.clk_ce = true;
    }
    conflicts.push_back(conflict);
  }
  // A conflict that one shared signal causes may be settled by another placement; one of
  // several different functions cannot.
  for (const Conflict& conflict : conflicts) {
    if (conflict.oe_preset) result = std::max(result, oe_functions.size() <= 1 ? 1 : 2);
    if (conflict.clk_ce) result = std::max(result, clock_functions.size() <= 1 ? 1 : 2);
  }
  return result;
}

}  // namespace drom::small
