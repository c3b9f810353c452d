#pragma once
// A fitted device read back against the PLA the fitter was given: the fuse image of the
// run's JEDEC file (by `jedutil -convert`) and the run's placement file go through the fuse
// decoder, and berkeley-abc compares the decoded network with the given PLA's ON covers
// (node columns composed, registers cut).
//
// The decoder knows only D registers and latches, so the given PLA is brought to its form
// first: a T register's next state is Q XOR T, a set-reset register's set and reset are
// the register's asynchronous preset and reset, an output given by ON and OFF rows is
// compared only where those rows care, and
// a control the design leaves out takes its default (enables 1, resets and presets 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/small/tests/fitted_abc.hpp"
#include "fitters/small/tests/fuse_decoder.hpp"
#include "platform/process.hpp"
#include "tests/support/pla_abc.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::small::testing {

namespace decoded_detail {

inline std::vector<std::string> names_of(const std::string& blif, const std::string& keyword) {
  const std::size_t at = blif.find("\n" + keyword);
  std::vector<std::string> names;
  if (at == std::string::npos) return names;
  const std::size_t end = blif.find('\n', at + 1);
  std::istringstream words(blif.substr(at + 1 + keyword.size(), end - at - 1 - keyword.size()));
  for (std::string w; words >> w;) names.push_back(w);
  return names;
}

inline void set_names(std::string& blif, const std::string& keyword, const std::vector<std::string>& names) {
  const std::size_t at = blif.find("\n" + keyword);
  const std::size_t end = blif.find('\n', at + 1);
  std::string line = "\n" + keyword;
  for (const std::string& n : names) line += " " + n;
  blif.replace(at, end - at, line);
}

inline bool has(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Every whole-word use of a net renamed in the BLIF text.
inline void rename_net(std::string& blif, const std::string& from, const std::string& to) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t hit; (hit = blif.find(from, at)) != std::string::npos; at = hit + from.size()) {
    const bool starts = hit == 0 || blif[hit - 1] == ' ' || blif[hit - 1] == '\n';
    const std::size_t after = hit + from.size();
    const bool ends = after == blif.size() || blif[after] == ' ' || blif[after] == '\n';
    out += blif.substr(at, hit - at) + (starts && ends ? to : from);
  }
  blif = out + blif.substr(at);
}

// The value a control has when the design does not give it; none for any other output.
inline const char* default_value(const std::string& output) {
  if (output.ends_with("_OE") || output.ends_with("_CE")) return "1\n";
  if (output.ends_with("_AR") || output.ends_with("_AP")) return "";
  return nullptr;
}

// The `.names` blocks of a BLIF network with every net that is not one of its inputs
// given the prefix, so that they can join another network without a clash.
inline std::string prefixed_body(const std::string& blif, const std::string& prefix) {
  const std::vector<std::string> inputs = names_of(blif, ".inputs");
  std::istringstream lines(blif);
  std::string body;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".names", 0) != 0) {
      if (!line.empty() && line[0] != '.') body += line + "\n";
      continue;
    }
    std::istringstream words(line.substr(6));
    body += ".names";
    for (std::string w; words >> w;) body.append(" ").append(has(inputs, w) ? w : prefix + w);
    body += "\n";
  }
  return body;
}

}  // namespace decoded_detail

inline bool have_jedutil() { return test_support::have_checker("jedutil"); }

// The fuses of a JEDEC file as `jedutil -convert` gives them; none when jedutil refuses
// the file (its message in `why`). Call only when jedutil is installed.
inline std::optional<std::vector<bool>> jedutil_file_fuses(const std::filesystem::path& jed,
                                                           const std::filesystem::path& scratch,
                                                           std::string& why) {
  const std::filesystem::path bin = scratch / "decoded_image.bin";
  const test_support::ProgramRun run =
      test_support::run_captured(platform::search_path("jedutil").value_or("jedutil"),
                                 {"-convert", jed.string(), bin.string()}, scratch);
  why = run.out + run.err;
  auto fuses = run.status == 0 ? read_fuse_image(bin) : std::nullopt;
  std::filesystem::remove(bin);
  return fuses;
}

// The two networks berkeley-abc compares, with the same inputs and outputs; `problem`
// says why they cannot be compared (an output of the PLA the decoder does not give, or a
// decoded output the PLA has no value for).
struct DecodedPair {
  std::string reference;
  std::string decoded;
  std::string problem;
};

inline DecodedPair decoded_pair(const std::string& given, const std::vector<bool>& fuses,
                                const std::string& placement, bool tqfp) {
  using namespace decoded_detail;
  DecodedPair p;
  const std::vector<PlacementLine> placed = read_placement(placement);
  p.decoded = FuseDecoder(fuses, placed, tqfp).Blif();
  p.reference = test_support::composed_blif(joined_lists(given), '1');
  std::vector<std::string> decoded_outputs = names_of(p.decoded, ".outputs");
  std::vector<std::string> outputs = names_of(p.reference, ".outputs");
  std::vector<std::string> inputs = names_of(p.reference, ".inputs");
  std::string gates;
  // Set-reset registers: the stems with a set or reset and no D input in the PLA.
  std::vector<std::string> set_reset;
  for (const std::string& o : outputs) {
    const std::string stem = o.substr(0, o.size() - 2);
    if ((o.ends_with("_S") || o.ends_with("_R")) && !has(outputs, stem + "_D") && !has(set_reset, stem))
      set_reset.push_back(stem);
  }
  for (const std::string& o : std::vector<std::string>(outputs)) {
    const std::string stem = o.substr(0, o.size() - 2);
    if (o.ends_with("_T") && has(decoded_outputs, stem + "_D")) {
      // A T register: the decoded D input is Q XOR T.
      const std::string q = "i_" + stem.substr(2) + "_Q";
      if (!has(inputs, q)) inputs.push_back(q);
      std::erase(outputs, o);
      outputs.push_back(stem + "_D");
      gates += ".names " + o + " " + q + " " + stem + "_D\n10 1\n01 1\n";
    } else if (has(set_reset, stem) && (o.ends_with("_S") || o.ends_with("_R"))) {
      // A set-reset register: its set is the preset, its reset the reset.
      const std::string to = stem + (o.ends_with("_S") ? "_AP" : "_AR");
      rename_net(p.reference, o, to);
      std::erase(outputs, o);
      outputs.push_back(to);
    }
  }
  // The device holds a set-reset register by its asynchronous set and reset alone, with a
  // constant for its D input and no clock: neither is compared.
  for (const std::string& stem : set_reset)
    for (const char* part : {"_D", "_C"}) {
      std::erase(outputs, stem + part);
      std::erase(decoded_outputs, stem + part);
    }
  for (const std::string& o : outputs)
    if (!has(decoded_outputs, o)) p.problem += o + " is not decoded\n";
  const std::vector<std::string> columns = test_support::named_covers_of(joined_lists(given)).inputs;
  std::vector<std::string> kept;
  for (const std::string& o : decoded_outputs) {
    if (has(outputs, o)) {
      kept.push_back(o);
      continue;
    }
    // A combinational node (a column the PLA reads back, or one the fitter made) is no
    // output of the composed design.
    if (has(columns, "i_" + o.substr(2))) continue;
    const bool combinational = std::any_of(placed.begin(), placed.end(), [&](const PlacementLine& l) {
      return !l.registered && "o_" + upper_key(l.name) == o;
    });
    if (combinational) continue;
    const char* value = default_value(o);
    if (value == nullptr) {
      p.problem += o + " is decoded but not in the design\n";
      continue;
    }
    kept.push_back(o);
    outputs.push_back(o);
    gates += ".names " + o + "\n" + value;
  }
  for (const std::string& i : names_of(p.decoded, ".inputs"))
    if (!has(inputs, i)) inputs.push_back(i);
  set_names(p.reference, ".inputs", inputs);
  set_names(p.decoded, ".inputs", inputs);
  set_names(p.reference, ".outputs", outputs);
  set_names(p.decoded, ".outputs", kept);
  p.reference.insert(p.reference.rfind(".end"), gates);
  // An output the PLA gives by ON and OFF rows leaves the rest free: the device may give
  // either value there. The decoded output counts only where the rows care (ON or OFF),
  // and is 0 elsewhere, as the ON cover is.
  const test_support::PlaCovers covers = test_support::named_covers_of(joined_lists(given));
  std::string care;
  for (std::size_t j = 0; j < covers.outputs.size(); ++j) {
    const std::string& o = covers.outputs[j];
    const bool has_off = std::any_of(covers.rows.begin(), covers.rows.end(), [&](const auto& row) {
      return j < row.second.size() && row.second[j] == '0';
    });
    if (!has_off || !has(kept, o)) continue;
    rename_net(p.decoded, o, o + "_device");
    care += ".names on_" + o + " off_" + o + " " + o + "_device " + o + "\n1-1 1\n-11 1\n";
  }
  if (!care.empty()) {
    set_names(p.decoded, ".outputs", kept);  // the renaming touched the outputs line too
    p.decoded.insert(p.decoded.rfind(".end"),
                     prefixed_body(test_support::composed_blif(joined_lists(given), '1'), "on_") +
                         prefixed_body(test_support::composed_blif(joined_lists(given), '0'), "off_") + care);
  }
  return p;
}

// 0 when the decoded device computes what the given PLA computes, 1 when not (or when
// the two cannot be compared, said in `detail`), 77 when berkeley-abc is missing.
inline int abc_decoded_equivalent(const std::string& given, const std::vector<bool>& fuses,
                                  const std::string& placement, bool tqfp,
                                  const std::filesystem::path& scratch, std::string& detail) {
  const DecodedPair p = decoded_pair(given, fuses, placement, tqfp);
  detail = p.problem + "reference:\n" + p.reference + "decoded:\n" + p.decoded;
  if (!p.problem.empty()) return 1;
  const std::filesystem::path a = scratch / "reference.blif";
  const std::filesystem::path b = scratch / "decoded.blif";
  std::ofstream(a) << p.reference;
  std::ofstream(b) << p.decoded;
  const int result = test_support::abc_equivalent(a, b, scratch);
  std::filesystem::remove(a);
  std::filesystem::remove(b);
  return result;
}

// The fuse of the first literal of the first programmed product-term row (a row with an
// intact and a connected fuse); 0 when there is none. Flipping it drops that literal.
inline std::size_t first_literal_fuse(const std::vector<bool>& fuses) {
  constexpr std::size_t kRows = 160, kRowFuses = 152;
  for (std::size_t row = 0; row < kRows; ++row) {
    const auto first = fuses.begin() + static_cast<std::ptrdiff_t>(row * kRowFuses);
    const auto last = first + kRowFuses;
    if (std::find(first, last, true) == last) continue;  // a blank row holds no term
    const auto zero = std::find(first, last, false);
    if (zero != last) return static_cast<std::size_t>(zero - fuses.begin());
  }
  return 0;
}

// The device a run programmed, read back: jedutil accepts the run's JEDEC file (checking
// its fuse checksum) and the decoder, given that image and the run's placement file,
// rebuilds logic that berkeley-abc finds equivalent to the ".tt2" (registers cut). With
// `damage`, one literal fuse of the image is flipped as well and the check must fail.
// A `reference` PLA, when given, stands for the ".tt2" (the design's function written
// apart, for a ".tt2" whose XOR columns the fitter rebuilt as one function).
// 77 when jedutil or berkeley-abc is missing, else the number of images checked.
inline int expect_device_equivalent(const std::filesystem::path& dir, const std::string& name, bool tqfp,
                                    bool damage, const std::string& reference = {}) {
  if (!have_jedutil()) return 77;
  std::string why;
  const auto fuses = jedutil_file_fuses(dir / (name + ".jed"), dir, why);
  EXPECT_TRUE(fuses.has_value()) << "jedutil refuses " << name << ".jed: " << why;
  if (!fuses) return 0;
  const std::string given = reference.empty() ? test_support::read_text(dir / (name + ".tt2")) : reference;
  const std::string placement = test_support::read_text(dir / (name + ".plc"));
  std::string detail;
  const int same = abc_decoded_equivalent(given, *fuses, placement, tqfp, dir / "tools", detail);
  if (same == 77) return 77;
  EXPECT_EQ(same, 0) << placement << detail;
  if (!damage) return 1;
  std::vector<bool> broken = *fuses;
  const std::size_t at = first_literal_fuse(broken);
  EXPECT_NE(at, 0u);
  broken[at] = !broken[at];
  EXPECT_EQ(abc_decoded_equivalent(given, broken, placement, tqfp, dir / "tools", detail), 1)
      << "fuse " << at << " flipped\n"
      << detail;
  return 2;
}

}  // namespace drom::small::testing
