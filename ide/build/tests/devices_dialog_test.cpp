#include "ide/build/devices_dialog.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ide/build/device_info.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::ide {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
  dialog.packages().setCurrentRow(row_of(dialog.packages(), "24-pin DIP (300 mil)"));
  EXPECT_EQ(dialog.devices().currentItem()->text(), "AL22V10-15");
  EXPECT_EQ(dialog.mnemonic().text(), "p22v10");
  // The information page of one device, as the golden text has it.
  const std::string golden = read_file(DROM_SOURCE_DIR "/ide/build/tests/fixtures/al22v10_info.txt");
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

TEST(DeviceSelection, MissingCatalogueSaysSoAndKeepsTheChoice) {
  platform::qt::AnsweringDialogs dialogs;
  std::string device = "g16v8";
  DevicesDialog dialog(device, "/nowhere/", dialogs);
  ASSERT_EQ(dialogs.log().size(), 1);
  EXPECT_TRUE(dialogs.log()[0].startsWith("message Data Access Error"));
  EXPECT_EQ(dialog.manufacturers().count(), 0);
  EXPECT_FALSE(dialog.in_file().isChecked());
  dialog.ok();
  EXPECT_EQ(device, "g16v8");
}

}  // namespace
}  // namespace drom::ide
