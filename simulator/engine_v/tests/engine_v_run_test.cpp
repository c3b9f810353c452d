// Whole runs of the symbol-driven engine: `drom -jasu <library> virtual x.pld` compiles a
// design for the device-independent target and simulates it with x.si in the same run
// (libkvaxa.so). Every case is a design, its test program and the waveform lines ("#V")
// the run must write; the expected letters follow from the design's equations.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/core/abs_reader.hpp"
#include "simulator/core/v_model.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::sim {
namespace engine_v_run_test {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::read_text;
using test_support::run_captured_in;

const std::string kShared = DROM_SHARED_DIR;
const std::string kLibrary = kShared + "/drom.dl";
const std::string kHeader = "NAME x; PARTNO P1; REV 1; DATE today; DESIGNER T; COMPANY D; ASSY A; LOC U1;\n";

using Scratch = test_support::ScratchDir;

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Compiles and simulates in one run; the run's output and the waveform lines.
struct Outcome {
  ProgramRun run;
  std::vector<std::string> vectors;
};

// The run's output and the waveform lines of `base`.wo.
Outcome run_drom(const Scratch& dir, const std::string& flags, const std::string& device,
                 const std::string& base) {
  Outcome out{
      run_captured_in(dir.path(), kShared + "/drom", {flags, kLibrary, device, base + ".pld"}, dir.path()),
      {}};
  std::istringstream wo(read_text(dir / (base + ".wo")));
  for (std::string line; std::getline(wo, line);)
    if (line.rfind("#V ", 0) == 0) out.vectors.push_back(line.substr(3));
  return out;
}

Outcome compile_and_simulate(const Scratch& dir, const std::string& device, const std::string& pld,
                             const std::string& si, const std::string& flags = "-jasu") {
  write_file(dir / "x.pld", kHeader + pld);
  write_file(dir / "x.si", kHeader + si);
  return run_drom(dir, flags, device, "x");
}

struct RunCase {
  const char* name;
  const char* pld;
  const char* si;
  std::vector<std::string> vectors;
};

const RunCase kCases[] = {
    {"d_register_and_gate",
     "PIN = clk;\nPIN = [a, b];\nPIN = [q, y];\nq.d = a;\nq.ck = clk;\ny = a & b;\n",
     "ORDER: clk, a, b, %2, q, y;\nVECTORS:\n0 0 0 * L\nC 1 0 H L\n0 0 1 H L\nC 0 1 L L\n0 1 1 L H\n",
     {"0001 000XL", "0002 C10HL", "0003 001HL", "0004 C01LL", "0005 011LH"}},
    // t toggles at each edge; the latch follows l while e is 1; ar and ap together give X;
    // the tri-state output is Z while its enable is 0.
    {"t_latch_reset_preset_tristate",
     "PIN = [clk, t, r, p, l, e, a];\nPIN = [q, w, z];\nq.t = t;\nq.ck = clk;\nq.ar = r;\nq.ap = p;\n"
     "w.l = l;\nw.le = e;\nz = a;\nz.oe = e;\n",
     "ORDER: clk, t, r, p, l, e, a, %2, q, w, z;\nVECTORS:\n0 0 1 0 0 0 0 * * *\n0 0 0 0 1 1 1 * * *\n"
     "C 1 0 0 0 0 0 * * *\nC 1 0 0 0 1 0 * * *\nC 0 0 0 0 0 1 * * *\n0 0 1 1 0 0 1 * * *\n"
     "0 0 0 1 0 0 1 * * *\n",
     {"0001 0010000LXZ", "0002 0000111LHH", "0003 C100000HHZ", "0004 C100010LLL", "0005 C000001LLZ",
      "0006 0011001XLZ", "0007 0001001HLZ"}},
    // qf is clocked by the complement of clk: it loads when clk falls. jk toggles with
    // J = K = 1; sr gives X with S = R = 1.
    {"falling_clock_jk_sr",
     "PIN = [clk, d, j, k, s, r];\nPIN = [qr, qf, qj, qs];\nqr.d = d;\nqr.ck = clk;\nqf.d = d;\nqf.ck = "
     "!clk;\n"
     "qj.j = j;\nqj.k = k;\nqj.ck = clk;\nqs.s = s;\nqs.r = r;\nqs.ck = clk;\n",
     "ORDER: clk, d, j, k, s, r, %2, qr, qf, qj, qs;\nVECTORS:\n0 0 0 1 0 1 * * * *\n1 0 0 1 0 1 * * * *\n"
     "0 1 1 0 1 0 * * * *\n1 1 1 1 0 0 * * * *\n0 0 1 1 1 1 * * * *\n1 0 1 1 0 0 * * * *\n"
     "1 0 0 0 0 0 * * * *\n0 0 0 0 1 1 * * * *\n1 0 0 0 1 1 * * * *\n",
     {"0001 000101XXXX", "0002 100101LXLL", "0003 011010LHLL", "0004 111100HHHL", "0005 001111HLHL",
      "0006 101100LLLL", "0007 100000LLLL", "0008 000011LLLL", "0009 100011LLLX"}},
    // Feedbacks of a register output: "io" reads the pin back through its output buffer
    // (Z while disabled, then X as no column drives the pin), "dfb" the register state,
    // "int" the register's input before the clock.
    {"pin_register_and_internal_feedbacks",
     "PIN = [clk, a, b, e];\nPIN = [q, y, z, u, f, g, h];\nq.d = a;\nq.ck = clk;\ny = q.io & b;\nz.d = b;\n"
     "z.ck = clk;\nz.oe = e;\nu = z.io;\nf = q.dfb;\ng = z.int;\nh = z.dfb;\n",
     "ORDER: clk, a, b, e, %2, q, y, z, u, f, g, h;\nVECTORS:\n0 0 0 1 * * * * * * *\nC 1 1 1 * * * * * * *\n"
     "C 0 1 0 * * * * * * *\nC 0 0 0 * * * * * * *\nC 0 0 1 * * * * * * *\n",
     {"0001 0001XLXXXLX", "0002 C111HHHHHHH", "0003 C010LLZXLHH", "0004 C000LLZXLLL", "0005 C001LLLLLLL"}},
    // An input register and an input latch hold the pins' levels; an I/O-cell register
    // samples its output at the "iock" edge; the multiplexers name the clock, the output
    // enable and (complemented: active low) the latch enable.
    {"input_registers_io_cell_and_multiplexers",
     "PIN = [clk, g, a, b, c, e];\nPIN = [w, v, z, y, q, m];\nw = a.dq;\na.ck = clk;\nv = b.lq;\nb.le = g;\n"
     "z = c;\ny = z.iod;\nz.iock = clk;\nq.d = c;\nq.ckmux = clk;\nq.oemux = e;\nm.l = c;\nm.lemux = !g;\n",
     "ORDER: clk, g, a, b, c, e, %2, w, v, z, y, q, m;\nVECTORS:\n0 0 0 0 0 1 * * * * * *\n"
     "C 0 1 1 1 1 * * * * * *\n0 1 0 1 0 1 * * * * * *\n0 0 0 0 1 0 * * * * * *\nC 0 0 0 0 0 * * * * * *\n",
     {"0001 000001XXLXXL", "0002 C01111HXHHHH", "0003 010101HHLHHH", "0004 000010HHHHZH",
      "0005 C00000LHLLZL"}},
    // jk with its reset and preset through "armux" and "apmux" (both active: X); a d
    // register with a clock enable (X enable: a 1 state becomes X); a t register and a
    // latch read through their feedbacks.
    {"jk_multiplexed_controls_clock_enable_feedbacks",
     "PIN = [clk, j, k, r, p, ce, d, g];\nPIN = [qj, qe, qt, tt, ql, ll];\nqj.j = j;\nqj.k = k;\nqj.ck = "
     "clk;\n"
     "qj.armux = r;\nqj.apmux = p;\nqe.d = d;\nqe.ce = ce;\nqe.ck = clk;\nqt.t = d;\nqt.ck = clk;\n"
     "tt = qt.tfb;\nql.l = d;\nql.le = g;\nll = ql.lfb;\n",
     "ORDER: clk, j, k, r, p, ce, d, g, %2, qj, qe, qt, tt, ql, ll;\nVECTORS:\n0 0 0 1 0 0 0 1 * * * * * *\n"
     "0 0 0 0 0 1 0 0 * * * * * *\nC 1 0 0 0 1 1 0 * * * * * *\nC 1 1 0 0 0 0 1 * * * * * *\n"
     "C 1 1 0 0 X 1 0 * * * * * *\n0 0 0 1 1 0 0 0 * * * * * *\n0 0 0 0 1 0 0 0 * * * * * *\n",
     {"0001 00010001LXXXLL", "0002 00000100LXXXLL", "0003 C1000110HHXXLL", "0004 C1100001LHXXLL",
      "0005 C1100X10HXXXLL", "0006 00011000XXXXLL", "0007 00001000HXXXLL"}},
    // The I/O-cell latch follows its output while "le" is 1; the I/O-cell toggle register
    // toggles an unknown state into X; a "dfb" of a combinational output with a clock is a
    // register of its own; "tfb" of a t register with a reset reads its state.
    {"io_cell_latch_toggle_and_own_feedback_register",
     "PIN = [clk, g, c, d, r];\nPIN = [z, u, n, h, k, qt, tt, m];\nz = c;\nu = z.iol;\nz.le = g;\nn = d;\n"
     "h = n.iot;\nn.iock = clk;\nm = d;\nm.ck = clk;\nk = m.dfb;\nqt.t = d;\nqt.ck = clk;\nqt.ar = r;\n"
     "tt = qt.tfb;\n",
     "ORDER: clk, g, c, d, r, %2, z, u, n, h, k, qt, tt;\nVECTORS:\n0 1 0 0 1 * * * * * * *\n"
     "C 0 1 1 0 * * * * * * *\nC 1 1 1 0 * * * * * * *\nC 0 0 1 0 * * * * * * *\n",
     {"0001 01001LLLXXLL", "0002 C0110HLHXHHH", "0003 C1110HHHXHLL", "0004 C0010LHHXHHH"}},
};

class EngineVRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(EngineVRun, CompilesAndSimulatesInOneRun) {
  const RunCase& c = GetParam();
  Scratch dir;
  const Outcome out = compile_and_simulate(dir, "virtual", c.pld, c.si);
  EXPECT_EQ(out.run.status, 0) << out.run.out << out.run.err;
  EXPECT_NE(out.run.out.find("kvaxa"), std::string::npos) << out.run.out;
  EXPECT_EQ(out.vectors, c.vectors) << out.run.out;
}

INSTANTIATE_TEST_SUITE_P(Designs, EngineVRun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A feedback of a name that no output defines ends the run with fatal 32.
TEST(EngineVRunFailure, FeedbackOfUndefinedOutput) {
  Scratch dir;
  const Outcome out = compile_and_simulate(dir, "virtual", "PIN = [c];\nPIN = [k];\nk = c.dfb;\n",
                                           "ORDER: c, k;\nVECTORS:\n0 *\n");
  EXPECT_NE(out.run.status, 0);
  EXPECT_NE(out.run.out.find("[0032sa] feedback usage of undefined output: c"), std::string::npos)
      << out.run.out;
  EXPECT_TRUE(out.vectors.empty());
}

// An active-low column shows the inverse of its pin's level on every device, for inputs
// and outputs alike: the column's letters are the signal's values, with the pins numbered
// or not (engine A on p16l8, engine V on qzv7100 and virtual).
TEST(EngineVColumnPolarity, ActiveLowColumnsAreSignalValuesOnEveryDevice) {
  const std::string numbered = "PIN 2 = !a;\nPIN 3 = b;\nPIN 12 = !y;\nPIN 13 = z;\n";
  const std::string unnumbered = "PIN = !a;\nPIN = b;\nPIN = !y;\nPIN = z;\n";
  const std::string equations = "y = a;\nz = a & b;\n";
  const std::string si = "ORDER: a, b, y, z;\nVECTORS:\n00 **\n01 **\n10 **\n11 **\n";
  const std::vector<std::string> expected = {"0001 00LL", "0002 01LL", "0003 10HL", "0004 11HH"};
  const struct {
    const char* device;
    const std::string* pins;
  } cases[] = {{"p16l8", &numbered},
               {"qzv7100", &numbered},
               {"qzv7100", &unnumbered},
               {"virtual", &numbered},
               {"virtual", &unnumbered}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + (c.pins == &numbered ? " numbered" : " unnumbered"));
    Scratch dir;
    // (no JEDEC vectors: the fitted device's records hold no power pins)
    const Outcome out = compile_and_simulate(dir, c.device, *c.pins + equations, si, "-asu");
    EXPECT_EQ(out.run.status, 0) << out.run.out;
    EXPECT_EQ(out.vectors, expected) << out.run.out;
  }
}

// The shipped decoder (an active-low enable input and active-low outputs) passes its test
// program on the fitted device too, without a message.
TEST(EngineVColumnPolarity, DecoderPassesOnFittedDevice) {
  Scratch dir;
  const fs::path fixtures = fs::path(DROM_SOURCE_DIR) / "simulator/engine_v/tests/fixtures";
  for (const char* ext : {".pld", ".si"})
    fs::copy_file(fixtures / (std::string("decoder_qzv7100") + ext),
                  dir / (std::string("decoder_qzv7100") + ext));
  const Outcome out = run_drom(dir, "-asu", "qzv7100", "decoder_qzv7100");
  EXPECT_EQ(out.run.status, 0) << out.run.out;
  EXPECT_NE(out.run.out.find("kvaxa"), std::string::npos) << out.run.out;
  EXPECT_EQ(out.run.out.find("[00"), std::string::npos) << out.run.out;
  EXPECT_EQ(out.vectors.size(), 11U) << out.run.out;
}

// An equation that reads an output whose own equation is complemented (`!y.d = ...`,
// `!w = ...`) reads the output's signal, on either pin polarity, as the compiler's GAL fuse
// maps do: each reader z<n> = <output> shows its output's letters. One source on the
// device-independent target and both fitted families (engine V, unnumbered pins) and on the
// GAL22V10 (engine A, numbered pins, its registers clocked by pin 1).
TEST(EngineVReaders, ComplementedEquationsReadBackAsTheirSignal) {
  const char* const outputs[] = {"y1", "!y2", "!y3", "!w1", "w2", "z1", "z2", "z3", "z4", "z5"};
  const std::string equations =
      "!y1.d = a & b;\n!y2.d = a & b;\ny3.d = a & b;\n!w1 = a & b;\n!w2 = a # b;\n"
      "z1 = y1;\nz2 = y2;\nz3 = y3;\nz4 = w1;\nz5 = w2;\n";
  const std::string si =
      "ORDER: clk, a, b, %2, y1, y2, y3, w1, w2, %2, z1, z2, z3, z4, z5;\nVECTORS:\n"
      "C 1 1 * * * * * * * * * *\nC 0 1 * * * * * * * * * *\n0 0 0 * * * * * * * * * *\n"
      "C 1 1 * * * * * * * * * *\n";
  // y1, y2 = !(a & b) and y3 = a & b after each clock; w1 = !(a & b), w2 = !(a # b).
  const std::vector<std::string> expected = {"0001 C11LLHLLLLHLL", "0002 C01HHLHLHHLHL", "0003 000HHLHHHHLHH",
                                             "0004 C11LLHLLLLHLL"};
  for (const char* device : {"virtual", "qzv7100", "qzv7120c44", "g22v10"}) {
    SCOPED_TRACE(device);
    const bool gal = std::string(device) == "g22v10";
    std::string pins = gal ? "PIN 1 = clk;\nPIN 2 = a;\nPIN 3 = b;\n" : "PIN = clk;\nPIN = a;\nPIN = b;\n";
    int number = 14;
    for (const char* o : outputs)
      pins += (gal ? "PIN " + std::to_string(number++) : std::string("PIN")) + " = " + o + ";\n";
    const std::string clocks = gal ? "" : "y1.ck = clk;\ny2.ck = clk;\ny3.ck = clk;\n";
    Scratch dir;
    const Outcome out = compile_and_simulate(dir, device, pins + equations + clocks, si, "-asu");
    EXPECT_EQ(out.run.status, 0) << out.run.out;
    EXPECT_EQ(out.vectors, expected) << out.run.out;
  }
}

// The letters of a waveform line that both engines determine (not X).
std::string determined(const std::string& line, const std::string& other) {
  std::string out;
  for (std::size_t i = 0; i < line.size() && i < other.size(); ++i)
    out += (line[i] == 'X' || other[i] == 'X') ? '-' : line[i];
  return out;
}

struct CrossCase {
  const char* name;
  const char* pld;        // for both devices
  const char* clock_pld;  // added for virtual, which has no fixed register clock
  const char* si;
};

const CrossCase kCross[] = {
    {"gates",
     "PIN [2..4] = [a, b, c];\nPIN 12 = y;\nPIN 13 = z;\nPIN 14 = w;\ny = a & b;\nz = a # !c;\nw = a $ b;\n",
     "",
     "ORDER: a, b, c, %2, y, z, w;\nVECTORS:\n000 * * *\n001 * * *\n010 * * *\n011 * * *\n100 * * *\n"
     "101 * * *\n110 * * *\n111 * * *\n"},
    {"counter",
     "PIN 1 = clk;\nPIN [2..3] = [en, rst];\nPIN [12..13] = [q1..0];\nPIN 14 = carry;\n"
     "q0.d = (q0 $ en) & !rst;\nq1.d = (q1 $ (q0 & en)) & !rst;\ncarry = q1 & q0 & en;\n",
     "q0.ck = clk;\nq1.ck = clk;\n",
     "ORDER: clk, en, rst, %2, q1, q0, %2, carry;\nVECTORS:\nC 0 1 * * *\nC 1 0 * * *\nC 1 0 * * *\n"
     "0 1 0 * * *\nC 1 0 * * *\n0 0 0 * * *\nC 0 0 * * *\nC 1 0 * * *\nC 1 1 * * *\n"},
};

class CrossEngine : public ::testing::TestWithParam<CrossCase> {};

// A design that fits the synthetic device (engine A) and the device-independent target
// (engine V) shows the same determined letters on both.
TEST_P(CrossEngine, SameDeterminedLetters) {
  const CrossCase& c = GetParam();
  Scratch a_dir, v_dir;
  const Outcome a = compile_and_simulate(a_dir, "syn16a", c.pld, c.si);
  const Outcome v = compile_and_simulate(v_dir, "virtual", std::string(c.pld) + c.clock_pld, c.si);
  ASSERT_EQ(a.run.status, 0) << a.run.out;
  ASSERT_EQ(v.run.status, 0) << v.run.out;
  ASSERT_EQ(a.vectors.size(), v.vectors.size());
  ASSERT_FALSE(a.vectors.empty());
  int compared = 0;
  for (std::size_t i = 0; i < a.vectors.size(); ++i) {
    const std::string da = determined(a.vectors[i], v.vectors[i]);
    EXPECT_EQ(da, determined(v.vectors[i], a.vectors[i])) << "vector " << i + 1;
    for (char ch : da) compared += (ch == 'H' || ch == 'L') ? 1 : 0;
  }
  EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Designs, CrossEngine, ::testing::ValuesIn(kCross),
                         [](const auto& info) { return std::string(info.param.name); });

// The frame table is sized from the frames' own slots as well as from the frame marks of
// the symbol records: a file whose marks are all 0 still has every frame slotted.
TEST(EngineVFrameTable, SlotCountCoversEveryFrameSlot) {
  Scratch dir;
  const Outcome out =
      compile_and_simulate(dir, "virtual", "PIN = [a, b];\nPIN = [y, z];\ny = a & b;\nz = a # b;\n",
                           "ORDER: a, b, %2, y, z;\nVECTORS:\n00 * *\n11 * *\n");
  ASSERT_EQ(out.run.status, 0) << out.run.out;
  struct Silent : FatalSink {
    void fatal(int, std::string_view) override {}
  } sink;
  std::vector<int> unnumbered;
  AbsFile file = read_abs_file((dir / "x.abs").string(), sink, &unnumbered);
  const std::uint16_t marked = v_frame_slot_count(file);
  std::size_t framed = 0;
  for (AbsSymbol& s : file.symbols) {
    framed += s.frame_mark != 0 ? 1 : 0;
    s.frame_mark = 0;  // a writer that leaves the bytes at 60 empty
  }
  ASSERT_GE(framed, 2U);
  EXPECT_EQ(marked, framed + 1);
  const std::uint16_t unmarked = v_frame_slot_count(file);
  EXPECT_EQ(unmarked, marked);
  load_frames(file, unmarked, sink);
  std::size_t slotted = 0;
  for (const FrameSlot& slot : file.frames.slots) slotted += slot.frame >= 0 ? 1 : 0;
  EXPECT_EQ(slotted, framed);
}

}  // namespace engine_v_run_test
}  // namespace drom::sim
