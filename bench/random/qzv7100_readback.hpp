#pragma once
// A random design fitted for the QZV7100 by zorn7100, read back at its pins: jedutil's fuse
// image of the JEDEC file and the placement file (".plc") go through the fuse decoder of the
// fitter's tests (fitters/small/tests/fuse_decoder.hpp, written from the fuse layout alone),
// and its network is read into the terms of fitters/cpld/tests/pin_level.hpp, so that
// `pin_level::ExpectDeviceMeans` compares it with the generator's meaning at the pins.
//
// The decoder names nets by the placed signals: "i_<NAME>" the level at the pin of NAME
// (P<pin>), "i_<NAME>_Q" the output of NAME's register (the register of its macrocell,
// CUT_Q_M<m>), "i_PIN<n>" and "i_Q<m>" where nothing is placed; "o_<NAME>" what a
// combinational pin shows, "o_<NAME>_OE" its enable, and per register "_D" (a latch "_L"),
// "_C" ("_LE"), "_CE", "_AR", "_AP". A macrocell's pin shows its register output as it is,
// so a registered pin is CUT_Q_M<m>; its next state is D where the clock enable is on and the
// register's own value elsewhere. A pin whose output is always enabled reads as what it shows
// (the fitter may read a combinational output at its pin rather than at its feedback), any
// other pin as its level. A pin the decoder gives no output reads as driving nothing when its
// configuration says the pin is an input ("111" at the enable's positions), else as driven by
// something no meaning gives.
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/random/random_design.hpp"
#include "fitters/cpld/tests/equiv_support.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "fitters/small/tests/fuse_decoder.hpp"

namespace drom::bench_random {

// The device read back, and which macrocells hold a latch rather than a flip-flop.
struct Qzv7100Readback {
  cpld::pin_level::Device device;
  std::map<int, bool> latch;  // by macrocell, for each register decoded
  std::string blif;           // the decoder's network
};

namespace qzv7100_detail {

using cpld::equiv_support::Fn;

// A BLIF network of single-output gates whose rows are all ON rows, read into functions.
class BlifFunctions {
 public:
  BlifFunctions(const std::string& blif, std::function<Fn(const std::string&)> input)
      : input_(std::move(input)) {
    std::istringstream lines(blif);
    std::string current;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(".names", 0) == 0) {
        std::istringstream words(line.substr(6));
        std::vector<std::string> nets;
        for (std::string w; words >> w;) nets.push_back(w);
        current = nets.back();
        nets.pop_back();
        gates_[current] = {nets, {}};
      } else if (line.rfind(".inputs", 0) == 0) {
        std::istringstream words(line.substr(7));
        for (std::string w; words >> w;) inputs_.insert(w);
        current.clear();
      } else if (!line.empty() && line[0] != '.' && !current.empty()) {
        gates_[current].second.push_back(line.substr(0, line.find(' ')));
      } else {
        current.clear();
      }
    }
  }
  bool Has(const std::string& net) const { return gates_.count(net) != 0; }
  Fn Of(const std::string& net) {
    if (const auto done = made_.find(net); done != made_.end()) return done->second;
    // An input is not kept: what it reads as may depend on where it is read from.
    if (inputs_.count(net) != 0) return input_(net);
    const auto gate = gates_.find(net);
    if (gate == gates_.end()) return cpld::equiv_support::Column("UNDRIVEN_" + net);
    const auto& [ins, rows] = gate->second;
    Fn sum = cpld::equiv_support::Constant(false);
    bool first = true;
    for (const std::string& row : rows) {
      // A gate without inputs has the row "1": always true.
      std::optional<Fn> product;
      for (std::size_t i = 0; i < ins.size() && i < row.size(); ++i) {
        if (row[i] == '-') continue;
        Fn literal = cpld::equiv_support::NotIf(row[i] == '0', Of(ins[i]));
        product = product ? cpld::equiv_support::Op('*', *product, literal) : literal;
      }
      const Fn term = product.value_or(cpld::equiv_support::Constant(true));
      sum = first ? term : cpld::equiv_support::Op('+', sum, term);
      first = false;
    }
    return made_[net] = sum;
  }

 private:
  std::function<Fn(const std::string&)> input_;
  std::set<std::string> inputs_;
  std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> gates_;
  std::map<std::string, Fn> made_;
};

inline int MacrocellOfPin(int pin) {
  for (int m = 1; m <= 32; ++m)
    if (small::testing::kMacrocellPins[static_cast<std::size_t>(m - 1)] == pin) return m;
  return 0;
}

// The macrocell of a placed number: its pin, or its feedback node (76 + m); 0 for neither.
inline int MacrocellOfNumber(int number) {
  if (number >= 77 && number <= 108) return number - 76;
  return MacrocellOfPin(number);
}

}  // namespace qzv7100_detail

// The fitted device of `fuses` (jedutil's image of the JEDEC file) and `placement` (the
// ".plc" text), at its pins.
inline Qzv7100Readback ReadQzv7100(const std::vector<bool>& fuses, const std::string& placement) {
  namespace eq = cpld::equiv_support;
  using qzv7100_detail::Fn;
  using small::testing::upper_key;
  Qzv7100Readback r;
  const std::vector<small::testing::PlacementLine> placed = small::testing::read_placement(placement);
  small::testing::FuseDecoder decoder(fuses, placed);
  r.blif = decoder.Blif();
  std::map<std::string, int> pin_of_key, macrocell_of_register;
  for (const small::testing::PlacementLine& p : placed) {
    if (p.number <= 44) pin_of_key[upper_key(p.name)] = p.number;
    if (p.registered)
      macrocell_of_register[upper_key(p.name) + "_Q"] = qzv7100_detail::MacrocellOfNumber(p.number);
  }
  const auto digits = [](const std::string& s, std::size_t from) {
    return s.size() > from && s.find_first_not_of("0123456789", from) == std::string::npos;
  };
  // A pin whose output always drives it reads as what it shows (the fitter may read a
  // combinational output at its pin instead of its feedback).
  std::set<std::string> resolving;
  std::function<std::optional<Fn>(const std::string&)> shown;
  qzv7100_detail::BlifFunctions net(r.blif, [&](const std::string& name) -> Fn {
    const std::string key = name.substr(2);  // "i_"
    if (const auto q = macrocell_of_register.find(key); q != macrocell_of_register.end())
      return eq::Column("CUT_Q_M" + std::to_string(q->second));
    if (const auto p = pin_of_key.find(key); p != pin_of_key.end()) {
      const Fn level = eq::Column("P" + std::to_string(p->second));
      if (!resolving.insert(key).second) return level;
      const std::optional<Fn> f = shown(key);
      resolving.erase(key);
      return f.value_or(level);
    }
    if (key.rfind("PIN", 0) == 0 && digits(key, 3)) return eq::Column("P" + key.substr(3));
    if (key[0] == 'Q' && digits(key, 1)) return eq::Column("CUT_Q_M" + key.substr(1));
    return eq::Column("UNDECODED_" + key);
  });
  // What the pin of KEY shows, when its enable is constant 1.
  shown = [&](const std::string& key) -> std::optional<Fn> {
    const std::string oe = "o_" + key + "_OE";
    if (!net.Has(oe)) return std::nullopt;
    const Fn enable = net.Of(oe);
    std::set<std::string> support;
    eq::Support(enable, support);
    if (!support.empty() || !eq::Eval(enable, {})) return std::nullopt;
    if (const auto q = macrocell_of_register.find(key + "_Q"); q != macrocell_of_register.end())
      return eq::Column("CUT_Q_M" + std::to_string(q->second));
    if (!net.Has("o_" + key)) return std::nullopt;
    return net.Of("o_" + key);
  };
  std::map<int, const small::testing::PlacementLine*> at;
  for (const small::testing::PlacementLine& p : placed) at[p.number] = &p;
  const auto out = [&](const std::string& name, const std::string& part) {
    return "o_" + upper_key(name) + part;
  };
  const auto registered = [&](int m, const std::string& name) {
    const bool latch = net.Has(out(name, "_L"));
    r.latch[m] = latch;
    const std::string m_text = std::to_string(m);
    const Fn q = eq::Column("CUT_Q_M" + m_text);
    r.device.outputs["NEXT_M" + m_text] =
        eq::Choose(net.Of(out(name, "_CE")), net.Of(out(name, latch ? "_L" : "_D")), q);
    r.device.outputs["CLK_M" + m_text] = net.Of(out(name, latch ? "_LE" : "_C"));
    r.device.outputs["AR_M" + m_text] = net.Of(out(name, "_AR"));
    r.device.outputs["AP_M" + m_text] = net.Of(out(name, "_AP"));
  };
  for (int m = 1; m <= 32; ++m) {
    const int pin = small::testing::kMacrocellPins[static_cast<std::size_t>(m - 1)];
    const std::string p = std::to_string(pin);
    r.device.macrocell_of_pin[pin] = m;
    const auto signal = at.find(pin);
    if (signal != at.end() && net.Has(out(signal->second->name, "_OE"))) {
      const std::string& name = signal->second->name;
      r.device.outputs["OE" + p] = net.Of(out(name, "_OE"));
      if (signal->second->registered) {
        r.device.outputs["PIN" + p] = eq::Column("CUT_Q_M" + std::to_string(m));
        registered(m, name);
      } else {
        r.device.outputs["PIN" + p] = net.Of(out(name, ""));
      }
    } else {
      r.device.outputs["PIN" + p] = eq::Column("NO_OUTPUT_AT_P" + p);
      r.device.outputs["OE" + p] =
          decoder.Config(m).substr(9, 3) == "111" ? eq::Constant(false) : eq::Column("DRIVEN_P" + p);
    }
    // A register at the macrocell's feedback node, behind a pin that shows something else.
    const auto node = at.find(76 + m);
    if (node != at.end() && node->second->registered && r.latch.count(m) == 0)
      registered(m, node->second->name);
  }
  r.device.ok = true;
  return r;
}

// After a failed comparison: the entries of the meaning (PIN and OE by pin, the registers'
// by macrocell) that berkeley-abc finds different one by one, a pin as it shows where enabled.
inline std::string DifferingEntries(const Qzv7100Readback& r, const std::string& meaning,
                                    const std::filesystem::path& scratch) {
  namespace eq = cpld::equiv_support;
  const cpld::pin_level::Meaning want =
      cpld::pin_level::MeaningParser(meaning, r.device.macrocell_of_pin).Parse();
  if (!want.error.empty()) return {};
  std::string differ;
  for (const auto& [name, f] : want.outputs) {
    const auto got = r.device.outputs.find(name);
    if (got == r.device.outputs.end()) continue;
    eq::Fn w = f, g = got->second;
    if (name.rfind("PIN", 0) == 0) {
      const std::string oe = "OE" + name.substr(3);
      w = cpld::pin_level::Shown(w, want.outputs.at(oe));
      g = cpld::pin_level::Shown(g, r.device.outputs.at(oe));
    }
    std::set<std::string> inputs;
    eq::Support(w, inputs);
    eq::Support(g, inputs);
    if (eq::SameBlif(eq::FunctionsBlif(inputs, {{name, w}}, {}), eq::FunctionsBlif(inputs, {{name, g}}, {}),
                     scratch) == 1)
      differ += " " + name;
  }
  return differ.empty() ? std::string() : "differ:" + differ + "\n";
}

// The design's outputs whose register the device holds as the other kind (a latch for a
// flip-flop or the reverse), at the pins of `pin_of`; empty when none.
inline std::string KindsAgainstDesign(const RandomDesign& d, const std::map<std::string, int>& pin_of,
                                      const Qzv7100Readback& r) {
  std::string wrong;
  for (const Output& o : d.outputs) {
    if (o.kind == Kind::Comb || pin_of.count(o.name) == 0) continue;
    const auto m = r.device.macrocell_of_pin.find(pin_of.at(o.name));
    if (m == r.device.macrocell_of_pin.end() || r.latch.count(m->second) == 0) continue;
    if (r.latch.at(m->second) != (o.kind == Kind::Latch))
      wrong += o.name + " is a " + (o.kind == Kind::Latch ? "latch" : "flip-flop") + " in the design, a " +
               (r.latch.at(m->second) ? "latch" : "flip-flop") + " in the device\n";
  }
  return wrong;
}

// The timing model with its first module (the design's) named `name`.
inline std::string ModelNamed(const std::string& vt, const std::string& name) {
  const std::size_t at = vt.find("\nmodule ");
  if (at == std::string::npos) return vt;
  const std::size_t end = vt.find_first_of(" (", at + 8);
  return vt.substr(0, at + 8) + name + vt.substr(end);
}

// The timing model of one fit with every module after its first (the flip-flop and buffer
// wrappers every QZV7100 model defines again) renamed with the stem, so that the models of
// many fits compile together.
inline std::string ModelWithOwnModules(const std::string& vt, const std::string& stem) {
  std::vector<std::string> own;
  for (std::size_t at = vt.find("\nmodule "); at != std::string::npos; at = vt.find("\nmodule ", at + 1)) {
    std::istringstream words(vt.substr(at + 8, 200));
    std::string name;
    words >> name;
    name = name.substr(0, name.find('('));
    own.push_back(name);
  }
  if (!own.empty()) own.erase(own.begin());
  const auto word_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
  };
  std::string text = vt;
  for (const std::string& name : own) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t hit; (hit = text.find(name, from)) != std::string::npos; from = hit + name.size()) {
      const std::size_t after = hit + name.size();
      const bool whole = (hit == 0 || (!word_char(text[hit - 1]) && text[hit - 1] != '\\')) &&
                         (after == text.size() || !word_char(text[after]));
      out += text.substr(from, hit - from) + (whole ? name + "_" + stem : name);
    }
    text = out + text.substr(from);
  }
  return text;
}

}  // namespace drom::bench_random
