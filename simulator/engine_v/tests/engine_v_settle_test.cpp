// Engine V skips a settling that cannot change anything (simulator/core/quiet_settle.hpp),
// except at trace level 3, where every pass writes its rows to the trace. A run with
// "$TRACE 3;" therefore settles every time: its waveform lines must be the plain run's,
// letter for letter, on designs with every kind of register and control, over random
// vectors that clock some of the time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::sim {
namespace engine_v_settle_test {

namespace fs = std::filesystem;
using test_support::read_text;
using test_support::run_captured_in;
using Scratch = test_support::ScratchDir;

const std::string kShared = DROM_SHARED_DIR;
const std::string kLibrary = kShared + "/drom.dl";
const std::string kHeader = "NAME x; PARTNO P1; REV 1; DATE today; DESIGNER T; COMPANY D; ASSY A; LOC U1;\n";

struct SettleCase {
  const char* name;
  const char* pld;
  const char* order;  // the clock first, then the driven inputs, "%2", the outputs
  int inputs;         // driven inputs after the clock
  int outputs;
  int status = 0;  // the run's exit status (1: an output never settles, message 20)
};

const SettleCase kCases[] = {
    {"counter_with_reset_and_enable",
     "PIN = [clk, en, rst, up];\nPIN = [q0, q1, q2, carry];\nq0.d = q0 $ en;\nq1.d = q1 $ (en & (up & q0 # "
     "!up & "
     "!q0));\nq2.d = q2 $ (en & (up & q0 & q1 # !up & !q0 & !q1));\nq0.ck = clk;\nq1.ck = clk;\nq2.ck = "
     "clk;\n"
     "q0.ar = rst;\nq1.ar = rst;\nq2.ar = rst;\ncarry = q0 & q1 & q2 & en;\n",
     "clk, en, rst, up, %2, q0, q1, q2, carry", 3, 4},
    {"t_latch_reset_preset_tristate",
     "PIN = [clk, t, r, p, l, e, a];\nPIN = [q, w, z];\nq.t = t;\nq.ck = clk;\nq.ar = r;\nq.ap = p;\n"
     "w.l = l;\nw.le = e;\nz = a;\nz.oe = e;\n",
     "clk, t, r, p, l, e, a, %2, q, w, z", 6, 3},
    {"falling_clock_jk_sr",
     "PIN = [clk, d, j, k, s, r];\nPIN = [qr, qf, qj, qs];\nqr.d = d;\nqr.ck = clk;\nqf.d = d;\nqf.ck = "
     "!clk;\n"
     "qj.j = j;\nqj.k = k;\nqj.ck = clk;\nqs.s = s;\nqs.r = r;\nqs.ck = clk;\n",
     "clk, d, j, k, s, r, %2, qr, qf, qj, qs", 5, 4},
    {"register_feedbacks_and_enables",
     "PIN = [clk, a, b, e];\nPIN = [q, y, z, u, f, g, h];\nq.d = a;\nq.ck = clk;\ny = q.io & b;\nz.d = b;\n"
     "z.ck = clk;\nz.oe = e;\nu = z.io;\nf = q.dfb;\ng = z.int;\nh = z.dfb;\n",
     "clk, a, b, e, %2, q, y, z, u, f, g, h", 3, 7},
    {"clock_enable_and_multiplexed_controls",
     "PIN = [clk, j, k, r, p, ce, d, g];\nPIN = [qj, qe, qt, tt, ql, ll];\nqj.j = j;\nqj.k = k;\nqj.ck = "
     "clk;\n"
     "qj.armux = r;\nqj.apmux = p;\nqe.d = d;\nqe.ce = ce;\nqe.ck = clk;\nqt.t = d;\nqt.ck = clk;\n"
     "tt = qt.tfb;\nql.l = d;\nql.le = g;\nll = ql.lfb;\n",
     "clk, j, k, r, p, ce, d, g, %2, qj, qe, qt, tt, ql, ll", 7, 6},
    // combinational outputs that read outputs visited after them (settlings of several
    // passes) and registers reading them back: the visits a settling leaves out
    {"combinational_chain_read_back",
     "PIN = [clk, a, b, c, r];\nPIN = [q, p, y2, y1, y0];\ny0 = a $ q;\ny1 = y0 # b & p;\n"
     "y2 = y1 & c # !y0;\nq.d = y2;\nq.ck = clk;\nq.ar = r;\np.d = y1 $ p;\np.ck = clk;\n",
     "clk, a, b, c, r, %2, q, p, y2, y1, y0", 4, 5},
    // registers without enables read back through their pins and feedbacks (typed pins)
    {"register_read_back_through_pins",
     "PIN = [clk, a, b, r];\nPIN = [q, p, y, f];\nq.d = a $ p;\nq.ck = clk;\nq.ar = r;\np.d = q.io;\np.ck = "
     "clk;\n"
     "y = q.io & b;\nf = p.dfb # a & q;\n",
     "clk, a, b, r, %2, q, p, y, f", 3, 4},
    {"combinational_loop_that_oscillates",
     "PIN = [clk, a, d];\nPIN = [q, w, z];\nz = !z & a;\nw = q & d;\nq.d = d $ w;\nq.ck = clk;\n",
     "clk, a, d, %2, q, w, z", 2, 3, 1},
};

// Random vectors: the clock column C, K or 0, the inputs 0 or 1 (now and then X), every
// output determined by the run.
std::string random_vectors(const SettleCase& c, std::mt19937& random) {
  std::string text;
  for (int n = 0; n < 80; ++n) {
    const unsigned clock = random() % 4;
    text += clock == 0 ? "0 " : clock == 1 ? "K " : "C ";
    for (int i = 0; i < c.inputs; ++i)
      text += random() % 16 == 0 ? 'X' : static_cast<char>('0' + random() % 2);
    for (int o = 0; o < c.outputs; ++o) text += " *";
    text += '\n';
  }
  return text;
}

// Compiles and simulates in one run; the waveform lines.
std::vector<std::string> waveform(const Scratch& dir, const SettleCase& c, const std::string& vectors) {
  std::ofstream(dir / "x.pld", std::ios::binary) << kHeader << c.pld;
  std::ofstream(dir / "x.si", std::ios::binary) << kHeader << "ORDER: " << c.order << ";\nVECTORS:\n"
                                                << vectors;
  const test_support::ProgramRun run =
      run_captured_in(dir.path(), kShared + "/drom", {"-jasu", kLibrary, "virtual", "x.pld"}, dir.path());
  EXPECT_EQ(run.status, c.status) << run.out;
  std::vector<std::string> lines;
  std::istringstream wo(read_text(dir / "x.wo"));
  for (std::string line; std::getline(wo, line);)
    if (line.rfind("#V ", 0) == 0) lines.push_back(line);
  return lines;
}

class SkippedSettlings : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SkippedSettlings, ChangeNoLetter) {
  const SettleCase& c = GetParam();
  std::mt19937 random(20261214);
  const std::string vectors = random_vectors(c, random);
  Scratch plain_dir, traced_dir;
  const std::vector<std::string> plain = waveform(plain_dir, c, vectors);
  const std::vector<std::string> traced = waveform(traced_dir, c, "$TRACE 3;\n" + vectors);
  ASSERT_EQ(plain.size(), 80U);
  ASSERT_EQ(traced.size(), plain.size());
  for (std::size_t n = 0; n < plain.size(); ++n) EXPECT_EQ(plain[n], traced[n]) << "vector " << n + 1;
}

INSTANTIATE_TEST_SUITE_P(Designs, SkippedSettlings, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace engine_v_settle_test
}  // namespace drom::sim
