// The local-feedback rule of the four-quadrant device "ep1800": on hand-built records the
// count of faulty terms and each message, and in whole compiler runs on a small test
// device the errors, the result and the missing JEDEC file.
#include "compiler/phases/output/local_feedback.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/phases/output/output_writers.hpp"
#include "compiler/phases/output/tests/fuse_map_test_support.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace local_feedback_test {

namespace fs = std::filesystem;
using namespace fuse_test;

// Tests which feedback signals a product term may use on this device, from the pin table up to
// whole programs. The first test maps pins to quadrants. The fixture then builds a device record
// and a design by hand, adds the terms of one output, builds the pin index and runs the check,
// comparing the number of faulty terms with the messages printed. The last test makes a device
// library from YAML and compiles two designs, where a fault must give a failing status and no
// JEDEC file.
TEST(Ep1800Quadrant, PinsOfEachQuadrant) {
  // The rows are the two ends of each run of pins, where a wrong bound would show. Quadrant a, for
  // example, is 2 to 13 and 69 to 72. The letter i marks the global inputs; 18, 35 and 52 lie
  // between runs and belong to nothing.
  const struct {
    int pin;
    char quadrant;  // 0: none
  } cases[] = {{2, 'a'},  {13, 'a'}, {69, 'a'}, {72, 'a'}, {14, 'i'}, {17, 'i'}, {18, 0},   {19, 'i'},
               {22, 'i'}, {23, 'b'}, {34, 'b'}, {73, 'b'}, {76, 'b'}, {35, 0},   {36, 'c'}, {47, 'c'},
               {77, 'c'}, {80, 'c'}, {48, 'i'}, {51, 'i'}, {52, 0},   {53, 'i'}, {56, 'i'}, {57, 'd'},
               {68, 'd'}, {81, 'd'}, {84, 'd'}, {1, 0},    {85, 0},   {0, 0},    {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pin);
    const auto q = ep1800_quadrant(c.pin);
    // An empty result becomes 0, the table's mark for a pin without a quadrant.
    EXPECT_EQ(q.value_or(0), c.quadrant);
  }
}

class LocalFeedbackTest : public ListBoxMessagesTest {
 protected:
  // Pin entries: a (pin 3, quadrant a, local column), c (36, quadrant c, local), e (37,
  // quadrant c, global bus), g (14, global input), w (40, quadrant c, local). Term cells:
  // y on pin 2 (cid 0), w on pin 40 with cell kind 3 (cid 1), z on pin 85 (cid 2).
  void SetUp() override {
    // The base class connects the list box spy; without it the messages would not reach box.lines.
    ListBoxMessagesTest::SetUp();
    DeviceDesc desc;
    desc.pins = 68;
    // Entry 0 is a filler, so the real entries start at 1. group_for refers to them by position: a
    // has 1, c has 2 and w has 5.
    desc.pin_entries = {{},
                        {.pin = 3, .true_col = 0, .comp_col = 1},
                        {.pin = 36, .true_col = 20, .comp_col = 21},
                        {.pin = 37, .true_col = 30, .comp_col = 31},
                        {.pin = 14, .true_col = 40, .comp_col = 41},
                        {.pin = 40, .true_col = 22, .comp_col = 23}};
    // Position and cid differ here: y is the cell at position 1 but has cid 0. group_for uses the
    // position, while the check is called with the cid.
    desc.cells = {{.cid = 7},
                  {.cid = 0, .pin = 2, .type = 14, .width = 48},
                  {.cid = 1, .pin = 40, .type = 14, .width = 48, .kind = 3},
                  {.cid = 2, .pin = 85, .type = 14, .width = 48}};
    record = build_record(desc);
    device.emplace(record);
  }
  DesignGroup group_for() {
    // The first number of each row is the one the terms use to name the signal, and -1 stands
    // where it has no entry or cell. The signal n has a pin, 50, but neither of the two, which the
    // case of a literal without pin entry needs.
    DesignGroup g = make_group({{2, "y", -1, -1, 1, 2},
                                {3, "a", 1, -1, -1, 3},
                                {4, "c", 2, -1, -1, 36},
                                {5, "e", 3, -1, -1, 37},
                                {6, "g", 4, -1, -1, 14},
                                {7, "n", -1, -1, -1, 50},
                                {8, "w", 5, -1, 2, 40},
                                {9, "z", -1, -1, 3, 85}});
    return g;
  }

  // Declared before device, which is built from it, so it is destroyed after it.
  common::DeviceRecord record;
  std::optional<OutputDevice> device;
};

TEST_F(LocalFeedbackTest, CountsFaultyTermsAndReportsEachLiteral) {
  constexpr int y = 2, a = 3, c = 4, e = 5, g = 6, n = 7, w = 8, z = 9;
  // A term counts once in faulty however many bad literals it has, but each bad literal gives its
  // own message. The term with c and w therefore expects 1 and two messages. The literal n is the
  // reverse: one message, yet no faulty term.
  const struct Case {
    const char* what;
    int output;
    std::vector<Row> rows;
    int faulty;
    std::vector<std::string> messages;
    bool delete_first = false;
  } cases[] = {
      {"foreign local literal in two of three terms",
       y,
       {{{a, true}, {c, true}}, {{g, true}, {e, true}}, {{c, true}, {g, false}}},
       2,
       {"invalid local feedback from c to y", "invalid local feedback from c to y"}},
      {"two faults in one term count once",
       y,
       {{{c, true}, {w, false}}},
       1,
       {"invalid local feedback from c to y", "invalid local feedback from w to y"}},
      {"own quadrant, global input, global bus", y, {{{a, false}, {g, true}, {e, true}}}, 0, {}},
      {"a term with a constant is not checked", y, {{{1, true}, {c, true}}}, 0, {}},
      {"a literal without pin entry", y, {{{n, true}}}, 0, {"[1008dc] program error:  n"}},
      {"a deleted term", y, {{{c, true}}, {{a, true}}}, 0, {}, true},
      {"a term cell of kind 3", w, {{{a, true}}}, 0, {}},
      {"an output outside the quadrants", z, {{{c, true}}}, 0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // All cases share one list box, so the lines of the case before must go or the line count
    // below would be wrong.
    box.lines.clear();
    // The error count keeps growing over the cases, so only its increase is compared.
    const int errors_before = messages.error_count();
    DesignGroup design = group_for();
    add_frame(design, k.output, k.rows);
    // Marks the first row of the frame just added. Its literal c would be a fault in y, so a count
    // of 0 shows that deleted rows are passed over.
    if (k.delete_first) design.frames.back().frame.set_flags(0, kRowDeleted);
    PinIndex index;
    build_pin_index(index, design, *device, messages);
    const int entry = k.output == y ? 0 : k.output == w ? 1 : 2;  // the term cell's cid
    EXPECT_EQ(local_feedback_check(design, *device, index, entry, messages), k.faulty);
    EXPECT_EQ(messages.error_count() - errors_before, static_cast<int>(k.messages.size()));
    for (const std::string& m : k.messages) EXPECT_TRUE(saw(m)) << m;
    // saw() finds a text however often it was printed, so a message expected twice would pass with
    // one line. The total number of lines closes that gap.
    EXPECT_EQ(box.lines.size(), k.messages.size());
    // Called after the counts are compared, because it is given the same messages object. It
    // answers only whether a term is faulty, so the case with n gives false in spite of its
    // message.
    EXPECT_EQ(family_d_local_feedback_faults(design, *device, index, messages), k.faulty > 0);
  }
  // Entries that do not exist are nothing to check.
  DesignGroup design = group_for();
  PinIndex index;
  build_pin_index(index, design, *device, messages);
  // The cids in the record are 7, 0, 1 and 2, so neither -1 nor 99 matches a cell.
  EXPECT_EQ(local_feedback_check(design, *device, index, -1, messages), 0);
  EXPECT_EQ(local_feedback_check(design, *device, index, 99, messages), 0);
}

// ---- whole runs -----------------------------------------------------------------------------

TEST(LocalFeedbackRun, FaultsStopTheDeviceFile) {
  // The program below is given the bare names x.dl and the .pld file, which resolve only from this
  // directory.
  const test_support::ScopedWorkDir work;
  const fs::path& dir = work.path();
  fs::create_directories(dir / "tools");
  const fs::path fixtures = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/output";
  const test_support::ProgramRun lib = test_support::run_captured(
      DROM_DEVREC, {"-o", (dir / "x.dl").string(), (fixtures / "lfb_ep1800.yaml").string()}, dir / "tools");
  // Both designs need the library, so nothing after this makes sense without it.
  ASSERT_EQ(lib.status, 0) << lib.out << lib.err;
  const struct {
    const char* design;
    int status;
    std::vector<std::string> errors;  // in order
  } cases[] = {
      {"lfb_fault",
       1,
       {"invalid local feedback from c to y", "invalid local feedback from c to y",
        "invalid local feedback from a to w"}},
      {"lfb_clean", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.design);
    fs::copy_file(fixtures / (std::string(c.design) + ".pld"), dir / (std::string(c.design) + ".pld"));
    const test_support::ProgramRun run =
        test_support::run_captured(std::string(DROM_SHARED_DIR) + "/drom",
                                   {"-ju", "x.dl", "ep1800", std::string(c.design) + ".pld"}, dir / "tools");
    EXPECT_EQ(run.status, c.status) << run.out;
    std::size_t at = 0;
    for (const std::string& e : c.errors) {
      // Each search starts where the last match left off, which checks the order of the messages
      // as well.
      at = run.out.find(e, at);
      // Must stop the test before the increment: npos + 1 wraps to 0, and the next search would
      // start from the top again.
      ASSERT_NE(at, std::string::npos) << e << "\n" << run.out;
      // Steps past the start of the match, so the second of two equal messages has to be a
      // separate one in the output.
      ++at;
    }
    if (c.errors.empty()) {
      EXPECT_EQ(run.out.find("local feedback"), std::string::npos) << run.out;
    }
    // Checks both directions: the clean design has to leave a file and the faulty one must not.
    EXPECT_EQ(fs::exists(dir / (std::string(c.design) + ".jed")), c.status == 0);
  }
}

}  // namespace local_feedback_test
}  // namespace drom::output
