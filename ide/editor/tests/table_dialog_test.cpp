// The truth-table editor's window: its state when it opens, the entry boxes and their
// messages, mouse edits on the grid at positions taken from its own layout, scrolling,
// the clipboard hand-over on OK and Cancel, F1, and Edit, Insert Table in an editor
// window of the IDE, which pastes the statement at the caret.
#include "ide/editor/table_dialog.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <filesystem>

#include "ide/editor/editor_window.hpp"
#include "ide/editor/tests/table_fill.hpp"
#include "ide/shell/main_window.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/registry_key.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::ide {
namespace table_dialog_test {

using platform::qt::AnsweringDialogs;
namespace fs = std::filesystem;

class TableWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::clipboard()->setText("left by another program");
    dialog_ = std::make_unique<TableDialog>(dialogs_, [this] { ++help_calls_; });
    dialog_->show();
  }
  void TearDown() override {
    platform::qt::testing::save_screenshot(*dialog_);
    dialog_.reset();
  }
  // Types into a box and leaves it.
  void enter(const char* box, const QString& text) {
    QLineEdit* edit = dialog_->box(box);
    ASSERT_NE(edit, nullptr) << box;
    edit->setText(text);
    dialog_->box_left(edit);
  }
  void make(const QString& in, const QString& out, const QString& rows) {
    enter("txtInput", "sel");
    enter("txtInWidth", in);
    enter("txtOutput", "y");
    enter("txtOutWidth", out);
    enter("txtRows", rows);
  }
  // The middle of a cell or value column of a row, in twips of the grid.
  double row_y(int row) const { return (row + 0.5) * dialog_->geometry().row_height; }

  AnsweringDialogs dialogs_;
  int help_calls_ = 0;
  std::unique_ptr<TableDialog> dialog_;
};

TEST_F(TableWindow, OpensEmptyWithIncreasingValueFromZero) {
  EXPECT_EQ(dialog_->windowTitle(), "Create Table");
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
  EXPECT_TRUE(dialog_->mode_button(FillMode::Increasing)->isChecked());
  EXPECT_EQ(dialog_->box("txtFrom")->text(), "0");
  EXPECT_TRUE(dialog_->box("txtFrom")->isEnabled());
  EXPECT_EQ(dialog_->findChild<QSpinBox*>("txtFontSize")->value(), 10);
  EXPECT_FALSE(dialog_->horizontal_bar().isEnabled());
  EXPECT_FALSE(dialog_->vertical_bar().isEnabled());
  for (const char* name : {"txtInput", "txtInWidth", "txtOutput", "txtOutWidth", "txtRows"})
    EXPECT_TRUE(dialog_->box(name)->text().isEmpty()) << name;
  // Every mode but the counting ones disables From.
  dialog_->mode_button(FillMode::Zero)->click();
  EXPECT_FALSE(dialog_->box("txtFrom")->isEnabled());
  dialog_->mode_button(FillMode::Decreasing)->click();
  EXPECT_TRUE(dialog_->box("txtFrom")->isEnabled());
  EXPECT_TRUE(dialogs_.log().isEmpty());
}

TEST_F(TableWindow, EntriesShowTheirMessages) {
  enter("txtInWidth", "33");
  EXPECT_EQ(dialog_->box("txtInWidth")->text(), "32");
  enter("txtOutWidth", "wide");
  enter("txtRows", "501");
  EXPECT_EQ(dialogs_.messages(), (QStringList{"The input width is limited to 32 bits.",
                                              "The output variable width must be numeric.",
                                              "The number of rows must be less than 500."}));
  EXPECT_EQ(dialog_->table().input_width(), 0);
  enter("txtInWidth", "32");
  EXPECT_EQ(dialog_->table().input_width(), 32);
}

// Leaving a box checks it; the focus goes back to a refused box without the box it had
// moved to being checked on the way, so two refused boxes do not pass the focus to and fro.
TEST_F(TableWindow, LeavingABoxChecksItOnce) {
  QApplication::setActiveWindow(dialog_.get());
  QLineEdit* width = dialog_->box("txtInWidth");
  QLineEdit* rows = dialog_->box("txtRows");
  rows->setText("x");
  width->setFocus(Qt::OtherFocusReason);
  width->setText("abc");
  rows->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(dialogs_.messages(), QStringList{"The input variable width must be numeric."});
  EXPECT_TRUE(width->hasFocus());
}

TEST_F(TableWindow, RowCountFillsAndClicksEdit) {
  make("4", "20", "5");
  const TruthTable& t = dialog_->table();
  EXPECT_EQ(t.pattern(TableHalf::Inputs, 3), "0011");
  const TableGeometry& g = dialog_->geometry();
  EXPECT_GT(g.cell_width, 0);
  // A bit cell flips; the closing line under the last row and the separator do nothing.
  dialog_->grid_pressed(g.output_cell_x(15) + g.cell_width / 2, row_y(1));
  EXPECT_EQ(t.pattern(TableHalf::Outputs, 1), "00000000000000010000");
  dialog_->grid_pressed(g.input_cell_x(0) + 1, 5 * g.row_height);
  dialog_->grid_pressed(g.output_x, row_y(0));
  dialog_->grid_pressed(g.right_x + 10, row_y(0));
  EXPECT_EQ(t.pattern(TableHalf::Inputs, 4), "0100");
  EXPECT_EQ(t.pattern(TableHalf::Inputs, 0), "0000");
  // Typed values: accepted, too wide, not hexadecimal, cancelled.
  dialogs_.answer(std::optional<QString>(" 1A "));
  dialog_->grid_pressed(10, row_y(2));
  EXPECT_EQ(t.pattern(TableHalf::Inputs, 2), "1010");
  dialogs_.answer(std::optional<QString>("8000"));
  dialog_->grid_pressed(g.output_x + 10, row_y(2));
  EXPECT_EQ(t.pattern(TableHalf::Outputs, 2), "00001000000000000000");
  dialogs_.answer(std::optional<QString>("123456789"));
  dialog_->grid_pressed(10, row_y(2));
  dialogs_.answer(std::optional<QString>("12G"));
  dialog_->grid_pressed(10, row_y(2));
  dialog_->grid_pressed(10, row_y(2));  // cancelled
  EXPECT_EQ(t.pattern(TableHalf::Inputs, 2), "1010");
  EXPECT_EQ(dialogs_.log().filter("input").size(), 5);
  EXPECT_EQ(
      dialogs_.messages(),
      (QStringList{
          "The value must represent a number of 32 bits or less.",
          "The value must be a hexadecimal number composed of the digits 0 - 9 and the letters A - F. "}));
}

TEST_F(TableWindow, ManyRowsScrollTheGrid) {
  make("8", "4", "100");
  QScrollBar& rows = dialog_->vertical_bar();
  EXPECT_TRUE(rows.isEnabled());
  EXPECT_GT(rows.maximum(), 60);
  rows.setValue(10);
  EXPECT_EQ(dialog_->grid().y(),
            -static_cast<int>(std::lround(10 * dialog_->geometry().row_height / kTwipsPerPixel)));
  EXPECT_EQ(dialog_->ruler().y(), 0);
  // A larger font widens the cells.
  const double cell = dialog_->geometry().cell_width;
  dialog_->findChild<QSpinBox*>("txtFontSize")->setValue(14);
  EXPECT_GT(dialog_->geometry().cell_width, cell);
}

TEST_F(TableWindow, OkPutsTheStatementOnTheClipboard) {
  dialog_->ok();  // nothing set yet: the dialog stays
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  EXPECT_TRUE(dialog_->isVisible());
  make("2", "1", "3");
  dialog_->grid_pressed(dialog_->geometry().output_cell_x(0) + 5, row_y(1));
  dialog_->ok();
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(QApplication::clipboard()->text(),
            "TABLE sel => y {\r\n    'b'00 => 'b'0;\r\n    'b'01 => 'b'1;\r\n    'b'10 => 'b'0;}\r\n");
}

TEST_F(TableWindow, CancelEmptiesTheClipboardAndF1OpensHelp) {
  make("2", "1", "3");
  QApplication::clipboard()->setText("copied meanwhile");
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(dialog_->box("txtRows"), &f1);
  EXPECT_EQ(help_calls_, 1);
  dialog_->cancel();
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST(InsertTable, EditorPastesTheStatementAtTheCaret) {
  const std::string root = platform::qt::testing::scratch_root() + "/table_frame";
  fs::remove_all(platform::qt::config_home() + "/Merovant");
  fs::create_directories(root + "/dromstudio");
  fs::create_directories(root + "/Shared");
  IdeState state;
  state.layout = compute_install_layout(root + "/dromstudio/dromstudio");
  check_install_layout(state.layout);
  AnsweringDialogs dialogs;
  {
    MainWindow window(state, dialogs);
    window.load({"DejaVu Sans Mono", "DejaVu Sans"});
    window.show();
    EditorWindow* editor = window.open_document();
    ASSERT_NE(editor, nullptr);
    editor->load_text("NAME x;\nEND\n");
    QTextCursor caret = editor->text_control().textCursor();
    caret.setPosition(8);
    editor->text_control().setTextCursor(caret);
    for (const bool ok : {true, false}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      QTimer::singleShot(0, [ok] {
        auto* dialog = dynamic_cast<TableDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        testing::fill_small_table(*dialog);
        platform::qt::testing::save_screenshot(*dialog, "InsertTable.Dialog");
        ok ? dialog->ok() : dialog->cancel();
      });
      editor->action("mnuInsertTable")->trigger();
    }
    EXPECT_EQ(editor->text(), "NAME x;\nTABLE a => b {\n    'b'0 => 'b'0;\n    'b'1 => 'b'0;}\nEND\n");
    editor->set_dirty(false);
    window.close();
  }
  fs::remove_all(root);
}

}  // namespace table_dialog_test
}  // namespace drom::ide
