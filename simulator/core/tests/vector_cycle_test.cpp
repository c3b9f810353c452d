// The vector cycle on compiled designs: every pin checked against an independent
// evaluation of the design's hand-written network (combinational gates, D registers
// clocked by C columns, registered and three-state outputs, active-low pins), preload, X
// propagation, unstable feedback, random inputs, and damaged indices that give messages.
#include "simulator/core/vector_cycle.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "simulator/core/tests/fixtures/sim_harness.hpp"

namespace drom::sim {
namespace vector_cycle_test {

using testing::BlifNet;
using testing::expect_letter;
using testing::SimRun;

constexpr const char* kGates = "tests/fixtures/parser/golden/gates.pld";
constexpr const char* kRegister = "tests/fixtures/parser/golden/register.pld";

char input_letter(int v) { return v == 1 ? '1' : v == 0 ? '0' : 'X'; }
char model_letter(int v) { return v == 1 ? 'H' : v == 0 ? 'L' : 'X'; }

TEST(VectorCycle, CombinationalGatesMatchTheirNetwork) {
  SimRun run("syn16a", kGates);
  run.order({"a", "b", "c", "d", "e", "y", "z", "w", "v"});
  const BlifNet net("tests/fixtures/parser/golden/gates.blif");
  for (int m = 0; m < 32; ++m) {
    std::map<std::string, int> in;
    const char* names[] = {"a", "b", "c", "d", "e"};
    std::string vec;
    for (int i = 0; i < 5; ++i) {
      in[names[i]] = (m >> i) & 1;
      vec += input_letter(in[names[i]]);
    }
    const auto out = net.eval(in);
    for (const char* o : {"y", "z", "w", "v"}) vec += expect_letter(out.at(o));
    SCOPED_TRACE(vec);
    EXPECT_EQ(run.vector(vec), vec);
    EXPECT_TRUE(run.take_messages().empty());
  }
}

TEST(VectorCycle, MismatchIsQueuedInTheExpectedForm) {
  SimRun run("syn16a", kGates);
  run.order({"a", "b", "c", "d", "e", "v"});
  EXPECT_EQ(run.vector("10000L"), "10000H");  // v = a
  const auto msgs = run.take_messages();
  ASSERT_EQ(msgs.size(), 1U);
  EXPECT_EQ(msgs[0], "19 L v");
  EXPECT_EQ(run.queue().reporter().error_count(), 1);
  // '*' and N are never compared; Z against a driven output is
  EXPECT_EQ(run.vector("10000*"), "10000H");
  EXPECT_EQ(run.vector("10000N"), "10000N");
  EXPECT_TRUE(run.take_messages().empty());
  EXPECT_EQ(run.vector("10000Z"), "10000H");
  EXPECT_EQ(run.take_messages().size(), 1U);
}

TEST(VectorCycle, XPropagatesThroughTheFrames) {
  SimRun run("syn16a", kGates);
  run.order({"a", "b", "c", "d", "e", "y", "z", "w", "v"});
  const BlifNet net("tests/fixtures/parser/golden/gates.blif");
  // a undefined with b, c, d, e set in every way: each output is X exactly where the
  // network's three-valued evaluation says so.
  for (int m = 0; m < 16; ++m) {
    std::map<std::string, int> in{
        {"a", 2}, {"b", m & 1}, {"c", (m >> 1) & 1}, {"d", (m >> 2) & 1}, {"e", (m >> 3) & 1}};
    std::string vec = "X";
    for (const char* i : {"b", "c", "d", "e"}) vec += input_letter(in[i]);
    const auto out = net.eval(in);
    for (const char* o : {"y", "z", "w", "v"}) vec += model_letter(out.at(o));
    SCOPED_TRACE(vec);
    EXPECT_EQ(run.vector(vec), vec);
    EXPECT_TRUE(run.take_messages().empty());
  }
}

// Next register states of register.blif's q, c0 and c1 from the pins.
struct RegisterModel {
  BlifNet net{"tests/fixtures/parser/golden/register.blif"};
  std::map<std::string, int> state{{"q", 0}, {"c0", 0}, {"c1", 0}};  // syn16a powers up at 0

  std::string step(int d, int en, int rst, bool clock) {
    std::map<std::string, int> in = state;
    in["d"] = d, in["en"] = en, in["rst"] = rst;
    if (clock) {
      const auto next = net.eval(in);
      for (const char* r : {"q", "c0", "c1"}) state[r] = next.at(std::string(r) + ".d");
      for (const char* r : {"q", "c0", "c1"}) in[r] = state[r];
    }
    const auto out = net.eval(in);
    std::string vec;
    vec += clock ? 'C' : '0';
    vec += input_letter(d), vec += input_letter(en), vec += input_letter(rst);
    for (const char* r : {"q", "c0", "c1"}) vec += expect_letter(state[r]);
    vec += expect_letter(out.at("y"));
    return vec;
  }
};

TEST(VectorCycle, RegistersFollowTheirNetworkClockByClock) {
  SimRun run("syn16a", kRegister);
  run.order({"clk", "d", "en", "rst", "q", "c0", "c1", "y"});
  RegisterModel model;
  std::mt19937 rng(7);
  for (int i = 0; i < 40; ++i) {
    const std::string vec = model.step(rng() & 1, rng() & 1, (rng() % 4) == 0, (rng() % 5) != 0);
    SCOPED_TRACE(std::to_string(i) + ": " + vec);
    EXPECT_EQ(run.vector(vec), vec);
    EXPECT_TRUE(run.take_messages().empty());
  }
}

TEST(VectorCycle, PreloadSetsTheRegisters) {
  SimRun run("syn16a", kRegister);
  run.order({"clk", "d", "en", "rst", "q", "c0", "c1", "y"});
  // a preload vector shows its test values and changes only the register states
  EXPECT_EQ(run.vector("P000101*"), "P000101*");
  EXPECT_TRUE(run.take_messages().empty());
  RegisterModel model;
  model.state = {{"q", 1}, {"c0", 0}, {"c1", 1}};
  const std::string hold = model.step(1, 0, 0, false);
  EXPECT_EQ(run.vector(hold), hold);
  const std::string clocked = model.step(1, 0, 0, true);
  EXPECT_EQ(run.vector(clocked), clocked);
  EXPECT_TRUE(run.take_messages().empty());
  // H on a symbol without a pin type in a preload vector is not a test value it takes
  run.vector("P000H01*");
  const auto msgs = run.take_messages();
  ASSERT_EQ(msgs.size(), 1U);
  EXPECT_EQ(msgs[0].substr(0, 5), "21 H ");
}

// pal16_r4_mix on a PAL16R4: inverted registered outputs (q1 declared active low), a
// three-state combinational output y and an output h reading y back.
TEST(VectorCycle, RegisteredAndThreeStateOutputsOfAPal16r4) {
  SimRun run("p16r4", "devices/tests/fixtures/pal16_r4_mix.pld");
  run.order({"clk", "a", "b", "c", "d", "g", "q0", "q1", "q2", "y", "h"});
  const BlifNet net("devices/tests/fixtures/pal16_r4_mix.blif");
  std::map<std::string, int> pins{{"rf17", 2}, {"rf16", 2}, {"rf15", 2}};  // power-up X
  std::mt19937 rng(11);
  int known = 0;
  for (int i = 0; i < 40; ++i) {
    const int a = rng() & 1, b = rng() & 1, c = rng() & 1, d = rng() & 1, g = rng() & 1;
    std::map<std::string, int> in = pins;
    in["i2"] = a, in["i3"] = b, in["i4"] = c, in["i5"] = d, in["i18"] = g;
    const auto next = net.eval(in);
    pins = {{"rf17", next.at("rf17.d")}, {"rf16", next.at("rf16.d")}, {"rf15", next.at("rf15.d")}};
    for (const auto& [k, v] : pins) in[k] = v;
    const auto out = net.eval(in);
    const int y_on = out.at("o19.oe");
    const int y = y_on == 1 ? out.at("o19") : 2;
    // h = q0 & y # !d at the pin; a disabled y reads back as X
    const int q0 = pins["rf17"];
    const int q0y = (q0 == 0 || y == 0) ? 0 : (q0 == 1 && y == 1) ? 1 : 2;
    const int h = (d == 0 || q0y == 1) ? 1 : q0y == 0 ? 0 : 2;
    std::string vec = "C";
    for (int v : {a, b, c, d, g}) vec += input_letter(v);
    vec += expect_letter(pins["rf17"]);
    vec += expect_letter(pins["rf16"] == 2 ? 2 : 1 - pins["rf16"]);  // column of the active-low q1
    vec += expect_letter(pins["rf15"]);
    vec += y_on == 0 ? 'Z' : expect_letter(y);
    vec += expect_letter(h);
    if (vec.find('*') == std::string::npos) ++known;
    SCOPED_TRACE(std::to_string(i) + ": " + vec);
    const std::string got = run.vector(vec);
    for (std::size_t k = 0; k < vec.size(); ++k)
      if (vec[k] != '*') {
        EXPECT_EQ(got[k], vec[k]) << "column " << k << " got " << got;
      }
    EXPECT_TRUE(run.take_messages().empty());
  }
  EXPECT_GT(known, 20);
}

TEST(VectorCycle, ActiveLowAndEnabledPinsOfAP22v10) {
  SimRun run("p22v10", "simulator/core/tests/fixtures/sim_p22v10.pld");
  run.order({"clk", "a", "b", "c", "oe", "q", "n", "t", "w"});
  const BlifNet net("simulator/core/tests/fixtures/sim_p22v10.blif");
  int p23 = 2, p22 = 2;
  std::mt19937 rng(3);
  for (int i = 0; i < 40; ++i) {
    const int a = rng() & 1, b = rng() & 1, c = rng() & 1, oe = rng() & 1;
    const bool clock = (rng() % 4) != 0;
    std::map<std::string, int> in{{"a", a}, {"b", b}, {"c", c}, {"oe", oe}, {"p23", p23}};
    if (clock) {
      const auto next = net.eval(in);
      p23 = next.at("p23.d"), p22 = next.at("p22.d");
      in["p23"] = p23;
    }
    const auto out = net.eval(in);
    std::string vec;
    vec += clock ? 'C' : '0';
    for (int v : {a, b, c, oe}) vec += input_letter(v);
    vec += expect_letter(p23);
    vec += expect_letter(p22 == 2 ? 2 : 1 - p22);  // n is declared active low
    vec += out.at("p21.oe") == 1 ? expect_letter(out.at("p21")) : 'Z';
    vec += expect_letter(1 - out.at("p20"));  // w is declared active low
    SCOPED_TRACE(std::to_string(i) + ": " + vec);
    const std::string got = run.vector(vec);
    for (std::size_t k = 0; k < vec.size(); ++k)
      if (vec[k] != '*') {
        EXPECT_EQ(got[k], vec[k]) << "column " << k << " got " << got;
      }
    const auto msgs = run.take_messages();
    EXPECT_TRUE(msgs.empty()) << msgs.front();
  }
}

TEST(VectorCycle, FeedbackThatNeverSettlesIsUnstable) {
  SimRun run("syn16a", "simulator/core/tests/fixtures/sim_ring.pld");
  run.order({"a", "y", "z"});
  EXPECT_EQ(run.vector("0LL"), "0LL");  // y = !y & a settles at 0 while a is 0
  EXPECT_TRUE(run.take_messages().empty());
  run.vector("1*H");
  const auto msgs = run.take_messages();
  ASSERT_EQ(msgs.size(), 1U) << msgs[0] << "|" << msgs[1];
  EXPECT_EQ(msgs[0], "20 y ");
}

TEST(VectorCycle, RandomInputsFollowTheGenerator) {
  SimRun run("syn16a", kGates);
  run.order({"a", "b", "c", "d", "e", "v"});
  std::string seen;
  for (int i = 0; i < 8; ++i) {
    const std::string got = run.vector("R0000*");
    seen += got[0];
    EXPECT_EQ(got[5], got[0] == '1' ? 'H' : 'L');  // v = a
  }
  EXPECT_EQ(seen, "00000111");
  SimRun fresh("syn16a", kGates);
  std::vector<int> values;
  for (int i = 0; i < 8; ++i) values.push_back(next_random(fresh.state()));
  EXPECT_EQ(values, (std::vector<int>{346, 130, 10982, 1090, 11656, 7117, 17595, 6415}));
}

TEST(VectorCycle, DamagedIndicesGiveMessages) {
  // a macrocell index outside the device record: the strict reading ends the run with
  // "invalid file format:  ", the lenient one simulates without that record
  auto damage = [](AbsFile& f) { f.symbols.back().cell_index = 9999; };
  try {
    SimRun strict("syn16a", kGates, IndexCheck::Strict, damage);
    ADD_FAILURE() << "no message";
  } catch (const common::FatalError& e) {
    EXPECT_EQ(e.code(), kInvalidFileFormat);
  }
  SimRun lenient("syn16a", kGates, IndexCheck::Lenient, damage);
  lenient.order({"a", "b", "c", "d", "e", "y"});
  lenient.vector("10000*");
  // a column whose symbol index is outside the symbol table
  SimRun run("syn16a", kGates);
  run.order({"a", "v"});
  run.columns().columns[1].symbol = 500;
  run.vector("1H");
  const auto msgs = run.take_messages();
  ASSERT_EQ(msgs.size(), 1U);
  EXPECT_EQ(msgs[0].substr(0, 3), "11 ");
  // rows naming every symbol a plane can hold, past the symbol count
  auto flood = [](AbsFile& f) {
    for (AbsFrame& fr : f.frames.frames)
      for (std::uint16_t& w : fr.words) w = 0xFFFF;
  };
  SimRun flooded("syn16a", kGates, IndexCheck::Strict, flood);
  flooded.order({"a", "b", "c", "d", "e", "y", "z", "w", "v"});
  try {
    flooded.vector("10101****");
  } catch (const common::FatalError&) {
    // a row of flooded planes may be undecidable: an internal error, never a crash
  }
}

// Every single byte of the symbol table and the frames damaged in turn: the file is read
// (or refused with its message), bound leniently to the device, and three vectors are
// simulated; whatever the damage, the run gives messages and never reads out of range.
TEST(VectorCycle, EverySingleByteDamageGivesResultsOrMessages) {
  common::MessageReporter reporter{sim_dialect()};
  StringStream console{"console"};
  SourcePosition position;
  MessageQueue queue{reporter, console, position};
  QueueFatal sink(queue);
  const DeviceModel device = dl_load_device(testing::library_path().string(), "syn16a", sink);
  const std::string good = testing::compiled_abs("syn16a", kRegister);
  const std::size_t start =
      131 + (static_cast<unsigned char>(good[129]) | (static_cast<unsigned char>(good[130]) << 8));
  int simulated = 0;
  for (std::size_t at = start; at < good.size(); ++at) {
    for (unsigned char flip : {0xFFU, 0x80U}) {
      std::string bytes = good;
      bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) ^ flip);
      try {
        AbsFile file = read_abs_bytes(bytes, "x.abs", sink);
        load_frames(file, device.slot_count(), sink);
        SimState st(file, device, link_symbols(device, file, sink, IndexCheck::Lenient), queue);
        alloc_sim_state(st);
        OrderColumns cols;
        for (std::size_t s = 2; s < file.nsym() && s < 10; ++s) {
          OrderColumn col;
          col.symbol = static_cast<std::int16_t>(s);
          cols.columns.push_back(col);
        }
        reset_device_state(st);
        for (const char* v : {"C1010101", "0XXXXXXX", "P0101010"}) {
          for (std::size_t i = 0; i < cols.columns.size(); ++i)
            cols.columns[i].test = testing::token_of_letter(v[i]);
          simulate_vector(st, cols);
        }
        ++simulated;
      } catch (const common::FatalError&) {
      }
      queue.msg_queue_reset();
    }
  }
  EXPECT_GT(simulated, 0);
}

}  // namespace vector_cycle_test
}  // namespace drom::sim
