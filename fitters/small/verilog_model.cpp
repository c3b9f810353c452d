// The design module of the Verilog timing model: its header and declarations, the delay
// parameters, and each logic signal's netlist (main function or XOR halves, control wires,
// flip-flop, output buffer or assignment), then the modules the netlist instantiates.
#include "fitters/small/verilog_model.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/timing_data.hpp"
#include "fitters/small/verilog_modules.hpp"
#include "fitters/small/verilog_nets.hpp"

namespace drom::small {
namespace {

bool listed_cluster(const std::vector<Cluster*>& list, const Cluster* s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

std::string join(const std::vector<std::string>& names, const char* separator) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : separator) + n;
  return text;
}

constexpr std::array<const char*, 17> kParameters = {
    "tPD  ", "tPD2 ", "tPD3 ", "tPD4 ", "tEA  ", "tER  ", "tPZX ", "tPXZ ", "tPF  ",
    "tPO  ", "tRPF ", "tRPO ", "tRTF ", "tRTO ", "tCAS ", "tSSO ", "tFLD ",
};

class ModelWriter {
 public:
  ModelWriter(const Design& design, const TimingData& timing, const VerilogModelOptions& options,
              int& counter)
      : d_(design), timing_(timing), options_(options), counter_(counter) {
    for (const auto& c : design.clusters) names_.insert(c->name);
    vdd_ = Own("VDD");
    gnd_ = Own("GND");
    for (const auto& c : design.clusters) {
      if (!c->IsPinSignal()) continue;
      pins_.push_back(c.get());
      if (c->IsInputOnly()) {
        inputs_.push_back(c->name);
      } else if (IsBidirectional(*c)) {
        inouts_.push_back(c->name);
      } else {
        outputs_.push_back(c->name);
      }
    }
  }

  std::string Text() {
    const std::string& m = options_.module_name;
    text_ = "// " + timing_.part_name + " verilog timing model\n";
    text_ +=
        "// " + std::string("Quarn QZV7100 Fitter Version 2.42 ") + "created on " + options_.created + "\n\n";
    text_ += "`timescale 1ns / 1ns\n";
    if (options_.sleep) {
      Header(m, false);
      PowerDownWrapper(m);
      Header(m + "_mod", true);
    } else {
      Header(m, true);
    }
    for (const char* p : kParameters) {
      const std::string key = std::string(p).substr(0, std::string(p).find(' '));
      // A "min:typ:max" value in parentheses: a parameter takes it so in every Verilog
      // reader, while some read the bare triple only in a specparam.
      const std::string& value = timing_.Value(key);
      const bool triple = value.find(':') != std::string::npos;
      const std::string name = Own(key);
      text_ += "    parameter " + (name == key ? std::string(p) : name + " ") + "= " +
               (triple ? "(" + value + ")" : value) + " ;\n";
    }
    text_ += "\n";
    for (const Cluster* s : d_.logic) {
      if (listed_cluster(d_.xor_collapsed, s)) continue;
      Netlist(*s, CascadeCount(*s));
    }
    if (options_.sleep)
      text_ +=
          PowerDownChecks(d_, timing_, options_.sleep_pin, [this](const std::string& n) { return Own(n); });
    text_ += "endmodule\n\n";
    text_ += PrimitiveModules(d_, timing_, options_);
    return text_;
  }

 private:
  // An output whose pin the logic also reads.
  bool IsBidirectional(const Cluster& s) const {
    return s.pin_column >= 0 && s.pin_column < d_.ColumnCount();
  }

  int CascadeCount(const Cluster& s) const {
    if (!listed_cluster(d_.cascade, &s)) return 0;
    const auto links = std::count_if(d_.split.begin(), d_.split.end(),
                                     [&](const std::unique_ptr<Cluster>& p) { return p->name == s.name; });
    return std::max(0, static_cast<int>(links) - 1);
  }

  void Header(const std::string& name, bool inner) {
    std::vector<std::string> ports;
    for (const Cluster* p : pins_) ports.push_back(p->name);
    text_ += "\nmodule " + name + " (" + join(ports, ", ") + ");\n";
    if (!inputs_.empty()) text_ += "    input " + join(inputs_, ", ") + ";\n";
    if (!outputs_.empty()) text_ += "    output " + join(outputs_, ", ") + ";\n";
    if (!inouts_.empty()) text_ += "    inout " + join(inouts_, ", ") + ";\n";
    if (!inner) {
      text_ += "\n";
      return;
    }
    std::vector<std::string> wires;
    for (const Cluster* s : d_.logic) {
      if (s->IsNode()) wires.push_back(s->name);
      if (!s->IsCombinational()) {
        wires.push_back(FeedbackNet(*s));
        wires.push_back(OutputNet(*s));
      } else {
        wires.push_back(CombinationalWire(*s));
      }
    }
    for (std::size_t i = 0; i < wires.size(); ++i) {
      text_ += i == 0 ? "    wire " : " , ";
      if (i > 0 && i % 4 == 0) text_ += "\n      ";
      text_ += wires[i];
    }
    if (!wires.empty()) text_ += " ;\n";
    text_ += "    supply1 " + vdd_ + ";\n    supply0 " + gnd_ + ";\n\n";
  }

  void PowerDownWrapper(const std::string& m) {
    const std::string& sleep = options_.sleep_pin;
    NameList in_latched, out_latched;
    std::vector<const Cluster*> in_order;
    for (const Cluster* p : pins_) {
      if (p->name == sleep) continue;
      const bool in = p->IsInputOnly() || IsBidirectional(*p);
      (in ? in_latched : out_latched).Insert(p->name);
    }
    in_latched.MakeUnique(0);
    out_latched.MakeUnique(0);
    for (const NameList::Entry& e : in_latched.entries())
      text_ += "    power_down_inlatch " + Own(e.alias) + " (\\" + e.name + ".Q" + " ," + e.name + "," +
               sleep + ");\n";
    std::vector<std::string> nets;
    for (const Cluster* p : pins_) nets.push_back(p->name == sleep ? p->name : "\\" + p->name + ".Q");
    text_ += "    " + m + "_mod " + Own(m + "_mod") + " (" + join(nets, " , ") + " );\n";
    for (const NameList::Entry& e : out_latched.entries())
      text_ += "    power_down_outlatch " + Own(e.alias) + " (" + e.name + ",\\" + e.name + ".Q" + " ," +
               sleep + ");\n";
    text_ += "endmodule\n\n\n";
  }

  void Netlist(const Cluster& s, int cascades) {
    const std::string logic = LogicNet(s);
    const bool off = s.ImplementedSet() == implemented::kOff;
    if (s.HasBothHalves()) {
      const std::string e1 = Own("_EQ" + std::to_string(counter_++));
      const std::string e2 = Own("_EQ" + std::to_string(counter_++));
      // The halves give what the macrocell computes: its XOR gate has no inversion after it.
      text_ += "    wire " + Delay(DelayExpression(*s.x1, d_, 0, cascades, s, timing_)) + " " + e1 + " = " +
               EquationExpression(*s.x1, d_, 0, vdd_);
      text_ += "    wire " + Delay(DelayExpression(*s.x2, d_, 0, cascades, s, timing_)) + " " + e2 + " = " +
               EquationExpression(*s.x2, d_, 0, vdd_);
      text_ += "    xor (" + logic + "," + e1 + "," + e2 + ");\n";
    } else if (s.main != nullptr) {
      const int selector = off ? 1 : 0;
      const std::string delay =
          Delay(s.IsFoldback() ? "#tFLD" : DelayExpression(*s.main, d_, selector, cascades, s, timing_));
      // A node of the expander list holds its complement while it is placed; the device
      // feeds its term back inverted, so the node's net is the complement of what it holds.
      const bool complemented = s.IsFoldback() && s.expander_complemented;
      const bool bang = OutputInverted(s, off) != complemented;
      if (s.main->IsConstant('-')) {
        // A constant's implemented set is always true; the macrocell's inversion gives the value.
        text_ += "    wire " + delay + " " + logic + " = " + (bang ? "(0) ;\n" : "(" + vdd_ + ") ;\n");
      } else {
        text_ += "    wire " + delay + " " + logic + (bang ? " = !" : " = ") +
                 EquationExpression(*s.main, d_, selector, vdd_);
      }
    } else {
      text_ += "    wire  " + logic + " = 0;\n";
    }
    // A set-reset register takes no clock in the device (its macrocell's clock selection is
    // "none", whatever clock the design gives): it holds its value but for its asynchronous
    // set and reset, so its flip-flop's clock is tied low.
    const bool unclocked = s.reg_type == reg::kSr;
    const std::array<const Equation*, 4> controls = {unclocked ? nullptr : s.clock.get(),
                                                     s.clock_enable.get(), s.reset.get(), s.preset.get()};
    for (const Equation* c : controls)
      if (Present(s, c))
        text_ += "    wire " + ControlNet(s, *c) + " = " + EquationExpression(*c, d_, 0, vdd_);

    std::string output = OutputNet(s);
    if (s.IsCombinational()) {
      // A function that already is its output net (an extension on the main equation)
      // needs no second driver.
      if (output != logic) text_ += "    assign " + output + " = " + logic + ";\n";
      if (s.IsNode()) {
        text_ += "    assign " + s.name + " = " + output + ";\n";
        return;
      }
    } else {
      const char* kind = s.reg_type == reg::kT ? "T" : s.IsLatch() ? "L" : "D";
      const auto net = [&](const Equation* e, const char* absent) {
        return Present(s, e) ? ControlNet(s, *e) : std::string(absent);
      };
      text_ += "    " + std::string(kind) + "_ff_" + (s.NeedsClkPt(d_) ? "ac_" : "sc_") +
               (s.NeedsResetPt(d_) ? "ar  " : "sr  ") + Own(s.name + "_ff") + " (" + output + "," +
               FeedbackNet(s) + "," + logic + "," + (unclocked ? gnd_ : net(s.clock.get(), vdd_.c_str())) +
               "," + net(s.clock_enable.get(), vdd_.c_str()) + "," + net(s.reset.get(), gnd_.c_str()) + "," +
               net(s.preset.get(), gnd_.c_str()) + ");\n";
      if (s.IsNode()) {
        text_ += "    assign " + s.name + " = " + FeedbackNet(s) + ";\n";
        return;
      }
    }
    if (s.HasOe()) {
      const std::string oe = ControlNet(s, *s.output_enable);
      std::string delay = s.NeedsOePt(d_) ? "#(tEA,tER)" : "#(tPZX,tPXZ)";
      if (s.fast == 0) delay = s.NeedsOePt(d_) ? "#(tEA+tSSO,tER)" : "#(tPZX+tSSO,tPXZ)";
      text_ +=
          "    wire " + Delay(delay) + " " + oe + " = " + EquationExpression(*s.output_enable, d_, 0, vdd_);
      if (s.fast == 0) {
        text_ += "    wire " + Delay("#tSSO") + " " + DelayedOutputNet(s) + " = " + output + ";\n";
        output = DelayedOutputNet(s);
      }
      text_ += "    buf7100 " + Own(s.name + "_buf7100") + " (" + s.name + "," + output + "," + oe + ");\n";
    } else {
      text_ += "    assign " + (s.fast != 0 ? std::string() : Delay("#tSSO") + " ") + s.name + " = " +
               output + ";\n";
    }
  }

  // A control equation the signal has: present and not empty (the clock enable of a
  // combinational signal does not count).
  static bool Present(const Cluster& /*signal*/, const Equation* e) { return e != nullptr && !e->IsEmpty(); }

  // A name the model makes up (an instance, a parameter, a supply or XOR-half net) as it is
  // written: unchanged, or when the design has a signal of that name, escaped with a dot no
  // design name has ("\\q_ff.m ").
  std::string Own(const std::string& name) const {
    return names_.count(name) != 0 ? "\\" + name + ".m " : name;
  }

  // A delay expression with its parameter names as Own writes them.
  std::string Delay(const std::string& delay) const {
    std::string text, word;
    const auto flush = [&] {
      if (word.empty()) return;
      const bool parameter = std::any_of(kParameters.begin(), kParameters.end(), [&](const char* p) {
        return std::string(p).substr(0, std::string(p).find(' ')) == word;
      });
      text += parameter ? Own(word) : word;
      word.clear();
    };
    for (const char c : delay) {
      if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_') {
        word += c;
      } else {
        flush();
        text += c;
      }
    }
    flush();
    return text;
  }

  const Design& d_;
  const TimingData& timing_;
  const VerilogModelOptions& options_;
  int& counter_;
  std::set<std::string> names_;  // the design's signal names
  std::string vdd_, gnd_;
  std::string text_;
  std::vector<const Cluster*> pins_;
  std::vector<std::string> inputs_, outputs_, inouts_;
};

}  // namespace

std::string VerilogModelText(const Design& design, const TimingData& timing,
                             const VerilogModelOptions& options, int& xor_counter) {
  return ModelWriter(design, timing, options, xor_counter).Text();
}

}  // namespace drom::small
