#pragma once
// PLA files as berkeley-abc sees them, for the fitters' tests: abc's own PLA reader on both
// sides (cec), or a cover of one output value written as a BLIF network by the test itself
// (the OFF rows of a type fr PLA, which abc's reader leaves out).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/numbered_name.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::test_support {

// abc reads no ".phase" line (the fitter's PLAs have only '1's there).
inline std::string without_phase(const std::string& pla) {
  std::istringstream in(pla);
  std::string text;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".phase", 0) == 0 || line.rfind("#.phase", 0) == 0) continue;
    text += line + "\n";
  }
  return text;
}

// The PLA with its columns named by position (c0.., y0..): the fitter writes the names of
// the compiler's columns in its own spelling (".C" for ".cmp"), so two PLAs are compared
// column by column. The names of ".ilb" and ".ob" may run over several lines.
inline std::string positional(const std::string& pla) {
  std::istringstream in(pla);
  std::string text;
  int inputs = 0, outputs = 0;
  int skip = 0;  // names of a label list still to skip
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (skip > 0 && !first.empty() && first[0] != '.' && first[0] != '#') {
      std::istringstream all(line);
      for (std::string w; skip > 0 && all >> w;) --skip;
      continue;
    }
    skip = 0;
    if (first == ".i") words >> inputs;
    if (first == ".o") words >> outputs;
    if (first == ".ilb" || first == ".ob") {
      const bool in_list = first == ".ilb";
      skip = in_list ? inputs : outputs;
      for (std::string w; skip > 0 && words >> w;) --skip;
      text += first;
      for (int k = 0; k < (in_list ? inputs : outputs); ++k)
        text += (in_list ? " c" : " y") + std::to_string(k);
      text += "\n";
      continue;
    }
    text += line + "\n";
  }
  return text;
}

// berkeley-abc's cec of two PLA texts (0 equivalent, 1 not, 77 abc missing).
inline int abc_same_plas(const std::string& a, const std::string& b, const std::filesystem::path& scratch) {
  const std::filesystem::path pa = scratch / "abc_a.pla";
  const std::filesystem::path pb = scratch / "abc_b.pla";
  std::ofstream(pa) << positional(without_phase(a));
  std::ofstream(pb) << positional(without_phase(b));
  const int result = abc_equivalent(pa, pb, scratch);
  std::filesystem::remove(pa);
  std::filesystem::remove(pb);
  return result;
}

struct PlaCovers {
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
  std::vector<std::pair<std::string, std::string>> rows;  // input part, output part
};

// Names with characters BLIF or abc do not take are spelled with '_'.
inline std::string blif_name(std::string name) {
  for (char& c : name)
    if (c == '.' || c == '+' || c == '-' || c == ':' || c == '!') c = '_';
  return name;
}

// The columns (named by position) and the one-line rows of a PLA text.
inline PlaCovers covers_of(const std::string& pla) {
  PlaCovers covers;
  std::istringstream in(positional(pla));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    if (first == ".ilb" || first == ".ob") {
      for (std::string w; words >> w;)
        (first == ".ilb" ? covers.inputs : covers.outputs).push_back(blif_name(w));
    } else if (first[0] != '.') {
      std::string outs;
      words >> outs;
      covers.rows.emplace_back(first, outs);
    }
  }
  return covers;
}

// A BLIF network whose outputs are the covers of the rows holding `value` in each output
// column (inverted when asked).
inline std::string cover_blif(const PlaCovers& c, char value, bool invert) {
  std::string text = ".model m\n.inputs";
  for (const std::string& i : c.inputs) text += " " + i;
  text += "\n.outputs";
  for (const std::string& o : c.outputs) text += " " + o;
  text += "\n";
  for (std::size_t j = 0; j < c.outputs.size(); ++j) {
    const std::string net = invert ? c.outputs[j] + "_cover" : c.outputs[j];
    std::string rows;
    for (const auto& [in, out] : c.rows)
      if (j < out.size() && out[j] == value) rows += in + " 1\n";
    if (rows.empty()) {
      text += ".names " + net + "\n";  // constant 0
    } else {
      text += ".names";
      for (const std::string& i : c.inputs) text += " " + i;
      text += " " + net + "\n" + rows;
    }
    if (invert) text += ".names " + net + " " + c.outputs[j] + "\n0 1\n";
  }
  return text + ".end\n";
}

// Whether every output's rows of one value are the complement of its rows of another.
inline int abc_complementary(const PlaCovers& c, char value, char other,
                             const std::filesystem::path& scratch) {
  const std::filesystem::path a = scratch / "abc_a.blif";
  const std::filesystem::path b = scratch / "abc_b.blif";
  std::ofstream(a) << cover_blif(c, value, false);
  std::ofstream(b) << cover_blif(c, other, true);
  const int result = abc_equivalent(a, b, scratch);
  std::filesystem::remove(a);
  std::filesystem::remove(b);
  return result;
}

// The PLA with every label list on one line: a long ".ilb" or ".ob" list of the writers
// continues on lines that start with six blanks.
inline std::string joined_label_lines(const std::string& pla) {
  std::string joined;
  std::istringstream in(pla);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("      ", 0) == 0 && !joined.empty()) joined.pop_back();
    joined += line + "\n";
  }
  return joined;
}

// The columns as the PLA names them (upper case, spelled for BLIF), inputs and outputs each
// in name order with the rows' characters moved along, so that two PLAs whose columns come
// in different orders compare output by output. Label lists stand on one line.
inline PlaCovers named_covers_of(const std::string& pla) {
  PlaCovers raw;
  std::istringstream in(pla);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    if (first == ".ilb" || first == ".ob") {
      for (std::string w; words >> w;) {
        for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A node is an input and an output column of the same name: prefixes keep them apart.
        (first == ".ilb" ? raw.inputs : raw.outputs)
            .push_back((first == ".ilb" ? "i_" : "o_") + blif_name(w));
      }
    } else if (first[0] != '.') {
      std::string outs;
      words >> outs;
      raw.rows.emplace_back(first, outs);
    }
  }
  const auto order = [](const std::vector<std::string>& names) {
    std::vector<std::size_t> index(names.size());
    for (std::size_t i = 0; i < index.size(); ++i) index[i] = i;
    std::sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    return index;
  };
  const std::vector<std::size_t> in_order = order(raw.inputs);
  const std::vector<std::size_t> out_order = order(raw.outputs);
  PlaCovers sorted;
  for (std::size_t i : in_order) sorted.inputs.push_back(raw.inputs[i]);
  for (std::size_t j : out_order) sorted.outputs.push_back(raw.outputs[j]);
  for (const auto& [ins, outs] : raw.rows) {
    std::string a, b;
    for (std::size_t i : in_order) a += i < ins.size() ? ins[i] : '-';
    for (std::size_t j : out_order) b += j < outs.size() ? outs[j] : '~';
    sorted.rows.emplace_back(a, b);
  }
  return sorted;
}

// berkeley-abc's cec of the covers of one output value ('1' the ON rows, '0' the OFF rows)
// of two PLAs whose columns have the same names.
inline int abc_same_named_covers(const std::string& a, const std::string& b, char value,
                                 const std::filesystem::path& scratch) {
  const std::filesystem::path pa = scratch / "abc_a.blif";
  const std::filesystem::path pb = scratch / "abc_b.blif";
  std::ofstream(pa) << cover_blif(named_covers_of(a), value, false);
  std::ofstream(pb) << cover_blif(named_covers_of(b), value, false);
  const int result = abc_equivalent(pa, pb, scratch);
  std::filesystem::remove(pa);
  std::filesystem::remove(pb);
  return result;
}

// The covers of one output value ('1' the ON rows, '0' the OFF rows) of a PLA as one
// network with its node columns composed into their users: an input column named like an
// output column (a combinational node read back) is that output's ON cover instead of an
// input, and that output is no output of the network. Registers stay cut: their feedback
// columns are inputs, their next states outputs.
inline std::string composed_blif(const std::string& pla, char value) {
  const PlaCovers c = named_covers_of(pla);
  std::set<std::string> internal;
  for (const std::string& i : c.inputs)
    if (std::find(c.outputs.begin(), c.outputs.end(), "o_" + i.substr(2)) != c.outputs.end())
      internal.insert(i);
  std::string text = ".model m\n.inputs";
  for (const std::string& i : c.inputs)
    if (internal.count(i) == 0) text += " " + i;
  text += "\n.outputs";
  for (const std::string& o : c.outputs)
    if (internal.count("i_" + o.substr(2)) == 0) text += " " + o;
  text += "\n";
  for (std::size_t j = 0; j < c.outputs.size(); ++j) {
    const std::string key = c.outputs[j].substr(2);
    const std::string net = internal.count("i_" + key) != 0 ? "i_" + key : c.outputs[j];
    // Only the columns the cover reads are fan-ins (a node never reads its own column),
    // so the network has no loop through a node that a cover does not really read.
    const char wanted = net == c.outputs[j] ? value : '1';
    std::vector<const std::pair<std::string, std::string>*> on;
    for (const auto& row : c.rows)
      if (j < row.second.size() && row.second[j] == wanted) on.push_back(&row);
    std::vector<std::size_t> fanin;
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
      bool read = false;
      for (const auto* row : on) read = read || (i < row->first.size() && row->first[i] != '-');
      if (read && c.inputs[i] != net) fanin.push_back(i);
    }
    if (on.empty()) {
      text += ".names " + net + "\n";
      continue;
    }
    text += ".names";
    for (std::size_t i : fanin) text += " " + c.inputs[i];
    text += " " + net + "\n";
    for (const auto* row : on) {
      for (std::size_t i : fanin) text += row->first[i];
      text += fanin.empty() ? "1\n" : " 1\n";
    }
  }
  return text + ".end\n";
}

// berkeley-abc's cec of two PLAs with their node columns composed (composed_blif).
inline int abc_same_composed(const std::string& a, const std::string& b, char value,
                             const std::filesystem::path& scratch) {
  const std::filesystem::path pa = scratch / "abc_a.blif";
  const std::filesystem::path pb = scratch / "abc_b.blif";
  std::ofstream(pa) << composed_blif(a, value);
  std::ofstream(pb) << composed_blif(b, value);
  const int result = abc_equivalent(pa, pb, scratch);
  std::filesystem::remove(pa);
  std::filesystem::remove(pb);
  return result;
}

// A benchmark PLA as the fitter gets it from the compiler: its own column names (which may
// hold characters of the fitter's name syntax, '+' or '.') replaced by i0.., o0.., and a
// "#$ PINS" line of every name. The reference for berkeley-abc has its rows on one line
// each, without blanks.
struct NamedPla {
  std::string text;
  std::string reference;
};

// Rewrites of the copy for a reader that takes only the fitter's form: rows without the '|'
// between their parts, '2' (don't care) as '-', a closing ".e", and no "#" comments (neither
// lines nor the ends of rows: the kit's reader takes comments only in the header).
struct PlaRewrites {
  bool drop_bars = false;
  bool two_as_dash = false;
  bool add_end = false;
  bool drop_comments = false;
};
inline constexpr PlaRewrites kTt2Rewrites{true, true, true, true};

inline NamedPla with_pin_names(const std::string& original, const PlaRewrites& rewrites = {}) {
  std::istringstream in(original);
  std::string body, reference;
  int inputs = 0, outputs = 0;
  std::vector<std::string> names;
  std::string pending;  // a row split over lines or blanks, for the reference
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == ".ilb" || first == ".ob") continue;
    if (first == ".i") words >> inputs;
    if (first == ".o") words >> outputs;
    const bool row =
        !first.empty() && (first[0] == '0' || first[0] == '1' || first[0] == '-' || first[0] == '~');
    if (row && rewrites.drop_comments) line = line.substr(0, line.find('#'));
    if (row) {
      for (char& c : line) {
        if (c == '|' && rewrites.drop_bars) c = ' ';
        if (c == '2' && rewrites.two_as_dash) c = '-';
      }
    }
    if (rewrites.add_end && (first == ".e" || first == ".end")) continue;
    if (rewrites.drop_comments && first.rfind('#', 0) == 0 && first.rfind("#$", 0) != 0) continue;
    body += line + "\n";
    if (row) {
      for (char c : line)
        if (c != ' ' && c != '\t' && c != '|' && c != '\r') pending += c;
      const auto width = static_cast<std::size_t>(inputs + outputs);
      if (pending.size() >= width) {
        reference += pending.substr(0, static_cast<std::size_t>(inputs)) + " " +
                     pending.substr(static_cast<std::size_t>(inputs), static_cast<std::size_t>(outputs)) +
                     "\n";
        pending.clear();
      }
    } else {
      reference += line + "\n";
    }
    if (first == ".o") {
      std::string labels = ".ilb";
      for (int i = 0; i < inputs; ++i) labels += " i" + std::to_string(i), names.push_back(numbered("i", i));
      labels += "\n.ob";
      for (int j = 0; j < outputs; ++j) labels += " o" + std::to_string(j), names.push_back(numbered("o", j));
      labels += "\n";
      body += labels;
      reference += labels;
    }
  }
  if (rewrites.add_end) body += ".e\n";
  std::string head = "#$ PINS " + std::to_string(names.size());
  for (const std::string& n : names) head += " " + n;
  return {head + "\n" + body, reference};
}

}  // namespace drom::test_support
