#pragma once
// A random design compiled for the GAL22V10, read back by jedutil (`jedutil -view`,
// tests/support/jedutil_view.hpp) and compared by berkeley-abc with the generator's meaning at
// the pins (the language of fitters/cpld/tests/pin_level.hpp).
//
// jedutil's names: i<n> the level at input pin n, o<n> a combinational output's pin level
// (also its feedback), rf<n> a registered output: "rf<n> :=" the pin's level after the clock,
// as feedback the register's inverted output. A "/" before the left-hand side means the pin
// shows the complement of the sum: for a register, the pin shows the flip-flop inverted, so
// the feedback is the pin's level (Q<n> in the meaning), else its complement. The global
// asynchronous reset clears every flip-flop (the pin low, or high where inverted) and the
// synchronous preset sets them: both are compared with the meaning's reset and preset of each
// register for the level they drive the pin to. The pins of registers are not compared (the
// flip-flop through the output's polarity, which the next state shows), nor the clocks (pin 1).
// jedutil drops an always-true product (a row with every fuse blown) from its listing, which
// then cannot tell a constant 1 from a 0: those products are put back from the JEDEC file
// (tests/support/jedutil_true_rows.hpp).
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench/random/random_design.hpp"
#include "fitters/cpld/tests/equiv_support.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "tests/support/jedutil_true_rows.hpp"
#include "tests/support/jedutil_view.hpp"

namespace drom::bench_random {

// Empty when jedutil's `listing` of the JEDEC file `jed` means `meaning`; else what differs.
// `skipped` when abc is missing.
inline std::string GalAgainstMeaning(const RandomDesign& d, const std::map<std::string, int>& pin_of,
                                     const std::filesystem::path& jed, const std::string& listing,
                                     const std::string& meaning, const std::filesystem::path& scratch,
                                     bool& skipped) {
  namespace eq = cpld::equiv_support;
  using eq::Fn;
  std::map<int, int> identity;
  for (const Output& o : d.outputs) identity[pin_of.at(o.name)] = pin_of.at(o.name);
  const cpld::pin_level::Meaning want = cpld::pin_level::MeaningParser(meaning, identity).Parse();
  if (!want.error.empty()) return "meaning: " + want.error;
  test_support::JedutilEquations view = test_support::read_jedutil_equations(listing);
  if (!view.error.empty()) return "jedutil: " + view.error + "\n" + listing;
  if (const std::string rows = test_support::add_always_true_products(view, jed, "GAL22V10"); !rows.empty())
    return "jedutil's rows: " + rows;

  std::map<int, const Output*> at;
  for (const Output& o : d.outputs) at[pin_of.at(o.name)] = &o;
  const auto inverted = [&](const std::string& name) {
    const auto it = view.outputs.find(name);
    return it != view.outputs.end() && it->second.inverted;
  };
  std::function<Fn(const std::string&)> sum;
  const auto literal = [&](std::string word) -> Fn {
    const bool complement = word[0] == '/';
    if (complement) word = word.substr(1);
    Fn f = eq::Constant(word == "vcc");
    if (word == "vcc" || word == "gnd") {
    } else if (word.rfind("rf", 0) == 0) {
      const std::string n = word.substr(2);
      const Fn q = eq::Column("CUT_Q_M" + n);
      f = inverted(word + ".d") ? q : eq::Not(q);
    } else if (word[0] == 'o' && at.count(std::stoi(word.substr(1))) != 0 &&
               !at.at(std::stoi(word.substr(1)))->oe) {
      f = sum(word);  // always enabled: its level is its sum
    } else {
      f = eq::Column("P" + word.substr(1));
    }
    return eq::NotIf(complement, f);
  };
  sum = [&](const std::string& name) -> Fn {
    const auto it = view.outputs.find(name);
    Fn f = eq::Constant(false);
    if (it == view.outputs.end()) return f;
    bool first = true;
    for (const auto& term : it->second.terms) {
      Fn product = eq::Constant(true);
      bool first_literal = true;
      for (const std::string& w : term) {
        product = first_literal ? literal(w) : eq::Op('*', product, literal(w));
        first_literal = false;
      }
      f = first ? product : eq::Op('+', f, product);
      first = false;
    }
    return eq::NotIf(it->second.inverted, f);
  };

  std::vector<std::pair<std::string, Fn>> expected, decoded;
  const auto add = [&](const std::string& name, const Fn& w, const Fn& g) {
    expected.emplace_back(name, w);
    decoded.emplace_back(name, g);
  };
  const Fn ar = sum("ar"), sp = sum("sp");
  for (const Output& o : d.outputs) {
    const std::string p = std::to_string(pin_of.at(o.name));
    const bool reg = o.kind != Kind::Comb;
    const std::string j = (reg ? "rf" : "o") + p;
    const auto oe = view.outputs.find(j + ".oe");
    const Fn got_oe = oe == view.outputs.end() ? eq::Constant(false) : sum(j + ".oe");
    const Fn want_oe = want.outputs.count("OE" + p) != 0 ? want.outputs.at("OE" + p) : eq::Constant(true);
    add("OE" + p, want_oe, got_oe);
    if (!reg) {
      add("PIN" + p, cpld::pin_level::Shown(want.outputs.at("PIN" + p), want_oe),
          cpld::pin_level::Shown(sum(j), got_oe));
      continue;
    }
    const bool inv = inverted(j + ".d");
    add("NEXT" + p, want.outputs.at("NEXT_M" + p), sum(j + ".d"));
    add("AR" + p, want.outputs.at("AR_M" + p), inv ? sp : ar);
    add("AP" + p, want.outputs.at("AP_M" + p), inv ? ar : sp);
  }
  std::set<std::string> inputs;
  std::string listing_diff;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    eq::Support(expected[k].second, inputs);
    eq::Support(decoded[k].second, inputs);
    if (eq::FnText(expected[k].second) != eq::FnText(decoded[k].second))
      listing_diff += "  " + expected[k].first + ": expected " + eq::FnText(expected[k].second) +
                      "\n    jedutil  " + eq::FnText(decoded[k].second) + "\n";
  }
  std::filesystem::create_directories(scratch);
  const int verdict =
      eq::SameBlif(eq::FunctionsBlif(inputs, expected, {}), eq::FunctionsBlif(inputs, decoded, {}), scratch);
  skipped = verdict == 77;
  if (verdict == 0 || verdict == 77) return {};
  // Whether the next states, pins and enables agree, so that only the global reset and preset
  // differ (the first line of the failure says which).
  std::vector<std::pair<std::string, Fn>> want_rest, got_rest;
  for (std::size_t k = 0; k < expected.size(); ++k)
    if (expected[k].first.rfind("AR", 0) != 0 && expected[k].first.rfind("AP", 0) != 0) {
      want_rest.push_back(expected[k]);
      got_rest.push_back(decoded[k]);
    }
  const bool controls_only = eq::SameBlif(eq::FunctionsBlif(inputs, want_rest, {}),
                                          eq::FunctionsBlif(inputs, got_rest, {}), scratch) == 0;
  return std::string(controls_only ? "only the global reset and preset differ\n" : "") +
         "jedutil's reading differs (abc):\n" + listing_diff + listing;
}

}  // namespace drom::bench_random
