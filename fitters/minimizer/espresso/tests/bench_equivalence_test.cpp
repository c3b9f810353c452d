// The minimizer's results on a few small benchmark PLAs, checked from outside: every file is
// minimized by the espresso_run program (-o fr), and the result is compared with the input
// on the care set, minterm by minterm (up to 20 inputs) and with berkeley-abc's cec on the
// ON-set joined with the don't-care set of both sides. The whole benchmark set is run by
// bench/espresso/run_bench.sh.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/minimizer/espresso/tests/bench_dir.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace bench_equivalence_test {

namespace fs = std::filesystem;

// One cube line: the input bits fixed (care) with their values, and the output characters.
struct PlaCube {
  std::uint32_t care = 0;
  std::uint32_t value = 0;
  std::string outputs;
};

struct PlaText {
  int inputs = -1;
  int outputs = -1;
  std::string type = "fd";
  std::vector<PlaCube> cubes;
};

// Reads the subset of the PLA format the benchmark files and our results use: .i, .o, .type,
// comments ('#' to the line end), other dot lines skipped, cube lines of 0 1 - 2 that may
// span lines (~ or ? in the inputs makes a cube void).
bool parse_pla(const std::string& text, PlaText& pla, std::string& why) {
  std::istringstream in(text);
  std::string line;
  std::string pending;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first[0] == '.') {
      if (first == ".i") words >> pla.inputs;
      if (first == ".o") words >> pla.outputs;
      if (first == ".type") words >> pla.type;
      if (first == ".e" || first == ".end") break;
      continue;
    }
    if (pla.inputs < 0 || pla.outputs < 0 || pla.inputs > 20) {
      why = "missing .i/.o or more than 20 inputs";
      return false;
    }
    for (char c : line)
      if (c != ' ' && c != '\t' && c != '|' && c != '\r') pending += c;
    const auto width = static_cast<std::size_t>(pla.inputs + pla.outputs);
    while (pending.size() >= width) {
      PlaCube cube;
      bool is_void = false;
      for (int v = 0; v < pla.inputs; ++v) {
        const char c = pending[static_cast<std::size_t>(v)];
        if (c == '0' || c == '1') {
          cube.care |= 1u << v;
          if (c == '1') cube.value |= 1u << v;
        } else if (c != '-' && c != '2') {
          is_void = true;
        }
      }
      cube.outputs =
          pending.substr(static_cast<std::size_t>(pla.inputs), static_cast<std::size_t>(pla.outputs));
      pending.erase(0, width);
      if (!is_void) pla.cubes.push_back(cube);
    }
  }
  if (pla.inputs < 0 || pla.outputs < 0) {
    why = "no .i/.o";
    return false;
  }
  if (!pending.empty()) {
    why = "an incomplete cube at the end";
    return false;
  }
  return true;
}

// The ON-, DC- and OFF-sets of every output as minterm bitmaps, the way the type reads them.
struct Minterms {
  int inputs = 0;
  std::vector<std::vector<bool>> on, dc, off;  // [output][minterm]
};

Minterms minterms_of(const PlaText& pla) {
  Minterms m;
  m.inputs = pla.inputs;
  const std::size_t size = std::size_t{1} << pla.inputs;
  const auto outputs = static_cast<std::size_t>(pla.outputs);
  m.on.assign(outputs, std::vector<bool>(size));
  m.dc.assign(outputs, std::vector<bool>(size));
  m.off.assign(outputs, std::vector<bool>(size));
  const bool has_d = pla.type.find('d') != std::string::npos;
  const bool has_r = pla.type.find('r') != std::string::npos;
  const std::uint32_t all = static_cast<std::uint32_t>(size - 1);
  for (const PlaCube& c : pla.cubes) {
    const std::uint32_t free = all & ~c.care;
    std::uint32_t sub = free;
    for (;;) {
      const std::uint32_t minterm = c.value | sub;
      for (std::size_t j = 0; j < outputs; ++j) {
        const char o = c.outputs[j];
        if (o == '1' || o == '4') m.on[j][minterm] = true;
        if ((o == '0' || o == '3') && has_r) m.off[j][minterm] = true;
        if ((o == '-' || o == '2') && has_d) m.dc[j][minterm] = true;
      }
      if (sub == 0) break;
      sub = (sub - 1) & free;
    }
  }
  // Without an explicit OFF-set it is what is neither ON nor DC; with an OFF-set and no
  // DC-set the DC-set is what is neither ON nor OFF.
  for (std::size_t j = 0; j < outputs; ++j)
    for (std::size_t i = 0; i < size; ++i) {
      if (!has_r) m.off[j][i] = !m.on[j][i] && !m.dc[j][i];
      if (has_r && !has_d) m.dc[j][i] = !m.on[j][i] && !m.off[j][i];
    }
  return m;
}

// Every care minterm (not in the input's DC-set) has the input's value in the result's
// ON-set, and the result's OFF-set is exactly the input's care OFF-set.
std::string compare_on_care_set(const Minterms& in, const Minterms& out) {
  if (in.inputs != out.inputs || in.on.size() != out.on.size()) return "different sizes";
  for (std::size_t j = 0; j < in.on.size(); ++j)
    for (std::size_t i = 0; i < in.on[j].size(); ++i) {
      const bool care = !in.dc[j][i];
      const bool want_on = in.on[j][i];
      if (care && out.on[j][i] != want_on)
        return "output " + std::to_string(j) + " minterm " + std::to_string(i) + " is " +
               (want_on ? "missing" : "added");
      if (out.on[j][i] && out.off[j][i]) return "ON and OFF meet at minterm " + std::to_string(i);
      if (out.off[j][i] != (care && !want_on)) return "OFF-set wrong at minterm " + std::to_string(i);
    }
  return {};
}

// A type f PLA of the ON-set cubes of `on` and the DC-set cubes of `dc`, both as ON-set
// (outputs '1' or '0', no labels), for berkeley-abc.
std::string on_and_dc_as_f(const PlaText& on, const PlaText& dc) {
  std::ostringstream text;
  text << ".i " << on.inputs << "\n.o " << on.outputs << '\n';
  auto cube_line = [&](const PlaCube& c, bool take_dc) {
    std::string line;
    for (int v = 0; v < on.inputs; ++v) line += (c.care >> v & 1u) ? ((c.value >> v & 1u) ? '1' : '0') : '-';
    line += ' ';
    bool any = false;
    for (char o : c.outputs) {
      const bool set = take_dc ? (o == '-' || o == '2') : (o == '1' || o == '4');
      line += set ? '1' : '0';
      any = any || set;
    }
    if (any) text << line << '\n';
  };
  for (const PlaCube& c : on.cubes) cube_line(c, false);
  if (dc.type.find('d') != std::string::npos)
    for (const PlaCube& c : dc.cubes) cube_line(c, true);
  text << ".e\n";
  return text.str();
}

using drom::test_support::read_text;

fs::path bench_dir() { return drom::espresso::testing::bench_pla_dir(); }

class BenchEquivalence : public ::testing::TestWithParam<const char*> {};

TEST_P(BenchEquivalence, ResultEqualsInputOnTheCareSet) {
  const fs::path source = bench_dir() / GetParam();
  ASSERT_TRUE(fs::exists(source)) << "benchmark PLA not found: " << source;
  const drom::test_support::ScratchDir dir;
  const fs::path& scratch = dir.path();
  const fs::path input = scratch / source.filename();
  fs::copy_file(source, input, fs::copy_options::overwrite_existing);
  std::string result_name = input.string();
  result_name.back() = static_cast<char>(result_name.back() + 1);

  const drom::test_support::ProgramRun run =
      drom::test_support::run_captured(DROM_ESPRESSO_RUN, {"-o", "fr", input.string()}, scratch);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  PlaText in_pla;
  PlaText out_pla;
  std::string why;
  ASSERT_TRUE(parse_pla(read_text(input), in_pla, why)) << why;
  ASSERT_TRUE(parse_pla(read_text(result_name), out_pla, why)) << why;
  EXPECT_EQ(out_pla.type, "fr");
  EXPECT_EQ(compare_on_care_set(minterms_of(in_pla), minterms_of(out_pla)), "");

  // berkeley-abc: result ON + input DC against input ON + input DC.
  const fs::path a = scratch / "a.pla";
  const fs::path b = scratch / "b.pla";
  std::ofstream(a) << on_and_dc_as_f(in_pla, in_pla);
  std::ofstream(b) << on_and_dc_as_f(out_pla, in_pla);
  const int abc = drom::test_support::abc_equivalent(a, b, scratch);
  if (abc == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(abc, 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(SmallFiles, BenchEquivalence,
                         ::testing::Values("lgsynth91/con1.pla", "lgsynth91/5xp1.pla", "lgsynth91/bw.pla",
                                           "lgsynth91/rd53.pla", "lgsynth91/misex1.pla", "lgsynth91/inc.pla",
                                           "lgsynth91/squar5.pla", "berkeley/dk27.pla", "berkeley/b11.pla",
                                           "berkeley/dc1.pla", "lgsynth91/clip.pla", "lgsynth91/sao2.pla",
                                           "lgsynth91/9sym.pla", "lgsynth91/rd73.pla", "berkeley/alu3.pla",
                                           "berkeley/apla.pla", "berkeley/newcpla1.pla",
                                           "lgsynth91/apex4.pla"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = fs::path(info.param).stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The checker itself must see a wrong result: one ON minterm dropped.
TEST(BenchEquivalenceChecker, SeesAMissingMinterm) {
  PlaText in;
  PlaText out;
  std::string why;
  ASSERT_TRUE(parse_pla(".i 2\n.o 1\n1- 1\n-1 1\n00 -\n.e\n", in, why)) << why;
  ASSERT_TRUE(parse_pla(".i 2\n.o 1\n.type fr\n1- 1\n01 0\n.e\n", out, why)) << why;
  EXPECT_EQ(compare_on_care_set(minterms_of(in), minterms_of(out)), "output 0 minterm 2 is missing");
  ASSERT_TRUE(parse_pla(".i 2\n.o 1\n.type fr\n1- 1\n-1 1\n.e\n", out = PlaText{}, why)) << why;
  EXPECT_EQ(compare_on_care_set(minterms_of(in), minterms_of(out)), "");
}

}  // namespace bench_equivalence_test
