// The partitioning windows: the parameters dialog over the option string and
// "TEMP.DEV" with the device boxes named from drom.dl, the partitioning window running a
// fake of the outside libraries (copied as cstest.so, cslist.so and cspld.so into a
// scratch partitioning directory), and the viewer of a "cslib.db" fixture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ide/build/chipsplit_window.hpp"
#include "ide/build/device_choice.hpp"
#include "ide/build/partition_library_dialog.hpp"
#include "ide/build/partition_params_dialog.hpp"
#include "ide/build/tests/partition_fixture.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::ide {
namespace partition_windows_test {

using platform::qt::AnsweringDialogs;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, just as an empty file does. Binary mode
// keeps CR LF pairs as they stand, which the comparisons below rely on.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A scratch installation's program directory and a design beside it.
class Partitioning : public ::testing::Test {
 protected:
  // The tree is removed first because a run that ended before TearDown leaves one behind. The path
  // of Chipspl/ is set but the directory is not made: a test that needs it makes it, and the first
  // test checks that the parameters dialog does.
  void SetUp() override {
    root_ = fs::path(platform::qt::testing::scratch_root()) / "partitioning";
    fs::remove_all(root_);
    fs::create_directories(root_ / "dromstudio");
    fs::create_directories(root_ / "work");
    // The slash at the end is needed, since file and directory names are joined to these strings
    // by plain concatenation.
    program_dir_ = (root_ / "dromstudio").string() + "/";
    chipspl_ = program_dir_ + "Chipspl/";
    design_ = (root_ / "work" / "split").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  // The fake under the three names, and the design's documentation file.
  void install_fake() {
    fs::create_directories(chipspl_);
    // copy_file throws when the target exists, so this can run once per test.
    for (const char* name : {"cstest.so", "cslist.so", "cspld.so"})
      fs::copy_file(DROM_FAKE_PARTITIONER, chipspl_ + name);
    // The unnamed stream is closed at the end of the statement, so the text is on disk before a
    // window looks for it.
    std::ofstream(design_ + ".doc") << "documentation\n";
  }
  std::string calls() const { return read_bytes(chipspl_ + "calls.log"); }

  fs::path root_;
  std::string program_dir_, chipspl_, design_;
  // Shared by all windows of one test, so messages add up until clear_log.
  AnsweringDialogs dialogs_;
  int help_calls_ = 0;
};

// The library is read on the first call, and later calls return the same vector.
const std::vector<std::string>& library_names() {
  static const std::vector<std::string> names = partition_device_names(DROM_SHARED_DIR "/drom.dl");
  return names;
}

TEST_F(Partitioning, ParametersOpenWithTheDefaultAndWriteItBack) {
  std::string options;
  std::string dir = "somewhere else";
  {
    // The dialog works on the caller's two strings: the empty options become the default, and the
    // other directory is replaced by Chipspl/ under the program directory.
    PartitionParamsDialog dialog(options, dir, program_dir_, library_names(), dialogs_, {});
    EXPECT_EQ(options, kDefaultPartitionOptions);  // stored at once, even when cancelled
    EXPECT_EQ(dir, chipspl_);
    EXPECT_EQ(dialog.windowTitle(), "ChipSplit Fitting Parameters");
    EXPECT_TRUE(dialog.option("optBest")->isChecked());
    EXPECT_EQ(dialog.text("txtChips")->text(), "5");
    EXPECT_EQ(dialog.text("txtTime")->text(), "55");
    dialog.reject();
  }
  EXPECT_EQ(options, kDefaultPartitionOptions);
  {
    PartitionParamsDialog dialog(options, dir, program_dir_, library_names(), dialogs_, {});
    dialog.ok();
  }
  EXPECT_EQ(options, "a1sm005l025u100t00:00:55roc2p3N1");
  // No box checked: an empty device choice file, in the directory OK made.
  EXPECT_EQ(read_bytes(chipspl_ + "TEMP.DEV"), "");
  EXPECT_TRUE(dialogs_.log().isEmpty());
}

TEST_F(Partitioning, ApplyOnOnePageKeepsTheOthers) {
  std::string options = kDefaultPartitionOptions;
  std::string dir;
  PartitionParamsDialog dialog(options, dir, program_dir_, library_names(), dialogs_,
                               [this] { ++help_calls_; });
  dialog.show();
  dialog.tabs().setCurrentIndex(1);
  dialog.box("chkReport")->setChecked(false);
  dialog.box("chkSolution")->setChecked(true);
  dialog.text("txtChips")->setText("7");  // not on view: Apply leaves it
  // With page 1 in front, the two check boxes turn "roc" into "doc", while "m005" stays although
  // the chips box already says 7.
  dialog.apply();
  EXPECT_EQ(options, "a1sm005l025u100t00:00:55doc2p3N1");
  dialog.tabs().setCurrentIndex(0);
  dialog.option("optFirst")->setChecked(true);
  // The 7 typed earlier was kept in its box, so applying page 0 now writes it as "m007" together
  // with the "a2" of the option button.
  dialog.apply();
  EXPECT_EQ(options, "a2sm007l025u100t00:00:55doc2p3N1");
  // The arrows: cost up swaps with power; chips stops at 10; utilization steps by 5.
  dialog.arrow("UpDownCost", true);  // cost 2 -> 3, power 3 -> 2
  EXPECT_EQ(dialog.text("txtCost")->text(), "3");
  EXPECT_EQ(dialog.text("txtPower")->text(), "2");
  dialog.text("txtChips")->setText("10");
  dialog.arrow("UpDownChips", true);
  EXPECT_EQ(dialog.text("txtChips")->text(), "10");
  dialog.arrow("UpDownProduct", false);
  EXPECT_EQ(dialog.text("txtUtilization")->text(), "95");
  dialog.tabs().setCurrentIndex(2);
  // Page 2 carries cost and power, so "c2p3" becomes "c3p2". The boxes for chips and utilization
  // hold 10 and 95 by now, but "m007" and "u100" stay until OK.
  dialog.apply();
  EXPECT_EQ(options, "a2sm007l025u100t00:00:55doc3p2N1");
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // sendEvent delivers the key straight to the box and returns after it is handled, so the count
  // can be checked at once and the event may live on the stack.
  QApplication::sendEvent(dialog.text("txtCost"), &f1);
  EXPECT_EQ(help_calls_, 1);
  platform::qt::testing::save_screenshot(dialog);
  // OK takes in the pages that are not in front too: "m007" becomes "m010" and "u100" becomes
  // "u095".
  dialog.ok();
  EXPECT_EQ(options, "a2sm010l025u095t00:00:55doc3p2N1");
}

TEST_F(Partitioning, DeviceBoxesCarryTheLibraryNames) {
  const std::vector<std::string>& names = library_names();
  // Stops the test here, because names 0 to 2 are indexed below.
  ASSERT_GE(names.size(), 3u);
  fs::create_directories(chipspl_);
  // Four lines for four cases: a name ended by CR LF, an unknown name, a name ended by LF alone,
  // and a name with one letter too many. Boxes 2 and 0 must be checked, and box 1 must not, as a
  // line has to match the whole name.
  std::ofstream(chipspl_ + "TEMP.DEV", std::ios::binary) << names[2] << "\r\n"
                                                         << "no such device\r\n"
                                                         << names[0] << "\n"
                                                         << names[1] + "x"
                                                         << "\r\n";
  std::string options;
  std::string dir;
  PartitionParamsDialog dialog(options, dir, program_dir_, names, dialogs_, {});
  dialog.show();
  // isVisible is false for a box on a page that is not in front, so the device page is chosen
  // before the loop.
  dialog.tabs().setCurrentIndex(3);
  for (int i = 0; i < kDeviceBoxes; ++i) {
    const bool named = static_cast<std::size_t>(i) < names.size();
    EXPECT_EQ(dialog.device(i)->isVisible(), named) << i;
    if (named) {
      EXPECT_EQ(dialog.device(i)->text().toStdString(), names[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(dialog.device(i)->isChecked(), i == 0 || i == 2) << i;
  }
  platform::qt::testing::save_screenshot(dialog);
  dialog.device(1)->setChecked(true);
  dialog.device(0)->setChecked(false);
  dialog.ok();
  // The file is written anew in box order with CR LF ends; the unknown lines are gone.
  EXPECT_EQ(read_bytes(chipspl_ + "TEMP.DEV"), names[1] + "\r\n" + names[2] + "\r\n");
}

TEST_F(Partitioning, FindingSolutionsListsAndFitsTheFirst) {
  install_fake();
  ChipsplitWindow window("a1sm005", design_, chipspl_, dialogs_, {});
  window.show();
  EXPECT_EQ(window.windowTitle(), "Chipsplit");
  EXPECT_FALSE(window.fit_button().isEnabled());
  window.find_solutions();
  EXPECT_EQ(window.solution_count(), 2);
  EXPECT_TRUE(window.fit_button().isEnabled());
  // The entry is 28 characters, 50 blanks and then "tail" at offset 78. The list shows it whole,
  // but the fit passes it on without the tail and without the blanks at either end.
  const std::string entry0 = "  10   20   1   g22v10 g16v8" + std::string(50, ' ') + "tail";
  ASSERT_EQ(window.solutions().count(), 2);
  EXPECT_EQ(window.solutions().item(0)->text().toStdString(), entry0);
  const std::string first60 = "10   20   1   g22v10 g16v8";
  // No entry was chosen yet: the search itself has already fitted the first one.
  EXPECT_EQ(read_bytes(chipspl_ + "solution.slf"), first60 + "\r\n");
  // The log: its first line stays empty; empty texts and status messages are dropped.
  EXPECT_EQ(window.log().toStdString(),
            "\r\nSearching " + design_ + "\r\n2 solutions\r\nListed\r\nFitting " + first60);
  EXPECT_EQ(calls(), "cstest|a1sm005|" + design_ + "|" + chipspl_ + "TEMP.DEV\n" +      //
                         "cslist|a1sm005|" + design_ + "|" + chipspl_ + "TEMP.DEV\n" +  //
                         "cspld|-rjof|" + design_ + "|" + chipspl_ + "solution.slf\n");
  // The record as the search got it: 1032 bytes, the window ids, each text ended by a
  // NUL and blanks.
  const std::string record = read_bytes(chipspl_ + "cstest.record");
  // The offsets below fit 8 + 4 * 256 = 1032: byte 263 is the last of the first 256 after the ids,
  // and 776 = 8 + 3 * 256 begins the fourth block.
  ASSERT_EQ(record.size(), 1032u);
  // The length 9 is given because the literal holds a NUL, at which the string would otherwise
  // end.
  EXPECT_EQ(record.substr(8, 9), std::string("a1sm005\0 ", 9));
  EXPECT_EQ(record[263], ' ');
  EXPECT_EQ(record.substr(776, chipspl_.size()), chipspl_);
  EXPECT_NE(record.substr(0, 4), std::string(4, '\0'));

  // Another entry, then a second search, which passes what the fit left in the record.
  window.choose(1);
  // The second choice replaces the file's line and does not add to it.
  EXPECT_EQ(read_bytes(chipspl_ + "solution.slf"), "11   19   2   g22v10 g16v8\r\n");
  // Without this the first line of the log would still be that of the first search.
  fs::remove(chipspl_ + "calls.log");
  window.find_solutions();
  EXPECT_EQ(calls().substr(0, calls().find('\n')),
            "cstest|-rjof|" + design_ + "|" + chipspl_ + "solution.slf");
  platform::qt::testing::save_screenshot(window);
  EXPECT_TRUE(dialogs_.log().isEmpty());
}

TEST_F(Partitioning, NoSolutionsAndMissingFiles) {
  install_fake();
  {
    // The count the fake reports; the test above, without this file, gets two. With 0 the listing
    // and the fit are both skipped.
    std::ofstream(chipspl_ + "solutions.txt") << "0";
    ChipsplitWindow window("", design_, chipspl_, dialogs_, {});
    window.find_solutions();
    EXPECT_FALSE(window.fit_button().isEnabled());
    EXPECT_EQ(window.solutions().count(), 0);
    EXPECT_EQ(calls().find("cslist"), std::string::npos);
    EXPECT_FALSE(fs::exists(chipspl_ + "solution.slf"));
  }
  {
    // Solutions reported, none listed: Fit is enabled, selecting nothing fits nothing.
    std::ofstream(chipspl_ + "solutions.txt") << "3";
    fs::remove(chipspl_ + "cslist.so");
    ChipsplitWindow window("", design_, chipspl_, dialogs_, {});
    window.find_solutions();
    // Fit depends on the reported count of 3 and not on the list, which stays empty.
    EXPECT_TRUE(window.fit_button().isEnabled());
    window.fit_selection();
    // The log still holds the run of the block above, so this covers both runs.
    EXPECT_EQ(calls().find("cspld"), std::string::npos);
    EXPECT_EQ(dialogs_.messages(),
              QStringList{QString::fromStdString("Unable to load " + chipspl_ +
                                                 "cslist.so Make sure the file cslist.so is in the " +
                                                 chipspl_ + " directory.")});
  }
  dialogs_.clear_log();
  {
    fs::remove(chipspl_ + "cstest.so");
    ChipsplitWindow window("", design_, chipspl_, dialogs_, {});
    window.find_solutions();
    // solutions.txt still says 3, but the search could not run. cslist.so is missing as well, yet
    // one message is expected, as nothing is listed after a failed search.
    EXPECT_EQ(window.solution_count(), 0);
    // The wording is compared exactly, and it differs from the cslist.so message in the full stop
    // and the two blanks after the file name.
    EXPECT_EQ(dialogs_.messages(),
              QStringList{QString::fromStdString("Unable to load " + chipspl_ +
                                                 "cstest.so.  Make sure the file cstest.so is in the " +
                                                 chipspl_ + " directory.")});
  }
  dialogs_.clear_log();
  {
    // Without the documentation file the window reports it and closes.
    fs::remove(design_ + ".doc");
    ChipsplitWindow window("", design_, chipspl_, dialogs_, {});
    window.show();
    // cstest.so is still missing here, so the single message shows that the documentation file is
    // checked before the library is loaded.
    window.find_solutions();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(
        dialogs_.messages(),
        QStringList{"No documentation file was found. Recompile the design file and specify that expanded "
                    "product terms file(doc) be created "});
  }
}

TEST_F(Partitioning, LibraryViewerListsTheFixture) {
  fs::create_directories(chipspl_);
  // The records lie in reverse: the directory ends at 4 + 24 * 3 = 76, so g16v8 has its record at
  // 140, p22v10 at 108 and qzv7100 at 76. The viewer has to follow the offsets to pair names and
  // values.
  std::ofstream(chipspl_ + "cslib.db", std::ios::binary) << testing::partition_library_bytes(
      {{"g16v8", 1, 4, 12}, {"p22v10", 2, 300, 5}, {"qzv7100", 3, 9, 64}});
  const std::string before = read_bytes(chipspl_ + "cslib.db");
  PartitionLibraryDialog dialog(chipspl_);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Chipsplit Database Editor");
  ASSERT_EQ(dialog.list().count(), 3);
  // The name is padded to 20 columns, then come the third value and the second; the first is not
  // shown.
  EXPECT_EQ(dialog.list().item(0)->text(), "g16v8               12   4");
  // 300 does not fit in one byte, and filler bytes follow it in the record, so a read of any width
  // but 16 bits would give another number.
  EXPECT_EQ(dialog.list().item(1)->text(), "p22v10              5   300");
  EXPECT_EQ(dialog.list().item(2)->text(), "qzv7100             64   9");
  EXPECT_FALSE(dialog.findChild<QPushButton*>("Update")->isEnabled());
  platform::qt::testing::save_screenshot(dialog);
  dialog.findChild<QPushButton*>("Done")->click();
  EXPECT_EQ(read_bytes(chipspl_ + "cslib.db"), before);  // never written

  PartitionLibraryDialog missing(program_dir_ + "nowhere/");
  // A library that cannot be found gives an empty list, and the dialog can still be built.
  EXPECT_EQ(missing.list().count(), 0);
}

}  // namespace partition_windows_test
}  // namespace drom::ide
