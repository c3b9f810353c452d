/*
 * Drives CompileRuns from start to finish against a scratch directory tree and a test host, and
 * checks what a run leaves behind: record bytes, status texts, list lines, dialogs and files. Some
 * tests copy one fake kernel under the library names a run loads, which makes the results
 * predictable; others use the built kernels on real designs. The fixture's run() stands in for the
 * user by pressing OK in the status window, and keeps the window's texts for the test to examine.
 */
#include "ide/build/compile_runs.hpp"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ide/build/tests/run_fixture.hpp"
#include "platform/gui/status_window.hpp"
#include "platform/host_hooks.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "tests/support/text_pattern.hpp"

namespace drom::ide {
namespace compile_runs_test {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so two missing files would compare equal;
// callers that compare files assert that one exists first.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is closed and its bytes written out before the function
// returns. Old content is replaced.
void write_bytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The record as the kernels must see it, built field by field here.
std::string expected_record(std::uint32_t status, std::uint32_t list, const std::vector<std::string>& texts) {
  std::string bytes;
  // The three numbers are written lowest byte first, whatever the byte order of the machine, and
  // the status window's number comes twice, around the list's.
  for (std::uint32_t value : {status, list, status})
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  for (const std::string& text : texts) {
    // Text, one NUL, then blanks up to 256: "ld" becomes two letters, a NUL and 253 blanks. A
    // record filled up with zeros would not match.
    std::string field = text.substr(0, 255) + '\0';
    field.resize(256, ' ');
    bytes += field;
  }
  return bytes;
}

// Gives each test an empty tree, a host whose state points into it, and a CompileRuns on that
// host.
class Runs : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(platform::qt::testing::scratch_root()) / "runs";
    // Removes what an interrupted earlier run may have left, since leftover outputs could make the
    // checks for existing files pass or fail wrongly.
    fs::remove_all(root_);
    fs::create_directories(root_ / "Shared");
    fs::create_directories(root_ / "dromstudio");
    fs::create_directories(root_ / "work");
    IdeState& s = host_.state_;
    s.layout.install_dir = root_.string();
    // The shared and program directories end with '/', because file names are appended to them;
    // install_dir does not.
    s.layout.shared_dir = (root_ / "Shared").string() + "/";
    s.layout.program_dir = (root_ / "dromstudio").string() + "/";
    s.settings.library_name = (root_ / "Shared" / "drom.dl").string();
    s.settings.device_catalog = (root_ / "Shared" / "Devices.ref").string();
    s.design_base = (root_ / "work" / "ctr").string();
    write_bytes(root_ / "work" / "ctr.pld", "design\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  // The same library file is copied under each name in the load orders of the two dependent kinds.
  // Overwriting is allowed so that a name occurring in both orders does not make the second copy
  // throw.
  void use_fake_kernel() {
    for (gui::RunKind kind : {gui::RunKind::DepCompile, gui::RunKind::DepSimulate})
      for (const std::string& file : gui::kernel_load_order(kind))
        fs::copy_file(DROM_FAKE_KERNEL, root_ / "Shared" / file, fs::copy_options::overwrite_existing);
  }

  // The kernels, the device library and the fitters of the build tree, the device and the
  // compiler's letters.
  void use_built_kernels(const std::string& device, const std::string& letters) {
    // DROM_SHARED has to end with '/', as the library name is appended directly. The design stays
    // in the scratch tree, so outputs do not land in the build tree.
    const std::string shared = DROM_SHARED;
    host_.state_.layout.shared_dir = shared;
    host_.state_.settings.library_name = shared + "drom.dl";
    host_.state_.device_name = device;
    host_.state_.options.options.compiler = letters;
  }

  // Runs and presses OK when the status window waits for it; false when it never did.
  bool run(gui::RunKind kind, const std::string& screenshot = "") {
    bool waited = false;
    runs_.on_modal = [&](gui::StatusWindow& window) {
      waited = true;
      // Copied before OK is pressed, in the order the tests index: 0 status, 1 info, 2 errors, 3
      // warnings.
      status_ = {window.status(), window.info(), window.errors(), window.warnings()};
      ok_enabled_ = window.ok_button().isEnabled();
      if (!screenshot.empty()) platform::qt::testing::save_screenshot(window, screenshot);
      runs_.run(kind);  // refused: a run is under way
      window.ok_button().click();
    };
    runs_.run(kind);
    return waited;
  }

  fs::path root_;
  testing::TestHost host_;
  // Declared after host_, from which it is constructed; members are built in order of declaration
  // and destroyed in reverse.
  CompileRuns runs_{host_};
  QStringList status_;
  bool ok_enabled_ = false;
};

// The dependent compile is expected to turn the letters "jsxws" into "jxs", while the independent
// one passes them unchanged and names the device "virtual". Both simulations pass "ld" as it is.
TEST_F(Runs, FakeKernelSeesTheRecordOfEachKind) {
  use_fake_kernel();
  host_.state_.device_name = "p22v10";
  host_.state_.options.options.compiler = "jsxws";
  host_.state_.options.options.simulator = "ld";
  const std::string shared = host_.state_.layout.shared_dir;
  const std::string library = host_.state_.settings.library_name;
  const std::string base = host_.state_.design_base;
  const std::string tail = (root_ / "dromstudio").string();
  struct Case {
    gui::RunKind kind;
    const char* record;
    std::string options, device;
  } cases[] = {
      {gui::RunKind::DepCompile, "DromkVB.record", "jxs", "p22v10"},
      {gui::RunKind::IndepCompile, "DromkVB.record", "jsxws", "virtual"},
      {gui::RunKind::DepSimulate, "TvaxkVB.record", "ld", "p22v10"},
      {gui::RunKind::IndepSimulate, "TvaxkVB.record", "ld", "virtual"},
  };
  for (const Case& c : cases) {
    // Two kinds share each record name, so the old file must go, or a run that wrote nothing would
    // be judged by the record of the run before.
    fs::remove(root_ / "work" / c.record);
    ASSERT_TRUE(run(c.kind)) << static_cast<int>(c.kind);
    const std::string bytes = read_bytes(root_ / "work" / c.record);
    // Three numbers of 4 bytes and eight texts of 256 make 12 + 2048 = 2060.
    ASSERT_EQ(bytes.size(), 2060u);
    // The status window's number is not known beforehand, so it is taken from the record and
    // checked to be nonzero. The full comparison then demands the same number again at offset 8.
    std::uint32_t status = 0, list = 0;
    std::memcpy(&status, bytes.data(), 4);
    std::memcpy(&list, bytes.data() + 4, 4);
    EXPECT_NE(status, 0u);
    EXPECT_EQ(list, host_.list_->id());
    EXPECT_EQ(bytes, expected_record(status, list, {shared, c.options, library, c.device, base, "", "", tail}))
        << static_cast<int>(c.kind);
  }
  // Hand-offs: the independent compile keeps "w" though no ".si" exists; the simulations
  // have "d".
  EXPECT_EQ(host_.handed, QStringList({"Wavoria " + QString::fromStdString(base) + ".SI",
                                       "Wavoria " + QString::fromStdString(base) + ".SI",
                                       "Wavoria " + QString::fromStdString(base) + ".SI"}));
}

// The host hooks in place before a run are in place again after it.
TEST_F(Runs, HostHooksComeBackAfterTheRun) {
  use_fake_kernel();
  int pumped = 0;
  platform::HostHooks before;
  before.pump = [&pumped] { ++pumped; };
  platform::set_host_hooks(std::move(before));
  ASSERT_TRUE(run(gui::RunKind::IndepCompile));
  platform::pump_messages();
  // Exactly one call: the run must not have used the outer pump, and the pump must be back in
  // place for the call above.
  EXPECT_EQ(pumped, 1);
  // The hooks are global and the lambda refers to a local variable, so they are cleared before the
  // test ends.
  platform::set_host_hooks({});
}

TEST_F(Runs, StatusWindowCountsAndTheNextRunStartsAtZero) {
  use_fake_kernel();
  ASSERT_TRUE(run(gui::RunKind::IndepSimulate, "Runs.StatusWindow"));
  EXPECT_EQ(status_, QStringList({"Errors encountered", "Total Time: 0 secs", "3", "1"}));
  EXPECT_TRUE(ok_enabled_);
  ASSERT_TRUE(run(gui::RunKind::IndepSimulate));
  // Both runs use the same kernel and the same CompileRuns, so a counter carried over would show
  // 6.
  EXPECT_EQ(status_[2], "3");  // counted from 0 again
  EXPECT_EQ(host_.widget_.count(), 2);
  EXPECT_TRUE(host_.explained.isEmpty());  // the kernel's selection explains nothing
  EXPECT_TRUE(host_.dialogs_.log().isEmpty());
}

TEST_F(Runs, MissingInputsStopBeforeAnythingLoads) {
  use_fake_kernel();
  // Both inputs are missing, yet one message is expected: the library is checked first and its
  // absence ends the run before the design is looked at.
  host_.state_.settings.library_name.clear();
  host_.state_.design_base.clear();
  EXPECT_FALSE(run(gui::RunKind::DepCompile));
  EXPECT_EQ(host_.dialogs_.messages(),
            QStringList({"No library specified.  You must select a library with the Library tab from the "
                         "Options, Compiler menu."}));
}

// Guards the order inside a run: the libraries must load before old outputs are deleted, or a
// failed start would cost the user the last good results.
TEST_F(Runs, LibraryThatDoesNotLoadDeletesNothing) {
  use_fake_kernel();
  fs::remove(root_ / "Shared" / "libdromb.so");
  write_bytes(root_ / "work" / "ctr.jed", "old fuse map");
  // The "w" asks for a hand-off, so the empty hand-off list below shows that the failed run
  // stopped before that as well.
  host_.state_.options.options.compiler = "jw";
  EXPECT_FALSE(run(gui::RunKind::DepCompile));
  EXPECT_EQ(host_.dialogs_.messages(),
            QStringList({QString("Unable to load libdromb.so.  Make sure the file libdromb.so is in the ") +
                         QString::fromStdString(host_.state_.layout.shared_dir) + " directory."}));
  EXPECT_TRUE(fs::exists(root_ / "work" / "ctr.jed"));
  EXPECT_FALSE(fs::exists(root_ / "work" / "DromkVB.record"));
  EXPECT_TRUE(host_.handed.isEmpty());
  EXPECT_FALSE(runs_.running());
}

TEST_F(Runs, CompilationReplacesOutputsSimulationKeepsThem) {
  use_fake_kernel();
  for (const char* name : {"ctr.jed", "ctr.lst", "ctr.si", "ctr.m", "ctr.vhd", "ctr.bak", "ctr.so"})
    write_bytes(root_ / "work" / name, "x");
  // The simulation goes first because the compilation deletes the very files that the simulation
  // must leave alone.
  ASSERT_TRUE(run(gui::RunKind::DepSimulate));
  EXPECT_TRUE(fs::exists(root_ / "work" / "ctr.jed"));
  ASSERT_TRUE(run(gui::RunKind::DepCompile));
  for (const char* gone : {"ctr.jed", "ctr.lst", "ctr.so"})
    EXPECT_FALSE(fs::exists(root_ / "work" / gone)) << gone;
  // The design, the simulation input and the other files beside it are not outputs of this compile
  // and must survive it.
  for (const char* kept : {"ctr.pld", "ctr.si", "ctr.m", "ctr.vhd", "ctr.bak"})
    EXPECT_TRUE(fs::exists(root_ / "work" / kept)) << kept;
}

// Lines of a text without those that carry a date or a time, nor the transmission
// checksums, which count the date line of the JEDEC file (the fuse checksum stays).
std::string without_dates(std::string text) {
  // In a JEDEC file the transmission checksum follows the ETX character, so the text is cut right
  // after it. A text without ETX is kept whole.
  const std::size_t etx = text.find('\x03');
  if (etx != std::string::npos) text.resize(etx + 1);
  // Matches years from 1900 to 2099, clock times and English month abbreviations as whole words.
  // It is static so that it is built once for the several files compared.
  static const test_support::TextPattern date(
      R"(\b(19|20)\d\d\b|\d\d:\d\d:\d\d|(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\b)");
  std::string out, line;
  for (char c : text) {
    line += c;
    if (c != '\n') continue;
    // A matching line is dropped whole with its newline, so a difference elsewhere on that line
    // goes unnoticed.
    if (!date.search(line) && line.find("Transmit Checksum") == std::string::npos) out += line;
    line.clear();
  }
  // Text after the last newline is kept untested.
  return out + line;
}

// The command goes through the shell, which is what makes "cd", "&&" and the redirections work.
// Zero means success.
int run_console(const std::string& command) { return std::system(command.c_str()); }

// The same design is built twice, once through CompileRuns and once by the console programs, and
// the outputs must agree apart from dates. The letters set here are repeated in the console
// commands below, so change both together.
TEST_F(Runs, CounterCompiledAndSimulatedAsTheConsoleProgramsDo) {
  const std::string shared = DROM_SHARED;
  host_.state_.layout.shared_dir = shared;
  host_.state_.settings.library_name = shared + "drom.dl";
  host_.state_.device_name = "p22v10";
  host_.state_.options.options.compiler = "jalf";
  host_.state_.options.options.simulator = "l";
  const fs::path ide = root_ / "work";
  const fs::path console = root_ / "console";
  fs::create_directories(console);
  // Separate directories keep the two builds, whose outputs have the same names, from overwriting
  // each other.
  for (const fs::path& dir : {ide, console})
    for (const char* name : {"counter.pld", "counter.si"})
      fs::copy_file(fs::path(DROM_SOURCE_DIR) / "examples" / name, dir / name,
                    fs::copy_options::overwrite_existing);
  host_.state_.design_base = (ide / "counter").string();

  ASSERT_TRUE(run(gui::RunKind::DepCompile, "Runs.CounterCompiled"));
  // The total time varies from run to run, so that text is compared with itself and only the other
  // three are really tested.
  EXPECT_EQ(status_, QStringList({"Compilation successful!", status_[1], "0", "0"}));
  ASSERT_EQ(0, run_console("cd '" + console.string() + "' && LIBDROM='" + shared + "drom.dl' '" + shared +
                           "drom' -jalf p22v10 counter.pld > console.out 2>&1"));
  for (const char* name : {"counter.jed", "counter.lst", "counter.abs"}) {
    ASSERT_TRUE(fs::exists(ide / name)) << name;
    EXPECT_EQ(without_dates(read_bytes(ide / name)), without_dates(read_bytes(console / name))) << name;
  }
  EXPECT_GT(host_.widget_.count(), 0);
  // An extra check of the fuse file by an outside tool, skipped on machines that do not have it.
  if (run_console("command -v jedutil > /dev/null") == 0) {
    EXPECT_EQ(
        0, run_console("jedutil -view '" + (ide / "counter.jed").string() + "' PAL22V10 > /dev/null 2>&1"));
  }

  // Simulation follows compilation in both directories, so each simulator starts from the files
  // its own compile left.
  ASSERT_TRUE(run(gui::RunKind::DepSimulate));
  EXPECT_EQ(status_[0], "Simulation successful!");
  ASSERT_EQ(0, run_console("cd '" + console.string() + "' && LIBDROM='" + shared + "drom.dl' '" + shared +
                           "tvax' -l counter >> console.out 2>&1"));
  for (const char* name : {"counter.so", "counter.wo"}) {
    ASSERT_TRUE(fs::exists(ide / name)) << name;
    EXPECT_EQ(without_dates(read_bytes(ide / name)), without_dates(read_bytes(console / name))) << name;
  }
}

// A QZV7100 design: the fitter, a program of its own, writes its summary lines into the
// message list, as it does on the console.
TEST_F(Runs, FitterLinesReachTheMessageList) {
  use_built_kernels("qzv7100", "j");
  const fs::path ide = root_ / "work";
  write_bytes(ide / "pins.pld",
              "NAME pins; PARTNO P1; REVISION A; DATE today; DESIGNER Tester; COMPANY Drom; ASSEMBLY Board;\n"
              "LOCATION here;\nPIN 2 = a; PIN 4 = b; PIN 5 = c; PIN 12 = y;\ny = a & b # c;\n");
  host_.state_.design_base = (ide / "pins").string();
  ASSERT_TRUE(run(gui::RunKind::DepCompile, "Runs.FitterLines"));
  QStringList lines;
  for (int i = 0; i < host_.widget_.count(); ++i) lines << host_.widget_.item(i)->text();
  // Prints the whole message list with any failure below, which otherwise would show only an
  // index.
  SCOPED_TRACE(lines.join("\n").toStdString());
  EXPECT_EQ(status_[0], "Compilation successful!");
  // This search needs the pattern to match a whole line, hence the trailing ".*".
  const qsizetype first = lines.indexOf(QRegularExpression("Quarn QZV7100 Fitter .*"));
  ASSERT_GE(first, 0);
  // At least two lines must follow the title: with the title at index 3 the list needs six lines
  // or more.
  EXPECT_GT(lines.size(), first + 2);  // the fitter's summary follows its title
}

// A broken design compiled by the real compiler: the status window's error counter equals
// the numbered error lines in the message list (source lines and their markers are not
// counted), and each of those lines names its code for the explanation.
TEST_F(Runs, BrokenDesignCountsItsNumberedErrorLines) {
  use_built_kernels("p22v10", "j");
  const fs::path ide = root_ / "work";
  // Holds two mistakes: no ';' after the last PIN item, and no operand after '#'.
  write_bytes(ide / "broken.pld",
              "NAME broken; PARTNO X; REVISION 1; DATE d; DESIGNER t; COMPANY c; ASSEMBLY a; LOCATION l;\n"
              "PIN 1 = clk; PIN [2..3] = [a,b]; PIN 23 = q; PIN 22 = y\n"
              "q.d = a & b;\n"
              "y = b # ;\n");
  host_.state_.design_base = (ide / "broken").string();

  ASSERT_TRUE(run(gui::RunKind::DepCompile, "Runs.BrokenDesign"));
  EXPECT_EQ(status_[0], "Errors encountered");
  // Four digits and "da" in brackets mark a numbered error; source lines and markers lack this and
  // stay uncounted.
  const test_support::TextPattern numbered(R"(\[\d{4}da\] .*)");
  int numbered_lines = 0;
  QStringList lines;
  for (int i = 0; i < host_.widget_.count(); ++i) {
    const std::string line = host_.widget_.item(i)->text().toStdString();
    lines << QString::fromStdString(line);
    if (numbered.search(line)) ++numbered_lines;
  }
  // The fixed count comes first: if no line matched and the counter stood at 0, the comparison
  // after it would pass without proving anything.
  EXPECT_EQ(numbered_lines, 2) << lines.join("\n").toStdString();
  EXPECT_EQ(status_[2], QString::number(numbered_lines)) << lines.join("\n").toStdString();
  // A compile with errors must leave no fuse file that could be taken for a good one.
  EXPECT_FALSE(fs::exists(ide / "broken.jed"));
}

}  // namespace compile_runs_test
}  // namespace drom::ide
