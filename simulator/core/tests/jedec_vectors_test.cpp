// JEDEC test vectors: the field texts, the copy of an earlier file, the rewritten file
// with its checksum, and whole runs on JEDEC files the compiler wrote, checked by
// jedutil (which verifies both checksums) against the fuses converted before.
#include "simulator/core/jedec_vectors.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "simulator/core/sim_messages.hpp"
#include "tests/support/jedutil_view.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::sim {
namespace jedec_vectors_test {

namespace fs = std::filesystem;

// STX opens and ETX closes the part of the file that the transmission checksum covers. The
// expected strings are built around these two, so text before STX or after ETX stands outside the
// sum.
constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';

// ---- texts ------------------------------------------------------------------------------

TEST(JedecVectorsTest, CopyHeader) {
  // `copy` is compared as an optional, so a row can demand that no copy comes back at all, which
  // differs from an empty copy.
  struct Case {
    const char* what;
    std::string text;
    std::optional<std::string> copy;
  };
  const std::string head = std::string(1, kStx) + "\nName x\nPartno y\n";
  // A copy stops before ETX, so the old checksum digits go with it. P, V and QV fields are
  // dropped, whether '*' stands before the field or after it, while QP, G, F and C fields stay. In
  // the second row `*QV2`, `*P 1 2 3 4` and `*V0001 XXXX` vanish and `*QP4` survives, so a match
  // on 'Q' alone would cut too much. "Partno" and "Vendor" begin with P and V but lie before the
  // first '*', so they must be kept.
  const Case cases[] = {
      {"up to ETX", head + "*QP4 \n*G0 \n*F0 \n*C0000\n*" + kEtx + "1234",
       head + "*QP4 \n*G0 \n*F0 \n*C0000\n*"},
      {"earlier fields after '*'",
       head + "*QP4 \n*QV2\n*G0 \n*C0000\n*P 1 2 3 4\n*V0001 XXXX\n*" + kEtx + "1234",
       head + "*QP4 \n*G0 \n*C0000\n*"},
      {"earlier fields at line starts", head + "QP4*\nQV12*\nG0*\nC0000*\np 1 2*\n" + kEtx,
       head + "QP4*\nG0*\nC0000*\n"},
      {"vector field in lower case", head + "*G0\n*v0001 0101\n*" + kEtx, head + "*G0\n*"},
      {"no ETX", head + "*G0\n", std::nullopt},
      {"design text before the first '*' holds no fields",
       std::string(1, kStx) + "\nPartno y\nVendor z\n*G0*\n" + kEtx,
       std::string(1, kStx) + "\nPartno y\nVendor z\n*G0*\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(jedec_copy_header(c.text), c.copy);
  }
}

// Each field text ends with a line end and the '*' that opens the next field. The vector number is
// padded to four digits and simply grows wider beyond that, as 12345 shows. The blank between
// number and letters is the vector string's own first character.
TEST(JedecVectorsTest, FieldTexts) {
  EXPECT_EQ(jedec_p_field(4), "P 1 2 3 4\n*");
  EXPECT_EQ(jedec_v_field(1, " 0N1H"), "V0001 0N1H\n*");
  EXPECT_EQ(jedec_v_field(12345, " X"), "V12345 X\n*");
}

// The string has one slot more than the device has pins, so a pin number is also its index. Pins
// 1, 2 and 5 (kinds 2, 19 and 4) become 'N', pin 3 (kind 25) becomes '0', pin 4 stays 'X', and pin
// 6, which has no record, stays 'X' too. The record for pin 9 must neither write past the string
// nor be counted.
TEST(JedecVectorsTest, InitVectorMarksPowerPins) {
  std::vector<PinRecord> pins(6);
  const int numbers[] = {1, 2, 3, 4, 5, 9};
  const int kinds[] = {2, 19, 25, 1, 4, 3};  // pin 9 is past the device's pins
  for (int i = 0; i < 6; ++i) {
    pins[static_cast<std::size_t>(i)].number = static_cast<std::uint16_t>(numbers[i]);
    pins[static_cast<std::size_t>(i)].kind = static_cast<std::uint8_t>(kinds[i]);
  }
  int power = 0;
  EXPECT_EQ(jedec_init_vector(pins, 6, &power), "XNN0XNX");
  EXPECT_EQ(power, 3);
  // The symbol-driven engine leaves kind 25 unknown and, on fitter 4, drives kind 4 high.
  EXPECT_EQ(jedec_init_vector(pins, 6, &power, JedecStyle{true, 1}), "XNNXXNX");
  // Still 3, not 6: the call sets the count afresh and does not add to what the variable held.
  EXPECT_EQ(power, 3);
  EXPECT_EQ(jedec_init_vector(pins, 6, &power, JedecStyle{true, 4}), "XNNXX1X");
  // Pin 5 is now driven to '1' rather than marked 'N', so it drops out of the power count and
  // leaves pins 1 and 2.
  EXPECT_EQ(power, 2);
}

// With polarity 0 the letter shows the inverted level: H and L swap, and so do 0 and 1. A preload
// leaves 0 and 1 as given. Values with no letter of their own, such as determine and random, are
// written as 'X'.
TEST(JedecVectorsTest, VectorLetters) {
  struct Case {
    std::int16_t test;
    std::uint8_t polarity;
    bool preload;
    char letter;
    bool design_symbols = false;
  };
  const Case cases[] = {
      {kTestHigh, 1, false, 'H'},
      {kTestHigh, 0, false, 'L'},
      {kTestLow, 1, false, 'L'},
      {kTestLow, 0, false, 'H'},
      {kTestZero, 1, false, '0'},
      {kTestZero, 0, false, '1'},
      {kTestZero, 0, true, '0'},
      {kTestOne, 1, false, '1'},
      {kTestOne, 0, false, '0'},
      {kTestOne, 0, true, '1'},
      {kTestZ, 0, false, 'Z'},
      {kTestPreload, 1, false, 'P'},
      {kTestClock, 1, false, 'C'},
      {kTestClockHigh, 1, false, 'K'},
      {kTestNotTested, 1, false, 'N'},
      {kTestX, 1, false, 'X'},
      {kTestDetermine, 1, false, 'X'},
      {kTestRandom, 1, false, 'X'},
      // The symbol-driven engine writes 0 and 1 as they stand, whatever the polarity.
      {kTestZero, 0, false, '0', true},
      {kTestOne, 0, false, '1', true},
      {kTestHigh, 0, false, 'L', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.test) + " polarity " + std::to_string(c.polarity) +
                 (c.preload ? " preload" : ""));
    OrderColumns order;
    // Just the first column may change a pin's letter. Starting from "XN0X", pin 2 is index 2, so
    // the '0' gives way to the expected letter. A '1' at index 0 would mean the buried node was
    // taken for a pin, and pin 7 lies beyond the four characters and must be skipped.
    order.columns.resize(3);
    order.columns[0].pin = 2;
    order.columns[0].test = c.test;
    order.columns[0].polarity = c.polarity;
    order.columns[1].pin = 0;  // a buried node: no pin
    order.columns[1].test = kTestOne;
    order.columns[2].pin = 7;  // past the device's pins
    order.columns[2].test = kTestOne;
    std::string vector = "XN0X";
    jedec_set_vector(vector, order, c.preload, JedecStyle{c.design_symbols, 1});
    // Index 0 belongs to no pin and ends up as the blank that separates the vector number from the
    // letters.
    EXPECT_EQ(vector, std::string(" N") + c.letter + "X");
  }
}

// With 400 pins the vector has 401 characters, counting slot 0. The field adds "V0001" in front
// and the line end with '*' behind, so 5 + 401 + 2 = 408. The 'H' just before the line end shows
// that the last pin was still reached.
TEST(JedecVectorsTest, LongVectorsDoNotOverflow) {
  std::string vector = jedec_init_vector({}, 400);
  OrderColumns order;
  order.columns.resize(1);
  order.columns[0].pin = 400;
  order.columns[0].test = kTestHigh;
  jedec_set_vector(vector, order, false);
  const std::string field = jedec_v_field(1, vector);
  EXPECT_EQ(field.size(), 5u + 401u + 2u);
  EXPECT_EQ(field.substr(field.size() - 3), "H\n*");
}

// The vector count goes in as a QV field directly before the G field and follows the layout found
// there, '*' in front or at the end. Without a G field, and without an X field in the
// symbol-driven style, no count is added. ETX and four checksum digits then close the text.
TEST(JedecVectorsTest, FinishInsertsTheCountAndTheChecksum) {
  struct Case {
    const char* what;
    std::string body;
    std::string text;  // without the checksum digits
    bool design_symbols = false;
  };
  // The "junk" before STX must stay in the text yet stay out of the checksum.
  const std::string head = "junk" + std::string(1, kStx) + "\nName x\n";
  const Case cases[] = {
      {"G after '*'", head + "*QP4 \n*G0 \n*F0 \n*P 1 2\n*V0001 01\n*",
       head + "*QP4 \n*QV12\n*G0 \n*F0 \n*P 1 2\n*V0001 01\n*" + kEtx},
      {"G at a line start", head + "QP4*\ng0*\nP 1 2*\n*", head + "QP4*\nQV12*\ng0*\nP 1 2*\n*" + kEtx},
      {"no G field", head + "*QP4 \n*P 1 2\n*", head + "*QP4 \n*P 1 2\n*" + kEtx},
      // The symbol-driven engine also puts the count before the first X field.
      {"X before G", head + "*QP4 \n*X0 \n*G0 \n*x1 \n*P 1 2\n*",
       head + "*QP4 \n*QV12\n*X0 \n*QV12\n*G0 \n*x1 \n*P 1 2\n*" + kEtx, true},
      {"X at a line start", head + "QP4*\nX0*\nP 1 2*\n*", head + "QP4*\nQV12*\nX0*\nP 1 2*\n*" + kEtx, true},
      {"X field ignored by the other engine", head + "*X0 \n*G0 \n*", head + "*X0 \n*QV12\n*G0 \n*" + kEtx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JedecFinal final_text = jedec_finish_text(c.body, 12, JedecStyle{c.design_symbols, 1});
    // This has to be an ASSERT: the `substr` calls below throw when their start lies past the end
    // of a text that came out too short.
    ASSERT_EQ(final_text.text.size(), c.text.size() + 4);
    EXPECT_EQ(final_text.text.substr(0, c.text.size()), c.text);
    // The transmission checksum: STX to ETX, each line end as CR LF, in upper-case hex.
    unsigned sum = 0;
    // The sum is worked out here independently, over the bytes as they stand in the file. The
    // returned text holds bare line feeds, so it has to be converted first or each line end would
    // miss the 13 of its carriage return.
    const std::string bytes = jedec_to_file(c.text);
    for (std::size_t i = bytes.find(kStx); i < bytes.size(); ++i)
      sum += static_cast<unsigned char>(bytes[i]) & 0x7F;
    // The sum is masked to 16 bits, so four digits and the closing null fit.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", sum & 0xFFFF);
    EXPECT_EQ(final_text.text.substr(c.text.size()), digits);
    EXPECT_EQ(final_text.checksum, sum & 0xFFFF);
  }
}

// The two conversions are not exact opposites: reading joins CR LF into one line end but leaves a
// lone CR in place, and a bare LF read in is written back as CR LF.
TEST(JedecVectorsTest, LineEnds) {
  EXPECT_EQ(jedec_from_file("a\r\nb\nc\rd"), "a\nb\nc\rd");
  EXPECT_EQ(jedec_to_file("a\nb"), "a\r\nb");
  // A line end counts as CR plus LF, 13 + 10 = 23, on top of 65 for 'A'.
  EXPECT_EQ(jedec_checksum_add(0, "A\n"), 65 + 23);
  // Just the low seven bits of a byte enter the sum, so 0xC1 counts as 0x41.
  EXPECT_EQ(jedec_checksum_add(0, "\xC1"), 0x41);
}

// With the flag set, the JEDEC name is the source name with a new extension. Without it, the third
// argument supplies the base name, and the directory still comes from the source path.
TEST(JedecVectorsTest, Paths) {
  EXPECT_EQ(jedec_path("work/count.pld", true, "design"), "work/count.jed");
  EXPECT_EQ(jedec_path("work/count.pld", false, "design"), "work/design.jed");
  EXPECT_EQ(jedec_path("count.pld", false, "design"), "design.jed");
}

// ---- whole runs on compiled designs -------------------------------------------------------

fs::path shared_dir() { return DROM_SHARED_DIR; }

// A scratch directory with the JEDEC file of `source` compiled for `device` (drom -ju).
class CompiledDesign {
 public:
  CompiledDesign(const std::string& device, const std::string& source) {
    static int serial = 0;
    // The process id keeps test programs running side by side apart, and the serial number does
    // the same for designs within one program. The directory is cleared first because a process id
    // can come round again after a run that left its files behind.
    dir_ = fs::temp_directory_path() /
           ("drom_jedec_vectors_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    fs::remove_all(dir_);
    // Creating "tools" also creates `dir_` above it. The fuse images go into this subdirectory, so
    // they don't show up when the names beside the design are compared.
    fs::create_directories(dir_ / "tools");
    const fs::path from = fs::path(DROM_SOURCE_DIR) / source;
    fs::copy_file(from, dir_ / from.filename());
    const test_support::ProgramRun run = test_support::run_captured_in(
        dir_, (shared_dir() / "drom").string(),
        {"-ju", (shared_dir() / "drom.dl").string(), device, from.filename().string()}, dir_ / "tools");
    // A constructor can't use an ASSERT, which returns from the function, so a failed compile is
    // recorded and construction carries on.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    source_ = (dir_ / from.filename()).string();
    jedec_ = (dir_ / from.filename().replace_extension(".jed")).string();
    common::MessageReporter reporter(sim_dialect());
    ReporterFatal sink(reporter);
    // The model comes from the same library file and device name the compiler was given, so its
    // pin numbers and kinds match the JEDEC file.
    device_ = dl_load_device((shared_dir() / "drom.dl").string(), device, sink);
  }
  ~CompiledDesign() { fs::remove_all(dir_); }

  const fs::path& dir() const { return dir_; }
  const std::string& source() const { return source_; }
  const std::string& jedec() const { return jedec_; }
  const DeviceModel& device() const { return device_; }

 private:
  fs::path dir_;
  std::string source_;
  std::string jedec_;
  DeviceModel device_;
};

// jedutil's binary fuse image of a JEDEC file; none when it refuses the file.
std::optional<std::string> fuses_of(const fs::path& jedutil, const fs::path& jedec, const fs::path& scratch) {
  const fs::path bin = scratch / "fuses.bin";
  // An image left by the previous call would otherwise be there to read if this conversion wrote
  // none.
  fs::remove(bin);
  const test_support::ProgramRun run =
      test_support::run_captured(jedutil.string(), {"-convert", jedec.string(), bin.string()}, scratch);
  if (run.status != 0) {
    // ASSERT macros work only in functions returning void, so the failure is recorded by hand and
    // the caller tests the empty result.
    ADD_FAILURE() << "jedutil: " << run.out << run.err;
    return std::nullopt;
  }
  return test_support::read_text(bin);
}

// The queue is built from the three members above it. Members are constructed in order of
// declaration and destroyed in reverse, so `queue` must stay last.
struct Harness {
  common::MessageReporter reporter{sim_dialect()};
  StringStream console{"console"};
  SourcePosition position;
  MessageQueue queue{reporter, console, position};
};

// Columns on pins 1, 2 and an output pin (active low), driven with the given test values.
OrderColumns pins_order(int output_pin, std::int16_t first, std::int16_t second, std::int16_t output) {
  OrderColumns order;
  order.columns.resize(3);
  order.columns[0].pin = 1;
  order.columns[0].test = first;
  order.columns[1].pin = 2;
  order.columns[1].test = second;
  order.columns[2].pin = static_cast<std::int16_t>(output_pin);
  order.columns[2].test = output;
  // Active low: a tested high on this pin is written 'L' and a tested low 'H'. The two input
  // columns keep their default polarity.
  order.columns[2].polarity = 0;
  return order;
}

// Adds three vectors to the design's JEDEC file.
void add_vectors(const CompiledDesign& design, int output_pin, Harness& run) {
  // The order of calls is `begin` with the path and pins, one `write_vector` per numbered vector,
  // then `finish` with the number of vectors, which becomes the QV field.
  JedecVectors vectors(run.queue);
  vectors.begin(jedec_path(design.source(), true, ""), design.device().pins(), design.device().pin_count());
  vectors.write_vector(pins_order(output_pin, kTestZero, kTestOne, kTestHigh), 1, false);
  vectors.write_vector(pins_order(output_pin, kTestOne, kTestZero, kTestLow), 2, false);
  vectors.write_vector(pins_order(output_pin, kTestClock, kTestX, kTestZ), 3, false);
  vectors.finish(3);
}

// Subdirectories are listed by name but not entered. A set makes the comparison independent of the
// order in which the directory is read.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "NN" occurs
  // twice in "NNN".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(JedecVectorsRunTest, VectorsKeepTheFusesAndBothChecksums) {
  const std::string jedutil = test_support::jedutil_path();
  if (jedutil.empty()) GTEST_SKIP() << "jedutil not installed";
  struct Case {
    const char* device;
    const char* source;
    int output_pin;
    int ground;
    int supply;
  };
  const Case cases[] = {
      {"syn16a", "tests/fixtures/parser/golden/gates.pld", 14, 8, 16},
      {"p16l8", "examples/decoder.pld", 19, 10, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    CompiledDesign design(c.device, c.source);
    const int n = design.device().pin_count();
    // The expected vector is indexed by the supply, ground and output pins, and the supply pin is
    // the highest of them in each row. This check keeps those indices inside the string.
    ASSERT_GE(n, c.supply);
    const std::optional<std::string> before = fuses_of(jedutil, design.jedec(), design.dir() / "tools");
    ASSERT_TRUE(before.has_value());

    // If the second pass kept the first pass's fields, the counts below would come out as 6
    // vectors and 2 P fields instead of 3 and 1.
    for (int pass = 0; pass < 2; ++pass) {  // a second run replaces the first run's fields
      SCOPED_TRACE(pass);
      // Taken before the vectors are added, so a file left behind shows up as an extra name and a
      // lost one as a gap.
      const std::set<std::string> files = names_in(design.dir());
      Harness run;
      add_vectors(design, c.output_pin, run);
      EXPECT_EQ(run.reporter.error_count(), 0) << run.console.text();
      EXPECT_EQ(names_in(design.dir()), files);  // no work file left beside the design

      const std::optional<std::string> after = fuses_of(jedutil, design.jedec(), design.dir() / "tools");
      ASSERT_TRUE(after.has_value());
      EXPECT_EQ(*after, *before);

      const std::string bytes = test_support::read_text(design.jedec());
      std::string pins = "P";
      for (int pin = 1; pin <= n; ++pin) {
        pins += ' ';
        pins += std::to_string(pin);
      }
      // The line end and '*' at both ends tie the match to a whole field, with the first vector
      // directly after the pin list.
      EXPECT_EQ(count_of(bytes, "\r\n*" + pins + "\r\n*V0001 "), 1u);
      EXPECT_EQ(count_of(bytes, "\r\n*QV3\r\n*G0"), 1u);
      EXPECT_EQ(count_of(bytes, "*V"), 3u);
      EXPECT_EQ(count_of(bytes, "*P "), 1u);
      EXPECT_EQ(count_of(bytes, "QV"), 1u);
      // Each CR LF holds one LF, so equal counts mean that no line feed stands alone.
      EXPECT_EQ(count_of(bytes, "\n"), count_of(bytes, "\r\n"));  // CR LF throughout

      // The vector text: the power pins 'N', the driven pins, pin 19 active low.
      std::string expected(static_cast<std::size_t>(n) + 1, 'X');
      expected[0] = ' ';
      for (const PinRecord& pin : design.device().pins()) {
        // Records outside 1 to n are passed over, as they would index outside the string or hit
        // the blank in slot 0.
        if (pin.number >= 1 && pin.number <= n &&
            (pin.kind == 2 || pin.kind == 3 || pin.kind == 4 || pin.kind == 19)) {
          expected[pin.number] = 'N';
        }
      }
      // These are the values of `add_vectors` after polarity. The first vector drives 0 and 1 and
      // tests high on the active-low output, which gives "01L"; clock, don't-care and high
      // impedance give "CXZ".
      const char* const letters[] = {"01L", "10H", "CXZ"};
      for (int v = 0; v < 3; ++v) {
        expected[1] = letters[v][0];
        expected[2] = letters[v][1];
        expected[static_cast<std::size_t>(c.output_pin)] = letters[v][2];
        // `expected` begins with its blank, so the pieces join as "*V0001 " and the letters. The
        // fixed "000" works for one-digit vector numbers.
        EXPECT_EQ(count_of(bytes, "*V000" + std::to_string(v + 1) + expected + "\r\n"), 1u) << expected;
      }
      // A device model without power kinds would make both sides agree on a vector with no 'N', so
      // the expected text is checked as well.
      EXPECT_GE(count_of(expected, "N"), 2u);
      EXPECT_EQ(expected[static_cast<std::size_t>(c.ground)], 'N');
      EXPECT_EQ(expected[static_cast<std::size_t>(c.supply)], 'N');
    }
  }
}

TEST(JedecVectorsRunTest, FailuresLeaveTheJedecFileAlone) {
  struct Case {
    const char* what;
    std::optional<std::string> jedec;  // none: no JEDEC file
    int code;
  };
  const Case cases[] = {
      {"missing JEDEC file", std::nullopt, kCouldNotOpen},
      {"JEDEC file without ETX", std::string("\x02\r\nName x\r\n*G0\r\n*C0000\r\n*"), kCouldNotReadFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::ScratchDir scratch;
    const fs::path& dir = scratch.path();
    const fs::path jedec = dir / "x.jed";
    if (c.jedec) {
      // Binary mode keeps the CR LF pairs as written, which the byte comparison at the end relies
      // on.
      std::FILE* f = std::fopen(jedec.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(c.jedec->data(), 1, c.jedec->size(), f);
      std::fclose(f);
    }
    Harness run;
    JedecVectors vectors(run.queue);
    std::vector<PinRecord> pins(2);
    // The second value of a record is the pin number and the fourth its kind: here pins 10 and 20,
    // of kinds 2 and 3.
    pins[0] = {0, 10, 0, 2};
    pins[1] = {0, 20, 0, 3};
    try {
      // Both failures must surface in `begin`, before a vector is written, so the user's file is
      // still as it was.
      vectors.begin(jedec_path((dir / "x.pld").string(), true, ""), pins, 20);
      ADD_FAILURE() << "no fatal";
    } catch (const common::FatalError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
    // The message has to name the file, or the user can't tell which one failed.
    EXPECT_NE(run.console.text().find(jedec.string()), std::string::npos) << run.console.text();
    if (c.jedec) {
      EXPECT_EQ(test_support::read_text(jedec), *c.jedec);
    }
  }
}

// Writes `bytes` to `path` as they are.
void write_bytes(const fs::path& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // An ASSERT in a helper ends just the helper; the calling test runs on and fails later on the
  // file's content.
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Two runs in one directory at the same time keep their own fields: neither reads nor
// removes a work file of the other's, nor a user's file that bears a work file's old
// name ("tmptvax.im", here a file and a link to one).
TEST(JedecVectorsRunTest, InterleavedRunsInOneDirectoryKeepTheirOwnFields) {
  struct Case {
    const char* what;
    bool user_file;
    bool user_link;
  } cases[] = {{"two runs", false, false},
               {"two runs beside a user's file", true, false},
               {"two runs beside a user's link", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::ScratchDir scratch;
    const fs::path& dir = scratch.path();
    for (const char* name : {"a", "b"})
      write_bytes(dir / (std::string(name) + ".jed"),
                  std::string("\x02\r\nName ") + name + "\r\n*QP4 \r\n*G0 \r\n*C0000\r\n*\x03" + "0000");
    const std::string user = "the user's own file\n";
    if (c.user_file) write_bytes(dir / "tmptvax.im", user);
    if (c.user_link) {
      write_bytes(dir / "target", user);
      // The target is relative, so it resolves inside the scratch directory. Writing through the
      // link would alter "target", which is read back at the end.
      fs::create_symlink("target", dir / "tmptvax.im");
    }
    std::vector<PinRecord> pins(2);
    pins[0] = {0, 1, 0, 2};
    pins[1] = {0, 4, 0, 3};
    Harness run_a, run_b;
    JedecVectors a(run_a.queue), b(run_b.queue);
    // Both runs are open before either writes, and their vectors alternate. A shared work file
    // would mix the fields, and `a.finish` would take it away while `b` still needs it.
    a.begin((dir / "a.jed").string(), pins, 4);
    b.begin((dir / "b.jed").string(), pins, 4);
    OrderColumns order;
    order.columns.resize(1);
    order.columns[0].pin = 2;
    order.columns[0].polarity = 1;
    order.columns[0].test = kTestZero;
    a.write_vector(order, 1, false);
    order.columns[0].test = kTestOne;
    b.write_vector(order, 1, false);
    a.write_vector(order, 2, false);
    a.finish(2);
    b.finish(1);
    EXPECT_EQ(run_a.console.text() + run_b.console.text(), "");

    const std::string a_text = test_support::read_text(dir / "a.jed");
    const std::string b_text = test_support::read_text(dir / "b.jed");
    // Pins 1 and 4 are power pins and pin 3 is not driven, so driving pin 2 with 0 and then 1
    // gives "N0XN" and "N1XN". The count 2 stands before G, and the new fields lie between the C
    // field and ETX.
    EXPECT_NE(a_text.find("Name a\r\n*QP4 \r\n*QV2\r\n*G0 \r\n*C0000\r\n*P 1 2 3 4\r\n"
                          "*V0001 N0XN\r\n*V0002 N1XN\r\n*\x03"),
              std::string::npos)
        << a_text;
    EXPECT_NE(b_text.find("Name b\r\n*QP4 \r\n*QV1\r\n*G0 \r\n*C0000\r\n*P 1 2 3 4\r\n*V0001 N1XN\r\n*\x03"),
              std::string::npos)
        << b_text;
    std::set<std::string> expected = {"a.jed", "b.jed"};
    if (c.user_file || c.user_link) expected.insert("tmptvax.im");
    if (c.user_link) expected.insert("target");
    EXPECT_EQ(names_in(dir), expected);
    if (c.user_file) {
      EXPECT_EQ(test_support::read_text(dir / "tmptvax.im"), user);
    }
    if (c.user_link) {
      // `is_symlink` looks at the entry itself, so it also notices a link that was replaced by an
      // ordinary file.
      EXPECT_TRUE(fs::is_symlink(dir / "tmptvax.im"));
      EXPECT_EQ(test_support::read_text(dir / "target"), user);
    }
  }
}

TEST(JedecVectorsRunTest, DeviceWithoutPowerPinsIsReported) {
  const test_support::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  {
    std::FILE* f = std::fopen((dir / "x.jed").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The literal is split after "\x03" because a hex escape takes in every hex digit that
    // follows; joined up, the zeros would become part of the escape.
    const std::string text =
        "\x02\r\nName x\r\n*QP4 \r\n*G0 \r\n*C0000\r\n*\x03"
        "0000";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  Harness run;
  JedecVectors vectors(run.queue);
  std::vector<PinRecord> pins(1);
  // One power pin is not enough: the message is reported even though pin 4 is marked 'N'.
  pins[0] = {0, 4, 0, 2};
  // Unlike a file that can't be read, this is a queued error and not a fatal one. The run goes on
  // and still writes a complete file, with "XXXN" for a vector that drives nothing.
  vectors.begin(jedec_path((dir / "x.pld").string(), true, ""), pins, 4);
  EXPECT_EQ(run.reporter.error_count(), 1);
  ASSERT_EQ(run.queue.queued_count(), 1);
  EXPECT_EQ(run.queue.entries()[0].code, kInternalNoPowerPins);
  EXPECT_EQ(run.queue.entries()[0].text, "no power pins");
  OrderColumns order;
  vectors.write_vector(order, 1, false);
  vectors.finish(1);
  const std::string bytes = test_support::read_text(dir / "x.jed");
  EXPECT_NE(bytes.find("*QV1\r\n*G0 \r\n*C0000\r\n*P 1 2 3 4\r\n*V0001 XXXN\r\n*\x03"), std::string::npos)
      << bytes;
}

}  // namespace jedec_vectors_test
}  // namespace drom::sim
