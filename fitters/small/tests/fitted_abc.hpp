#pragma once
// The fitted PLA of a run against the PLA the fitter was given, by berkeley-abc with the
// registers cut: both as networks of their ON covers with the node columns composed into
// their users; in the fitted one each XOR's two halves are joined again and a register the
// fitter turned into a T register is compared as Q XOR T against the D function it had.
// The fitted PLA's OFF rows must also be the complement of its ON rows, since the device
// may implement either.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pla_abc.hpp"

namespace drom::small::testing {

namespace fitted_detail {

inline std::vector<std::string> words_after(const std::string& text, const std::string& key) {
  const std::size_t at = text.find("\n" + key);
  if (at == std::string::npos) return {};
  const std::size_t end = text.find('\n', at + 1);
  std::istringstream words(text.substr(at + 1 + key.size(), end - at - 1 - key.size()));
  std::vector<std::string> list;
  for (std::string w; words >> w;) list.push_back(w);
  return list;
}

inline void replace_line(std::string& text, const std::string& key, const std::vector<std::string>& list) {
  const std::size_t at = text.find("\n" + key);
  const std::size_t end = text.find('\n', at + 1);
  std::string line = key;
  for (const std::string& w : list) line += " " + w;
  text.replace(at + 1, end - at - 1, line);
}

inline bool has(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace fitted_detail

// The compiler wraps long ".ilb" and ".ob" lists onto lines that begin with blanks: each
// such line joins the one before it.
inline std::string joined_lists(const std::string& pla) {
  std::istringstream in(pla);
  std::string text;
  for (std::string line; std::getline(in, line);) {
    if (!text.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) text.back() = ' ';
    text += line + "\n";
  }
  return text;
}

// The fitted PLA's ON network with the outputs of the source's network. A name ending in
// '_' (a '-' polarity mark) is a signal stored complemented.
inline std::string fitted_blif(const std::string& fitted, const std::string& source) {
  using namespace fitted_detail;
  std::string text = test_support::composed_blif(fitted, '1');
  const std::vector<std::string> source_outputs =
      words_after(test_support::composed_blif(source, '1'), ".outputs");
  const std::vector<std::string> inputs = words_after(text, ".inputs");
  std::vector<std::string> outputs = words_after(text, ".outputs");
  std::string gates;
  for (const std::string& o : std::vector<std::string>(outputs)) {
    const std::size_t x1 = o.find("_X1");
    if (x1 != std::string::npos) {
      std::string other = o;
      other.replace(x1, 3, "_X2");
      if (!has(outputs, other)) continue;
      std::string joined = o;
      joined.erase(x1, 3);
      std::erase(outputs, o);
      std::erase(outputs, other);
      outputs.push_back(joined);
      gates += ".names " + o + " " + other + " " + joined + "\n10 1\n01 1\n";
      continue;
    }
    const bool inverted = o.ends_with("_");
    const std::string base = inverted ? o.substr(0, o.size() - 1) : o;
    if (!base.ends_with("_T")) continue;
    const std::string stem = base.substr(0, base.size() - 2);
    const std::string d_name = stem + "_D" + (inverted ? "_" : "");
    if (!has(source_outputs, d_name) || has(outputs, d_name)) continue;
    std::string q;
    for (const char* ext : {"_Q", "_FB", ""})
      if (q.empty() && has(inputs, "i_" + stem.substr(2) + ext)) q = "i_" + stem.substr(2) + ext;
    if (q.empty()) continue;
    std::erase(outputs, o);
    outputs.push_back(d_name);
    gates += ".names " + o + " " + q + " " + d_name + (inverted ? "\n00 1\n11 1\n" : "\n10 1\n01 1\n");
  }
  replace_line(text, ".outputs", outputs);
  text.insert(text.rfind(".end"), gates);
  return text;
}

// The OFF network of the fitted PLA (node columns composed through their ON covers) and
// the complement of its ON network, for the outputs that have OFF rows.
inline std::pair<std::string, std::string> fitted_off_and_on(const std::string& fitted) {
  using namespace fitted_detail;
  const test_support::PlaCovers covers = test_support::named_covers_of(fitted);
  std::string off = test_support::composed_blif(fitted, '0');
  std::string on = test_support::composed_blif(fitted, '1');
  const std::vector<std::string> all = words_after(off, ".outputs");
  std::vector<std::string> kept;
  for (const std::string& o : all) {
    const auto j = static_cast<std::size_t>(std::find(covers.outputs.begin(), covers.outputs.end(), o) -
                                            covers.outputs.begin());
    const bool has_off = std::any_of(covers.rows.begin(), covers.rows.end(), [&](const auto& row) {
      return j < row.second.size() && row.second[j] == '0';
    });
    if (has_off) kept.push_back(o);
  }
  replace_line(off, ".outputs", kept);
  // Every output net of the ON network gets an inverter after it.
  std::string gates;
  for (const std::string& o : all) {
    for (std::size_t at = 0; (at = on.find(" " + o + "\n", at)) != std::string::npos; at += o.size())
      on.insert(at + 1 + o.size(), "_on");
    gates += ".names " + o + "_on " + o + "\n0 1\n";
  }
  replace_line(on, ".outputs", kept);
  on.insert(on.rfind(".end"), gates);
  return {off, on};
}

// 0 when the fitted PLA computes what the source computes (registers cut) and its OFF
// rows are the complement of its ON rows; 1 when not; 77 when berkeley-abc is missing.
inline int abc_fitted_equivalent(const std::string& given, const std::string& fitted,
                                 const std::filesystem::path& scratch) {
  const std::string source = joined_lists(given);
  const std::filesystem::path a = scratch / "source.blif";
  const std::filesystem::path b = scratch / "fitted.blif";
  std::ofstream(a) << test_support::composed_blif(source, '1');
  std::ofstream(b) << fitted_blif(fitted, source);
  int result = test_support::abc_equivalent(a, b, scratch);
  if (result == 0) {
    const auto [off, on] = fitted_off_and_on(fitted);
    std::ofstream(a) << off;
    std::ofstream(b) << on;
    result = test_support::abc_equivalent(a, b, scratch);
  }
  std::filesystem::remove(a);
  std::filesystem::remove(b);
  return result;
}

}  // namespace drom::small::testing
