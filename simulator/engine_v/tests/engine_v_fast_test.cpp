// Engine V's compiled fast path (simulator/core/v_fast.hpp) must not change a byte of what
// a run writes, and must leave the state the general cycle continues from. Each design
// (some in the fast path's case, some just outside it) runs a long random test program
// that mixes vectors of the case with vectors that are not (X letters, preloads, clock
// columns driven 0, 1 or K, random and invalid letters, traces, registers still X after
// power-up, resets), in one process without the fast path, with it, and with it checked
// vector by vector against the general cycle (every array of the simulation state the
// next vector or the result line reads, and the columns' letters). The listing, the
// waveform file, the JEDEC file and the console must be the same, no checked vector may
// differ, and the designs of the case must have run a good part of their vectors through
// the fast path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "simulator/engine/engine_run.hpp"
#include "simulator/engine/tests/whole_run.hpp"

namespace drom::sim {
namespace engine_v_fast_test {

using namespace whole_run;

const std::string kHeader = "NAME x; PARTNO P1; REV 1; DATE today; DESIGNER T; COMPANY D; ASSY A; LOC U1;\n";

struct FastCase {
  const char* name;
  const char* pld;
  const char* order;  // the clock first, then the driven inputs, "%2", the outputs
  int inputs;         // driven inputs after the clock
  int outputs;
  bool in_case;  // the design is in the fast path's case
};

const FastCase kCases[] = {
    // a loadable up/down counter with enable and reset, a shift register, combinational
    // functions of the inputs, an output of inverted polarity
    {"counter_shift_functions",
     "PIN = [clk, rst, ld, en, up, sh, x0, x1, x2];\nPIN = [q0, q1, q2, s0, s1, s2, f, g];\nPIN = !h;\n"
     "q0.d = ld & x0 # !ld & (q0 $ en);\nq1.d = ld & x1 # !ld & (q1 $ (en & (up & q0 # !up & !q0)));\n"
     "q2.d = ld & x2 # !ld & (q2 $ (en & (up & q0 & q1 # !up & !q0 & !q1)));\n"
     "s0.d = sh & x0 # !sh & s0;\ns1.d = sh & s0 # !sh & s1;\ns2.d = sh & s1 # !sh & s2;\n"
     "q0.ck = clk;\nq1.ck = clk;\nq2.ck = clk;\ns0.ck = clk;\ns1.ck = clk;\ns2.ck = clk;\n"
     "q0.ar = rst;\nq1.ar = rst;\nq2.ar = rst;\ns0.ar = rst;\ns1.ar = rst;\ns2.ar = rst;\n"
     "f = x0 & x1 # !x2 & up # x0 $ x2;\ng = en & !sh # ld & x1 & !x0;\nh = x0 # x1 & x2;\n",
     "clk, rst, ld, en, up, sh, x0, x1, x2, %2, q0, q1, q2, s0, s1, s2, f, g, h", 8, 9, true},
    // registers without a reset, of inverted polarity, with a reset that is a function
    {"inverted_registers_reset_function",
     "PIN = [clk, a, b, c];\nPIN = !q;\nPIN = [r, y];\nq.d = a & !r # b;\nq.ck = clk;\nq.ar = a & b & c;\n"
     "r.d = q $ c;\nr.ck = clk;\ny = !a # b & c;\n",
     "clk, a, b, c, %2, q, r, y", 3, 3, true},
    // slots of two, three and four row words (parities of eight and nine inputs, a
    // register whose data is the parity of seven inputs and itself)
    {"wide_parities",
     "PIN = [clk, a, b, c, d, e, f, g, h, i];\nPIN = [p8, p9, q];\np8 = a $ b $ c $ d $ e $ f $ g $ h;\n"
     "p9 = a $ b $ c $ d $ e $ f $ g $ h $ i;\nq.d = q $ a $ b $ c $ d $ e $ f $ g;\nq.ck = clk;\n"
     "q.ar = i & h;\n",
     "clk, a, b, c, d, e, f, g, h, i, %2, p8, p9, q", 9, 3, true},
    // registers whose resets and clocks have the same terms (one evaluation for them all)
    // beside resets of the same signals at other levels or in other terms
    {"shared_and_near_resets",
     "PIN = [clk, a, b, c, d];\nPIN = [q0, q1, q2, q3, q4, q5, y];\nq0.d = c;\nq1.d = !c;\nq2.d = c $ d;\n"
     "q3.d = q0 # d;\nq4.d = q1 & c;\nq5.d = !q5;\nq0.ck = clk;\nq1.ck = clk;\nq2.ck = clk;\nq3.ck = clk;\n"
     "q4.ck = clk;\nq5.ck = clk;\nq0.ar = a & b;\nq1.ar = a & b;\nq2.ar = b & a;\nq3.ar = a & !b;\n"
     "q4.ar = a # b;\nq5.ar = !a & b;\ny = a & b # c;\n",
     "clk, a, b, c, d, %2, q0, q1, q2, q3, q4, q5, y", 4, 7, true},
    // slots packed into shared evaluations: four functions of 16 rows fill one pack of 64
    // rows, the fifth and the registers' data start others (the registers' apart from the
    // functions of the inputs alone); outputs of one group and of two (an exclusive or)
    {"packed_slots",
     "PIN = [clk, a, b, c, d, e, f];\nPIN = [p1, p2, p3, p4, p5, q, r, y];\np1 = a $ b $ c $ d $ e;\n"
     "p2 = b $ c $ d $ e $ f;\np3 = a $ c $ d $ e $ f;\np4 = a $ b $ d $ e $ f;\np5 = a & b # c & d # e & f;\n"
     "q.d = q $ a $ b;\nq.ck = clk;\nr.d = !q & c # r & !d;\nr.ck = clk;\nr.ar = e & f;\ny = (a # b) $ (c & d);\n",
     "clk, a, b, c, d, e, f, %2, p1, p2, p3, p4, p5, q, r, y", 6, 8, true},
    // more than 64 signals read: two signal words, slots reading both, packs evaluated by
    // nibbles of either word and (the registers' few rows over many nibbles) row by row
    {"two_signal_words",
     "PIN = clk;\nPIN = [i0, i1, i2, i3, i4, i5, i6, i7, i8, i9];\nPIN = [i10, i11, i12, i13, i14, i15, i1"
     "6, i17, i18, i19];\nPIN = [i20, i21, i22, i23, i24, i25, i26, i27, i28, i29];\nPIN = [i30, i31, i32,"
     " i33, i34, i35, i36, i37, i38, i39];\nPIN = [i40, i41, i42, i43, i44, i45, i46, i47, i48, i49];\nPIN"
     " = [i50, i51, i52, i53, i54, i55, i56, i57, i58, i59];\nPIN = [i60, i61, i62, i63, i64, i65, i66, i6"
     "7, i68, i69];\nPIN = [y0, y1, y2, y3, y4, q, r, t, u];\ny0 = i0 & i64 # !i65 & i3;\ny1 = i66 $ i67 $"
     " i1;\ny2 = i60 & i61 & !i62 # i63 & i64 & !i5 # !i60 & i69;\ny3 = i31 & i32 # i33 & !i68 # i34;\ny4 "
     "= i6 & !i7 # i8 & i9 # i10 & !i11 # i12 & i13 # i14 & !i15 # i16 & i17\n   # i18 & !i19 # i20 & i21 "
     "# i22 & !i23 # i24 & i25 # i26 & !i27 # i28 & i29\n   # i30 & !i35 # i36 & i37 # i38 & !i39 # i40 & "
     "i41 # i42 & !i43 # i44 & i45\n   # i46 & !i47 # i48 & i49 # i50 & !i51 # i52 & i53 # i54 & !i55 # i5"
     "6 & i57\n   # i58 & !i59;\nq.d = q $ i68 $ i4;\nq.ck = clk;\nq.ar = i69 & i2;\nr.d = !q & i65 # r & "
     "!i66;\nr.ck = clk;\nt.d = !t & !i6 & i12 & !i20 & i28 & !i36 & i44 & !i52 & i60;\nt.ck = clk;\nu.d ="
     " u & i8 & !i16 & i24 & !i37 & i40 & !i48 & i56 & !i64;\nu.ck = clk;\n",
     "clk, i0, i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11, i12, i13, i14, i15, i16, i17, i18, i19, i20, "
     "i21, i22, i23, i24, i25, i26, i27, i28, i29, i30, i31, i32, i33, i34, i35, i36, i37, i38, i39, i40, "
     "i41, i42, i43, i44, i45, i46, i47, i48, i49, i50, i51, i52, i53, i54, i55, i56, i57, i58, i59, i60, "
     "i61, i62, i63, i64, i65, i66, i67, i68, i69, %2, y0, y1, y2, y3, y4, q, r, t, u", 70, 9, true},
    {"combinational_only",
     "PIN = [clk, a, b, c];\nPIN = [y, z, w];\ny = a & b # c;\nz = a $ b $ c;\nw = !a & !c;\n",
     "clk, a, b, c, %2, y, z, w", 3, 3, true},
    // just outside the case: a term reads a combinational output
    {"combinational_chain",
     "PIN = [clk, en, rst];\nPIN = [q0, q1, q2, carry];\nq0.d = q0 $ en;\nq1.d = q1 $ (en & q0);\n"
     "q2.d = q2 $ carry;\ncarry = en & q0 & q1;\nq0.ck = clk;\nq1.ck = clk;\nq2.ck = clk;\n"
     "q0.ar = rst;\nq1.ar = rst;\nq2.ar = rst;\n",
     "clk, en, rst, %2, q0, q1, q2, carry", 2, 4, false},
    // just outside the case: a reset read from a register, a T register, a latch
    {"reset_from_register_t_latch",
     "PIN = [clk, d, t, g];\nPIN = [q, p, w, u];\nq.d = d;\nq.ck = clk;\np.d = !p;\np.ck = clk;\np.ar = q;\n"
     "w.t = t;\nw.ck = clk;\nu.l = d;\nu.le = g;\n",
     "clk, d, t, g, %2, q, p, w, u", 3, 4, false},
};

// Random vector lines: mostly vectors of the case (C or 0 on the clock, 0 or 1 on the
// inputs, * on the outputs), among them clock letters 1 and K, X, R, C, H and L on inputs,
// expected H, L, N, X and Z on outputs (some mismatch), invalid letters (N on an input, 0
// or 1 on an output), preload vectors, trace levels switched on and off; between vectors,
// a result line written again ($OUT) and a new ORDER of the same columns or of the same
// count of columns in another order (its reset starts from the state the last vector left).
std::string random_program(const FastCase& c, int count, std::uint32_t seed) {
  std::mt19937 rnd(seed);
  const auto pick = [&](const char* letters) {
    const std::string s(letters);
    return s[rnd() % s.size()];
  };
  std::string text = kHeader + "ORDER: " + c.order + ";\nVECTORS:\n";
  // the same count of columns in another order, the first output inverted: the inputs and
  // the outputs each reversed
  std::vector<std::string> items;
  for (std::size_t from = 0, comma = 0; comma != std::string::npos; from = comma + 2) {
    comma = std::string(c.order).find(", ", from);
    items.push_back(std::string(c.order).substr(from, comma == std::string::npos ? comma : comma - from));
  }
  std::reverse(items.begin() + 1, items.begin() + 1 + c.inputs);
  std::reverse(items.end() - c.outputs, items.end());
  const std::size_t inverted = items.size() - static_cast<std::size_t>(c.outputs);
  std::string other_order = items[0];
  for (std::size_t i = 1; i < items.size(); ++i) {
    other_order += ", ";
    if (i == inverted) other_order += '!';
    other_order += items[i];
  }
  bool traced = false;
  for (int n = 0; n < count; ++n) {
    if (rnd() % (traced ? 8 : 150) == 0) {
      traced = !traced;
      text += traced ? "$TRACE 1;\n" : "$TRACE 0;\n";
    }
    if (rnd() % 97 == 0) text += "$OUT;\n";
    if (rnd() % 211 == 0)
      text += std::string("ORDER: ") + (rnd() % 2 == 0 ? c.order : other_order) + ";\nVECTORS:\n";
    const bool preload = rnd() % 41 == 0;
    std::string line;
    line += preload ? 'P' : n < 6 ? '0' : pick("CCCCCCCCCC00001K");
    line += ' ';
    for (int i = 0; i < c.inputs; ++i) {
      if (rnd() % 60 == 0)
        line += pick("XXRRCNHL");  // N on an input is an invalid letter; H or L keeps its level
      else
        line += static_cast<char>('0' + rnd() % 2);
    }
    for (int o = 0; o < c.outputs; ++o) {
      line += ' ';
      if (preload)
        line += static_cast<char>('0' + rnd() % 2);
      else if (rnd() % 25 == 0)
        line += pick("HLLHNXZ01");  // 0 or 1 on an output is an invalid letter
      else
        line += '*';
    }
    text += line + "\n";
  }
  return text;
}

struct Outputs : EngineFiles {
  std::uint64_t fast = 0, mismatches = 0;
  std::string first_mismatch;
};

// One in-process run of engine V, with the fast path off (0), on (1) or checked (2).
Outputs run_engine(const Scratch& dir, int fast) {
  Outputs out;
  static_cast<EngineFiles&>(out) = run_engine_in_process(
      dir, "kvaxa",
      [fast](EngineRun& run) {
        run.variant = EngineVariant::DesignSymbols;
        run.messages.set_text_set(SimTextSet::DesignSymbols);
        run.v_fast = fast;
      },
      [&out](const EngineRun& run) {
        out.fast = run.vectors_fast;
        out.mismatches = run.fast_mismatches;
        out.first_mismatch = run.fast_first_mismatch;
      });
  return out;
}

class FastPath : public ::testing::TestWithParam<FastCase> {};

TEST_P(FastPath, WritesWhatTheGeneralCycleWrites) {
  const FastCase& c = GetParam();
  constexpr int kVectors = 1500;
  for (std::uint32_t seed : {1U, 2U, 3U}) {
    SCOPED_TRACE(seed);
    Scratch dir;
    std::ofstream(dir.path() / "x.pld", std::ios::binary) << kHeader << c.pld;
    const ProgramRun drom = run_in(dir, "drom", {"-au", kLibrary, "virtual", "x.pld"});
    ASSERT_EQ(drom.status, 0) << drom.out << drom.err;
    std::ofstream(dir.path() / "x.si", std::ios::binary) << random_program(c, kVectors, seed);
    const Outputs general = run_engine(dir, 0);
    const Outputs fast = run_engine(dir, 1);
    const Outputs checked = run_engine(dir, 2);
    ASSERT_NE(general.wo.find("#V 1500 "), std::string::npos) << general.console << general.so;
    EXPECT_EQ(general.fast, 0U);
    for (const Outputs* run : {&fast, &checked}) {
      EXPECT_EQ(run->so, general.so);
      EXPECT_EQ(run->wo, general.wo);
      EXPECT_EQ(run->jed, general.jed);
      EXPECT_EQ(run->console, general.console);
    }
    EXPECT_EQ(checked.mismatches, 0U) << checked.first_mismatch;
    EXPECT_EQ(checked.fast, fast.fast);
    if (c.in_case) {
      // most vectors are of the case; the others (and those under a trace) fall back
      EXPECT_GE(fast.fast, static_cast<std::uint64_t>(kVectors / 5));
      EXPECT_LT(fast.fast, static_cast<std::uint64_t>(kVectors));
    } else {
      EXPECT_EQ(fast.fast, 0U);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, FastPath, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace engine_v_fast_test
}  // namespace drom::sim
