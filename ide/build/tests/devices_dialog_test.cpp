/*
 * Drives DevicesDialog by setting list rows from code and calling ok(), with AnsweringDialogs
 * recording any message. Choices run from manufacturer to package to device, and the current
 * device decides the mnemonic shown. OK writes that mnemonic into the caller's string, unless
 * "Device In File" is checked or there is nothing to choose from. Rows must therefore be set from
 * the outer list inwards, and the box cleared before OK.
 */
#include "ide/build/devices_dialog.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "ide/build/device_info.hpp"
#include "ide/build/tests/library_listing.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::ide {
namespace devices_dialog_test {

// Binary mode keeps the carriage returns, which the golden comparison needs. A file that cannot be
// opened reads as empty.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Needs the exact text, case included; -1 means that no row has it.
int row_of(QListWidget& list, const QString& text) {
  for (int row = 0; row < list.count(); ++row)
    if (list.item(row)->text() == text) return row;
  return -1;
}

TEST(DeviceSelection, OpensOnTheFirstEntriesAndStoresTheMnemonic) {
  platform::qt::AnsweringDialogs dialogs;
  std::string device = "&";
  DevicesDialog dialog(device, DROM_SHARED, dialogs);
  EXPECT_TRUE(dialogs.log().isEmpty());
  EXPECT_EQ(dialog.manufacturers().currentItem()->text(), "Arden Logic");
  EXPECT_EQ(dialog.packages().currentItem()->text(), "16-pin DIP");
  EXPECT_EQ(dialog.devices().currentItem()->text(), "AL32X8-35");
  EXPECT_EQ(dialog.mnemonic().text(), "prom32x8");
  EXPECT_TRUE(dialog.in_file().isChecked());
  // Only the package changes here; the current device and the mnemonic have to follow by
  // themselves.
  dialog.packages().setCurrentRow(row_of(dialog.packages(), "24-pin DIP (300 mil)"));
  EXPECT_EQ(dialog.devices().currentItem()->text(), "AL22V10-15");
  EXPECT_EQ(dialog.mnemonic().text(), "p22v10");
  // The information page of one device, as the golden text has it.
  const std::string golden = read_file(DROM_SOURCE_DIR "/ide/build/tests/fixtures/al22v10_info.txt");
  // The widget separates lines with "\n" and the golden file ends each with "\r\n", so "a\nb" is
  // compared as "a\r\nb\r\n".
  EXPECT_EQ(dialog.info().toPlainText().replace("\n", "\r\n").toStdString() + "\r\n", golden);
  dialog.show();
  platform::qt::testing::save_screenshot(dialog, "DeviceSelection.Dialog");
  dialog.ok();  // "Device In File" still checked
  EXPECT_EQ(device, "&");
  DevicesDialog again(device, DROM_SHARED, dialogs);
  again.packages().setCurrentRow(row_of(again.packages(), "24-pin DIP (300 mil)"));
  again.in_file().setChecked(false);
  again.ok();
  EXPECT_EQ(device, "p22v10");
}

std::set<std::string> shipped_devices() {
  std::set<std::string> names;
  for (const auto& [name, pins] : testing::library_devices(DROM_SHARED)) names.insert(name);
  return names;
}

// Every device of the shipped library can be chosen: some manufacturer and package list
// it, and OK stores its mnemonic. A device added to the library without its catalogue
// entry fails here.
TEST(DeviceSelection, EveryShippedDeviceCanBeChosen) {
  const std::set<std::string> shipped = shipped_devices();
  ASSERT_GE(shipped.size(), 21u);
  ASSERT_TRUE(shipped.count("qzv7100t"));
  platform::qt::AnsweringDialogs dialogs;
  std::string device = "&";
  DevicesDialog dialog(device, DROM_SHARED, dialogs);
  // Where each mnemonic is found: manufacturer, package and device row.
  std::map<std::string, std::array<int, 3>> found;
  // Each inner count is read after the outer row is set, because a new outer choice refills the
  // inner lists.
  for (int m = 0; m < dialog.manufacturers().count(); ++m) {
    dialog.manufacturers().setCurrentRow(m);
    for (int p = 0; p < dialog.packages().count(); ++p) {
      dialog.packages().setCurrentRow(p);
      for (int d = 0; d < dialog.devices().count(); ++d) {
        // Qt signals no change when the row is already current, so for such a row the mnemonic
        // read next dates from the filling of the list.
        dialog.devices().setCurrentRow(d);
        // emplace keeps the first place found for a mnemonic and ignores later ones.
        found.emplace(dialog.mnemonic().text().toStdString(), std::array<int, 3>{m, p, d});
      }
    }
  }
  for (const std::string& name : shipped) {
    SCOPED_TRACE(name);
    const auto at = found.find(name);
    ASSERT_NE(at, found.end()) << "not in the device catalogue";
    std::string chosen = "&";
    // A new dialog for each device starts from "&" again, and the stored rows still fit because
    // the same catalogue fills its lists.
    DevicesDialog choice(chosen, DROM_SHARED, dialogs);
    choice.manufacturers().setCurrentRow(at->second[0]);
    choice.packages().setCurrentRow(at->second[1]);
    choice.devices().setCurrentRow(at->second[2]);
    // "&" opens the dialog with this box checked, and OK would then leave "&" in place.
    choice.in_file().setChecked(false);
    if (name == "qzv7100") {
      choice.show();
      platform::qt::testing::save_screenshot(choice, "DeviceSelection.Qzv7100");
    }
    choice.ok();
    EXPECT_EQ(chosen, name);
  }
  EXPECT_TRUE(dialogs.log().isEmpty());
}

TEST(DeviceSelection, MissingCatalogueSaysSoAndKeepsTheChoice) {
  platform::qt::AnsweringDialogs dialogs;
  std::string device = "g16v8";
  // The message comes from the constructor, before anything is shown, and the dialog remains
  // usable with empty lists.
  DevicesDialog dialog(device, "/nowhere/", dialogs);
  ASSERT_EQ(dialogs.log().size(), 1);
  EXPECT_TRUE(dialogs.log()[0].startsWith("message Data Access Error"));
  EXPECT_EQ(dialog.manufacturers().count(), 0);
  EXPECT_FALSE(dialog.in_file().isChecked());
  // With no device selected, OK must not overwrite the stored name with an empty one.
  dialog.ok();
  EXPECT_EQ(device, "g16v8");
}

}  // namespace devices_dialog_test
}  // namespace drom::ide
