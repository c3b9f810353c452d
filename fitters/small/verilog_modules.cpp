/*
 * Builds Verilog text by string concatenation: register, buffer and power-down latch modules, and
 * the timing checks of the sleep pin. PrimitiveModules scans the clusters once to collect the
 * register kinds and clock/reset variants in use, then has flip_flop_module fill one template from
 * a kKinds row and a kVariants row. The modules declare specparams from TimingData and their paths
 * refer to them by name, so a name used in a path must also be declared in that module.
 * PowerDownChecks works apart from this and takes its control nets from ControlNet.
 */
#include "fitters/small/verilog_modules.hpp"

#include <array>
#include <set>
#include <utility>
#include <vector>

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/pla_names.hpp"
#include "fitters/small/timing_data.hpp"
#include "fitters/small/verilog_model.hpp"
#include "fitters/small/verilog_nets.hpp"

namespace drom::small {
namespace {

// "        specparam tCOS_ = " and the key's value; five names carry two blanks.
std::string specparam(const TimingData& timing, const std::string& name) {
  static const std::set<std::string> wide = {"tPO_", "tPF_", "tHA_", "tPA_", "tWA_"};
  // The Verilog name ends in an underscore and the timing key does not: tCOS_ is looked up as
  // tCOS. The last character is dropped without a test.
  const std::string key = name.substr(0, name.size() - 1);
  return "        specparam " + name + (wide.count(name) != 0 ? "  = " : " = ") + timing.Value(key) + " ;\n";
}

// A flip-flop variant: its specparams and the parameters of its paths and checks.
struct Variant {
  const char* name;
  // Declared in this order. The fields below repeat names from this list, and the template also
  // writes tPO_ and tPF_ directly, so both must be present. An entry left out would be a null
  // pointer.
  std::array<const char*, 11> specparams;
  const char* clock_feedback;
  const char* clock_output;
  const char* reset_feedback;
  const char* reset_output;
  const char* setup;
  const char* hold;
  const char* width;
  const char* period;
  const char* recovery;
};

// PrimitiveModules indexes this table with 2 for a product-term clock plus 1 for a product-term
// reset, so the row order is fixed: a register needing just the reset term gets row 1, sc_ar.
constexpr std::array<Variant, 4> kVariants = {{
    {"sc_sr",
     {"tCOS_", "tCFS_", "tSIS_", "tHS_", "tPS_", "tWS_", "tRPRS_", "tRPO_", "tRPF_", "tPO_", "tPF_"},
     "tCFS_",
     "tCOS_",
     "tRPF_",
     "tRPO_",
     "tSIS_",
     "tHS_",
     "tWS_",
     "tPS_",
     "tRPRS_"},
    {"sc_ar",
     {"tCOS_", "tCFS_", "tSIS_", "tHS_", "tPS_", "tWS_", "tRTRS_", "tPO_", "tPF_", "tRTO_", "tRTF_"},
     "tCFS_",
     "tCOS_",
     "tRTF_",
     "tRTO_",
     "tSIS_",
     "tHS_",
     "tWS_",
     "tPS_",
     "tRTRS_"},
    {"ac_sr",
     {"tSIA_", "tCOA_", "tCFA_", "tRPO_", "tRPF_", "tPO_", "tPF_", "tHA_", "tPA_", "tWA_", "tRPRA_"},
     "tCFA_",
     "tCOA_",
     "tRPF_",
     "tRPO_",
     "tSIA_",
     "tHA_",
     "tWA_",
     "tPA_",
     "tRPRA_"},
    {"ac_ar",
     {"tSIA_", "tCOA_", "tCFA_", "tPO_", "tPF_", "tRTO_", "tRTF_", "tHA_", "tPA_", "tWA_", "tRTRA_"},
     "tCFA_",
     "tCOA_",
     "tRTF_",
     "tRTO_",
     "tSIA_",
     "tHA_",
     "tWA_",
     "tPA_",
     "tRTRA_"},
}};

struct Kind {
  char letter;
  const char* primitive;
};
constexpr std::array<Kind, 3> kKinds = {{{'D', "dffe71_pri"}, {'T', "tffe71_pri"}, {'L', "lffe71_pri"}}};

char kind_of(const Cluster& s) { return s.reg_type == reg::kT ? 'T' : s.IsLatch() ? 'L' : 'D'; }

// Instantiates the primitive twice on the same inputs, ff1 driving Q and ff2 driving QP, so that
// feedback and pin output can have different clock and reset delays. The kind's letter is both
// module prefix and data port: D with sc_sr gives D_ff_sc_sr.
std::string flip_flop_module(const Kind& kind, const Variant& v, const TimingData& timing) {
  const std::string k(1, kind.letter);
  const bool latch = kind.letter == 'L';
  std::string t = "\nmodule " + k + "_ff_" + v.name + " (QP, Q, " + k + ", CK, CE, RE, PRE);\n";
  t += "    input  " + k + ", CK, CE, RE, PRE;\n    output  QP, Q;\n\n";
  t += "    " + std::string(kind.primitive) + " ff1 (Q, " + k + ", CK, CE, RE, PRE);\n";
  t += "    " + std::string(kind.primitive) + " ff2 (QP, " + k + ", CK, CE, RE, PRE);\n\n    specify\n";
  for (const char* p : v.specparams) t += specparam(timing, p);
  if (latch) t += specparam(timing, "tPD_") + specparam(timing, "tPD2_");
  t += "\n";
  const std::string sense = kind.letter == 'T' ? "-: " : "+: ";
  // Writes the clocked paths to one output. For a D register, out Q and delay tCFS_ give (posedge
  // CK => (Q +: D)) = tCFS_; through is read for latches alone.
  const auto clock_path = [&](const char* out, const char* delay, const char* through) {
    std::string p = "        if (CK && !PRE && CE)\n            (posedge CK => (" + std::string(out) + " " +
                    sense + k + ")) = " + delay + ";\n";
    // An open latch also passes data changes while CK stays high, so it needs a level path from
    // data to output beside the clock edge path.
    if (latch)
      p += "        if (CK && !PRE && CE)\n            (" + k + " +=> " + out +
           ") = " + std::string(through) + ";\n";
    return p;
  };
  t += "        // Q feedback\n" + clock_path("Q", v.clock_feedback, "tPD2_");
  t += "        if (RE)\n            (posedge RE => (Q +: 1'b0)) = " + std::string(v.reset_feedback) + ";\n";
  t += "        if (PRE)\n            (posedge PRE => (Q +: 1'b1)) = tPF_;\n";
  t += "        // Q output pin\n" + clock_path("QP", v.clock_output, "tPD_");
  t += "        if (RE)\n            (posedge RE => (QP +: 1'b0)) = " + std::string(v.reset_output) + ";\n";
  t += "        if (PRE)\n            (posedge PRE => (QP +: 1'b1)) = tPO_;\n";
  // A latch captures when CK falls, so its setup and hold are measured from that edge; D and T
  // capture on the rise.
  t += std::string(latch ? "        $setuphold(negedge CK, " : "        $setuphold(posedge CK, ") + k + ", " +
       v.setup + ", " + v.hold + ");\n";
  t += "        $width(posedge CK, " + std::string(v.width) + ");\n";
  t += "        $period(posedge CK, " + std::string(v.period) + ");\n";
  t += "        $recovery(negedge RE, posedge CK, " + std::string(v.recovery) + ");\n";
  t += "    endspecify\nendmodule\n\n\n";
  return t;
}

// While pd is low the input passes straight through, and when pd falls, out follows in again after
// tDLOV_. The inlatch form adds checks that the input is steady around both edges of pd.
std::string latch_module(const char* name, const TimingData& timing, bool inlatch) {
  std::string t = "module " + std::string(name) + " (out, in, pd);\n";
  t += "    input in, pd;\n    output out;\n    power_down_latch_pri power_down_latch_pri (out,in,pd);\n";
  t += "    specify\n";
  const std::vector<const char*> params =
      inlatch ? std::vector<const char*>{"tIVDH_", "tDHIX_", "tDLIV_", "tDLOV_"}
              : std::vector<const char*>{"tDLOV_"};
  for (const char* p : params) t += specparam(timing, p);
  // The zero delay as "(0:0:0)": the parenthesised form of a path delay, which every
  // Verilog reader takes.
  t += "        if (!pd) \n            (in => out) = (0:0:0); \n";
  t += "        (negedge pd => (out +: in)) = tDLOV_;\n";
  if (inlatch) {
    t += "        $setuphold(posedge pd, in, tIVDH_, tDHIX_);\n";
    t += "        $hold(negedge pd, in, tDLIV_);\n";
  }
  return t + "    endspecify\nendmodule\n\n\n";
}

}  // namespace

std::string PrimitiveModules(const Design& design, const TimingData& timing,
                             const VerilogModelOptions& options) {
  // A set, so registers that share a kind and variant yield one module; two definitions of one
  // name would clash.
  std::set<std::pair<char, int>> used;
  bool buffer = false;
  for (const Cluster* s : design.logic) {
    // Tested before the combinational skip, since a signal without a register can have an output
    // enable too.
    buffer = buffer || s->HasOe();
    if (s->IsCombinational()) continue;
    const int variant = (s->NeedsClkPt(design) ? 2 : 0) + (s->NeedsResetPt(design) ? 1 : 0);
    used.insert({kind_of(*s), variant});
  }
  std::string t;
  // Walks the tables rather than the set, so the modules come out as D, T, L whatever the cluster
  // order.
  for (const Kind& kind : kKinds)
    for (int v = 0; v < 4; ++v)
      if (used.count({kind.letter, v}) != 0)
        t += flip_flop_module(kind, kVariants[static_cast<std::size_t>(v)], timing);
  if (buffer) {
    t += "\nmodule buf7100 (Q, D, OE);\n    input D, OE;\n    output Q;\n    wire Q_;\n";
    t += "    bufif7100 instance_name (Q_,D,OE);\n";
    // Weak strengths let a stronger driver on the same net override the buffer; the silos option
    // writes the assignment without them.
    t += options.silos ? "    assign Q = Q_;\n" : "    assign (weak1, weak0) Q = Q_;\n";
    t += "endmodule\n\n\n";
  }
  if (options.sleep) {
    t += latch_module("power_down_inlatch", timing, true);
    t += latch_module("power_down_outlatch", timing, false);
  }
  return t;
}

// Declares the specparams, then adds checks per cluster. own is called again for the names used in
// the checks, so it must return the same text for the same argument.
std::string PowerDownChecks(const Design& design, const TimingData& timing, const std::string& sleep_pin,
                            const std::function<std::string(const std::string&)>& own) {
  const std::string& p = sleep_pin;
  std::string t = "\n    specify\n";
  for (const char* name :
       {"tGVDH_", "tCVDH_", "tDHGX_", "tDHCX_", "tDLGV_", "tDLCV_", "tDLOV_", "POWER_UP_STATE", "tSSO_"}) {
    const std::string n(name);
    // POWER_UP_STATE has no closing underscore and is its own key, while tGVDH_ is looked up as
    // tGVDH.
    const std::string key = n.back() == '_' ? n.substr(0, n.size() - 1) : n;
    t += "        specparam " + own(n) + " = " + timing.Value(key) + " ;\n";
  }
  const std::string gvdh = own("tGVDH_"), dhgx = own("tDHGX_"), dlgv = own("tDLGV_");
  const std::string cvdh = own("tCVDH_"), dhcx = own("tDHCX_"), dlcv = own("tDLCV_");
  const std::string dlov = own("tDLOV_"), sso = own("tSSO_");
  for (const Cluster* s : design.logic) {
    if (s->HasOe()) {
      const std::string o = ControlNet(*s, *s->output_enable);
      // An enable can change in either direction, so each check is written for both edges of its
      // net.
      for (const char* edge : {"posedge ", "negedge "})
        t += "        $setup(" + std::string(edge) + o + ", posedge " + p + ", " + gvdh + ");\n";
      for (const char* edge : {"posedge ", "negedge "})
        t += "        $hold(posedge " + p + ", " + edge + o + ", " + dhgx + ");\n";
      for (const char* edge : {"posedge ", "negedge "})
        t += "        $hold(negedge " + p + ", " + edge + o + ", " + dlgv + ");\n";
    }
    if (s->clock != nullptr && !s->clock->IsEmpty()) {
      const std::string c = ControlNet(*s, *s->clock);
      t += "        $setuphold(posedge " + p + ", " + c + ", " + cvdh + ", " + dhcx + ");\n";
      t += "        $hold(negedge " + p + ", " + c + ", " + dlcv + ");\n";
    }
    if (s->IsPinSignal())
      t += "        $hold(negedge " + p + ", " + s->name + ", " + dlov + (s->fast != 0 ? "" : " + " + sso) +
           ");\n";
  }
  return t + "    endspecify\n\n";
}

}  // namespace drom::small
