#pragma once
// Test support: the equations `jedutil -view <file.jed> <DEVICE>` (Debian package
// mame-tools) prints for a JEDEC file, read into a BLIF network that berkeley-abc can
// compare with a design's network. jedutil decodes the fuse map with its own knowledge
// of the device, so the check does not rest on our device descriptions.
//
// jedutil prints one block per output, for example
//     /o19 = i2 & /i3 +
//            o18
//     o19.oe = vcc
//     /rf17 := /i2
// Names: i<pin> an input pin's level, o<pin> a combinational output's pin level (also as
// feedback), rf<pin> a registered output: on its left-hand side the pin level after the
// clock, as feedback the register's inverted output, which is the pin's complement on an
// active-high register. "/" before a name is the complement;
// "/" before the left-hand side means the pin carries the complement of the sum. "="
// is a combinational value, ":=" the value after the next clock edge. An output without
// product terms prints nothing after its operator (a sum of nothing: 0). Beware: jedutil
// drops a product with every fuse blown (always true) from a sum, except for enables
// ("vcc"): a sum holding one prints as empty, or as its other products. A listing read
// here is complete only after add_always_true_products (jedutil_true_rows.hpp) has put
// those products back from the fuse map. jedutil names a combinational I/O pin whose
// enable row is all intact (never enabled) i<pin>, not o<pin>.
//
// The network names each output as jedutil's left-hand side without its "/": "o19",
// "o19.oe", and "rf17.d" for the ":=" of rf17 (its next pin level). The global terms
// jedutil lists after the equations of a 22V10 ("Synchronous Preset:", "Asynchronous
// Reset:", one product a line) become the outputs "sp" and "ar"; both exist (empty)
// when the listing has no such part.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.hpp"
#include "tests/support/checkers.hpp"

namespace drom::test_support {

// jedutil's path on PATH, or empty when it is not installed (a failure under CI).
inline std::string jedutil_path() { return checker_path("jedutil"); }

struct JedutilEquation {
  bool inverted = false;                        // "/" before the left-hand side
  std::vector<std::vector<std::string>> terms;  // literals: a name, "/" + name, "vcc" or "gnd"
};

struct JedutilEquations {
  std::map<std::string, JedutilEquation> outputs;  // by network name
  std::string error;                               // empty when the text was understood
};

inline std::string jedutil_trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Reads the "Equations:" part of jedutil's listing.
inline JedutilEquations read_jedutil_equations(const std::string& text) {
  JedutilEquations result;
  const std::size_t start = text.find("Equations:");
  if (start == std::string::npos) {
    result.error = "no Equations: part in jedutil's output";
    return result;
  }
  std::istringstream lines(text.substr(start + 10));
  std::string line;
  JedutilEquation* current = nullptr;
  bool continues = false;  // the last term line ended in "+"
  const auto add_terms = [&](std::string rhs) {
    rhs = jedutil_trim(rhs);
    continues = !rhs.empty() && rhs.back() == '+';
    if (continues) rhs = jedutil_trim(rhs.substr(0, rhs.size() - 1));
    if (rhs.empty()) return;
    std::vector<std::string> term;
    std::istringstream words(rhs);
    for (std::string word; words >> word;) {
      if (word != "&") term.push_back(word);
    }
    current->terms.push_back(term);
  };
  bool heading = false;  // inside a global term's part: every line without "=" is a product
  result.outputs["ar"];
  result.outputs["sp"];
  while (std::getline(lines, line)) {
    const std::string trimmed = jedutil_trim(line);
    if (trimmed == "Synchronous Preset:" || trimmed == "Asynchronous Reset:") {
      current = &result.outputs[trimmed[0] == 'S' ? "sp" : "ar"];
      heading = true;
      continue;
    }
    if (trimmed.empty()) {
      // A global term's part runs to the next heading: blank lines stand around it.
      if (!heading) current = nullptr;
      continues = false;
      continue;
    }
    if (current != nullptr && (continues || (heading && trimmed.find('=') == std::string::npos))) {
      add_terms(trimmed);
      continue;
    }
    heading = false;
    const std::size_t assign = trimmed.find('=');
    if (assign == std::string::npos) {
      result.error = "cannot read the line \"" + trimmed + "\"";
      return result;
    }
    const bool registered = assign > 0 && trimmed[assign - 1] == ':';
    std::string lhs = jedutil_trim(trimmed.substr(0, registered ? assign - 1 : assign));
    JedutilEquation equation;
    if (!lhs.empty() && lhs[0] == '/') {
      equation.inverted = true;
      lhs = lhs.substr(1);
    }
    if (registered) lhs += ".d";
    current = &(result.outputs[lhs] = equation);
    add_terms(trimmed.substr(assign + 1));
  }
  return result;
}

// Whether jedutil shows no product term for an output (see above: also an always-true one,
// unless add_always_true_products has put it back).
inline bool jedutil_output_empty(const JedutilEquations& equations, const std::string& name) {
  const auto it = equations.outputs.find(name);
  return it == equations.outputs.end() || it->second.terms.empty();
}

// The network over `inputs` with `outputs`, or an explanation when a wanted output is
// missing or a term reads a name outside `inputs`.
inline std::string jedutil_blif(const JedutilEquations& equations, const std::vector<std::string>& inputs,
                                const std::vector<std::string>& outputs, std::string& error) {
  std::map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < inputs.size(); ++i) position[inputs[i]] = i;
  std::string blif = ".model jedutil\n.inputs";
  for (const std::string& name : inputs) blif += " " + name;
  blif += "\n.outputs";
  for (const std::string& name : outputs) blif += " " + name;
  blif += "\n";
  for (const std::string& name : outputs) {
    const auto it = equations.outputs.find(name);
    if (it == equations.outputs.end()) {
      error = "jedutil shows no equation for " + name;
      return {};
    }
    const JedutilEquation& eq = it->second;
    std::string cubes;
    bool always = false;
    for (const auto& term : eq.terms) {
      std::string cube(inputs.size(), '-');
      bool never = false;
      for (const std::string& literal : term) {
        if (literal == "vcc") continue;
        if (literal == "gnd") {
          never = true;
          continue;
        }
        const bool complement = literal[0] == '/';
        const std::string var = complement ? literal.substr(1) : literal;
        const auto p = position.find(var);
        if (p == position.end()) {
          error = name + " reads " + var + ", which is not among the inputs";
          return {};
        }
        const char want = complement ? '0' : '1';
        if (cube[p->second] != '-' && cube[p->second] != want) never = true;
        cube[p->second] = want;
      }
      if (never) continue;
      if (cube.find_first_not_of('-') == std::string::npos) always = true;
      cubes += cube + (eq.inverted ? " 0\n" : " 1\n");
    }
    if (always) {
      blif += ".names " + name + "\n" + (eq.inverted ? "" : "1\n");
    } else if (cubes.empty()) {
      blif += ".names " + name + "\n" + (eq.inverted ? "1\n" : "");
    } else {
      blif += ".names";
      for (const std::string& in : inputs) blif += " " + in;
      blif += " " + name + "\n" + cubes;
    }
  }
  return blif + ".end\n";
}

}  // namespace drom::test_support
