// The symbol-driven engine's own message texts, and its return to the power-up state at
// every ORDER after the first (the device-record engine keeps its registers across ORDER
// statements). Whole runs: `drom -<letters>u <library> <device> x.pld` compiles the design
// and simulates x.si in the same run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "simulator/core/message_queue.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::sim {
namespace engine_v_order_test {

namespace fs = std::filesystem;

const std::string kHeader = "NAME x; PARTNO P1; REV 1; DATE today; DESIGNER T; COMPANY D; ASSY A; LOC U1;\n";

struct TextCase {
  SimTextSet set;
  int code;
  QueuedKind kind;
  const char* item;
  const char* line;
};

const TextCase kTexts[] = {
    {SimTextSet::DesignSymbols, 33, QueuedKind::Note, "",
     "[0033sa] Please note: jedec vectors cannot be created with undefined pin numbers\n"},
    {SimTextSet::DesignSymbols, 34, QueuedKind::Note, "q",
     "[0034sa] Please note: possible undefined register type: q\n"},
    {SimTextSet::DesignSymbols, 35, QueuedKind::Error, "x", "[0035sa] program error:  x\n"},
    {SimTextSet::DesignSymbols, 21, QueuedKind::Error, "7", "[0021sa] invalid test value:  7\n"},
    {SimTextSet::DeviceRecords, 33, QueuedKind::Error, "clk", "[0033sa] pin number is undefined for: clk\n"},
    {SimTextSet::DeviceRecords, 34, QueuedKind::Note, "q", "[0034sa] Please note: program error:  q\n"},
};

// A refused test value in the expected form: the symbol-driven engine names it with the
// text of message 21; the other engine's expected form holds for every other code.
TEST(EngineVTexts, RefusedTestValueInTheExpectedForm) {
  EXPECT_EQ(MessageQueue::format_entry(false, 21, QueuedKind::Expected, "0", "y", SimTextSet::DesignSymbols),
            "[0021sa] invalid test value:  0 for y\n");
  EXPECT_EQ(MessageQueue::format_entry(false, 19, QueuedKind::Expected, "0", "y", SimTextSet::DesignSymbols),
            "[0019sa] user expected (0) for y\n");
  EXPECT_EQ(MessageQueue::format_entry(true, 21, QueuedKind::Expected, "0", "y", SimTextSet::DesignSymbols),
            "#E 0021 0 y\n");
}

TEST(EngineVTexts, EachEngineItsOwnTable) {
  for (const TextCase& c : kTexts) {
    EXPECT_EQ(MessageQueue::format_entry(false, c.code, c.kind, c.item, {}, c.set), c.line) << c.code;
    EXPECT_STREQ(sim_dialect(c.set).texts[0], "program error:  ");
  }
}

class EngineVOrder : public test_support::ScratchDirTest {
 protected:
  struct Outcome {
    test_support::ProgramRun run;
    std::vector<std::string> vectors;  // "#V" lines of the waveform file, without "#V "
  };

  Outcome compile_and_simulate(const std::string& letters, const std::string& device, const std::string& pld,
                               const std::string& si) {
    fs::create_directories(dir_ / "src");
    std::ofstream(dir_ / "src" / "x.pld") << kHeader + pld;
    std::ofstream(dir_ / "x.si") << kHeader + si;
    Outcome out{compile(letters, device, dir_ / "src" / "x.pld"), {}};
    std::istringstream wo(test_support::read_text(dir_ / "x.wo"));
    for (std::string line; std::getline(wo, line);)
      if (line.rfind("#V ", 0) == 0) out.vectors.push_back(line.substr(3));
    return out;
  }
};

// The exact note lines of a run on the device-independent target: pins without numbers
// switch the JEDEC vectors off (33); a clocked name without a register extension (34).
TEST_F(EngineVOrder, NotesThirtyThreeAndThirtyFour) {
  const Outcome out = compile_and_simulate("jas", "virtual",
                                           "PIN = [clk, a];\nPIN = [q, y];\nq.d = a;\nq.ck = clk;\ny = a;\n"
                                           "y.ck = clk;\n",
                                           "ORDER: clk, a, %2, q, y;\nVECTORS:\n0 1 * *\nC 1 * *\n");
  const std::string text = out.run.out + test_support::read_text(dir_ / "x.so");
  EXPECT_NE(text.find("[0033sa] Please note: jedec vectors cannot be created with undefined pin numbers\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[0034sa] Please note: possible undefined register type: y\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("register type: q"), std::string::npos) << text;
  EXPECT_EQ(text.find("program error"), std::string::npos) << text;
  EXPECT_EQ(out.vectors.size(), 2U) << text;
}

// Letters a symbol does not accept (0 on an output, N on an input) are reported at their
// column with the column's name; the run goes on and counts them as errors.
TEST_F(EngineVOrder, RefusedLettersNameTheirColumn) {
  const Outcome out = compile_and_simulate("as", "virtual", "PIN = [a];\nPIN = [y];\ny = a;\n",
                                           "ORDER: a, y;\nVECTORS:\n0 0\n1 *\nN 1\n");
  const std::string listing = test_support::read_text(dir_ / "x.so");
  for (const char* line :
       {"[0021sa] invalid test value:  0 for y\n", "[0021sa] invalid test value:  N for a\n",
        "[0021sa] invalid test value:  1 for y\n"})
    EXPECT_NE(listing.find(line), std::string::npos) << line << listing;
  EXPECT_EQ(out.vectors.size(), 3U);
  EXPECT_NE(out.run.status, 0);
}

// Two ORDER statements with the same columns: the second starts from the power-up state on
// the symbol-driven engine (its first vector shows what the run's first vector showed),
// while the device-record engine keeps the register the clock loaded.
struct TwoOrderCase {
  const char* device;
  const char* pld;
  bool reset;  // the second ORDER starts from the power-up state
};

const TwoOrderCase kTwoOrders[] = {
    {"virtual", "PIN = [clk, d];\nPIN = q;\nq.d = d;\nq.ck = clk;\n", true},
    {"syn16a", "PIN 1 = clk;\nPIN 2 = d;\nPIN 12 = q;\nq.d = d;\n", false},
};

TEST_F(EngineVOrder, SecondOrderStartsFromPowerUp) {
  for (const TwoOrderCase& c : kTwoOrders) {
    SCOPED_TRACE(c.device);
    // The first ORDER loads the value the register does not power up with.
    int compared = 0;
    for (const char* loaded : {"0", "1"}) {
      const std::string si = std::string("ORDER: clk, d, %2, q;\nVECTORS:\n0 0 *\nC ") + loaded +
                             " *\n0 0 *\nORDER: clk, d, %2, q;\nVECTORS:\n0 0 *\n";
      const Outcome out = compile_and_simulate("as", c.device, c.pld, si);
      ASSERT_EQ(out.run.status, 0) << out.run.out;
      ASSERT_EQ(out.vectors.size(), 4U) << out.run.out;
      const char power_up = out.vectors[0].back();
      const char held = out.vectors[2].back();
      if (held == power_up) continue;  // the loaded value is the power-up value
      EXPECT_EQ(held, *loaded == '1' ? 'H' : 'L') << out.vectors[2];
      EXPECT_EQ(out.vectors[3].substr(0, 4), "0004");
      EXPECT_EQ(out.vectors[3].back(), c.reset ? power_up : held) << out.vectors[3];
      ++compared;
    }
    EXPECT_GT(compared, 0);
  }
}

// Each column's letters are applied by what was found once for its symbol and polarity. A
// second ORDER that puts other symbols at the same positions, or the same symbols with the
// other polarity, applies its letters as a run of that ORDER alone does: the same vectors
// (the symbol-driven engine starts every ORDER from the power-up state) and the same
// refused letters. The cases move inputs, outputs, clocks (C and K, written active-low)
// and a symbol declared active-low between the positions, and preload vectors.
struct ReorderCase {
  const char* pld;
  const char* first;   // ORDER and VECTORS of the first statement
  const char* second;  // of the second
};

const ReorderCase kReorders[] = {
    {"PIN = [clk, a];\nPIN = !b;\nPIN = [q, y, z];\nq.d = a & b;\nq.ck = clk;\ny = a # !b;\nz = !a;\n",
     "ORDER: clk, a, b, %1, q, y, z;\nVECTORS:\nC 1 1 * * *\n0 1 0 * * *\nC 0 R * * *\nK 1 X * * *\n",
     "ORDER: !clk, b, !a, %1, y, q, z;\nVECTORS:\nK 1 0 * * *\nC 0 1 * * *\n0 X 1 * * *\nK 1 1 0 * N\n"},
    {"PIN = [clk, a];\nPIN = !b;\nPIN = [q, y, z];\nq.d = a & b;\nq.ck = clk;\ny = a # !b;\nz = !a;\n",
     "ORDER: clk, a, b, %1, q, y, z;\nVECTORS:\nC 1 1 * * *\nC 0 1 * * *\n",
     "ORDER: y, q, z, %1, !a, clk, !b;\nVECTORS:\n* * * 1 C 0\n0 * * 1 C 1\n* N * N K 0\n* * Z X 0 1\n"},
    {"PIN = [clk, a];\nPIN = !b;\nPIN = [q, y, z];\nq.d = a & b;\nq.ck = clk;\ny = a # !b;\nz = !a;\n",
     "ORDER: clk, a, b, %1, q, y, z;\nVECTORS:\nC 1 1 * * *\n",
     "ORDER: q, !clk, a, b, %1, y, z;\nVECTORS:\n* K 1 0 * *\n1 P 0 1 * *\n* K 1 1 * *\n0 P 1 H * *\n"
     "* C 0 1 * *\nX P X 0 * *\n* K 0 0 * *\n"},
};

TEST_F(EngineVOrder, ColumnsMovedByASecondOrderApplyTheirOwnLetters) {
  const auto vectors_and_refusals = [this](const char* pld, const std::string& si) {
    const Outcome out = compile_and_simulate("as", "virtual", pld, si);
    std::vector<std::string> letters;
    for (const std::string& v : out.vectors) letters.push_back(v.substr(v.find(' ') + 1));
    const std::string listing = test_support::read_text(dir_ / "x.so");
    std::size_t refused = 0;
    for (std::size_t at = listing.find("[0021sa]"); at != std::string::npos;
         at = listing.find("[0021sa]", at + 1))
      ++refused;
    return std::make_pair(letters, refused);
  };
  for (const ReorderCase& c : kReorders) {
    SCOPED_TRACE(c.second);
    const auto both = vectors_and_refusals(c.pld, std::string(c.first) + c.second);
    const auto first = vectors_and_refusals(c.pld, c.first);
    const auto second = vectors_and_refusals(c.pld, c.second);
    ASSERT_EQ(both.first.size(), first.first.size() + second.first.size());
    ASSERT_FALSE(second.first.empty());
    for (std::size_t i = 0; i < second.first.size(); ++i)
      EXPECT_EQ(both.first[first.first.size() + i], second.first[i]) << i;
    EXPECT_EQ(both.second, first.second + second.second);
    EXPECT_GT(second.second, 0U);
  }
}

}  // namespace engine_v_order_test
}  // namespace drom::sim
