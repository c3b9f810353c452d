// The .si text editor: how files load, Save through a temporary file (a failed save keeps
// the old file and the changed text), the reload of a waveform window showing the file
// (asked when that window has edits of its own), Open asking before it drops changes,
// and a temporary copy that never asks.
#include <QAction>
#include <QPlainTextEdit>
#include <QPrinter>

#include "platform/process.hpp"
#include "tests/support/checkers.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/non_regular_files.hpp"
#include "waveform/frame/tests/frame_fixture.hpp"

namespace drom::wavoria {
namespace editor_test {

using platform::qt::Answer;

class WavoriaEditor : public testing::FrameTest {
 protected:
  // View, Source of the waveform window; one vector line added to the text and saved.
  static void save_from_source(FrameWindow& f, waveview::DocumentWindow& window) {
    window.action("mnuViewSource")->trigger();
    testing::settle();
    ASSERT_EQ(f.Editors().size(), 1U);
    EditorWindow& e = *f.Editors()[0];
    e.text().setPlainText(e.text().toPlainText() + "1 0 L\n");
    ASSERT_TRUE(e.FileSave());
    testing::settle();
    ASSERT_EQ(f.Editors().size(), 0U);
  }
};

TEST(WavoriaEditorText, Lines) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"one line without an end", "ORDER: A;", "ORDER: A;\n"},
      {"CR LF", "a\r\nb\r\n", "a\nb\n"},
      {"LF", "a\nb\n", "a\nb\n"},
      {"lone CR", "a\rb", "a\nb\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EditorText(c.bytes).toStdString(), c.text);
  }
}

TEST_F(WavoriaEditor, SaveReloadsTheWaveformWindowAndCloses) {
  const fs::path a = design("a");
  FrameWindow& f = open_frame();
  f.OpenFile(a.string());
  f.LoadEditor(a.string(), false);
  ASSERT_EQ(f.Editors().size(), 1U);
  EditorWindow& e = *f.Editors()[0];
  platform::qt::testing::save_screenshot(f, "WavoriaEditor.Open");
  QString text = e.text().toPlainText();
  text.replace("1 1 H", "1 1 H\n1 0 L");
  e.text().setPlainText(text);
  EXPECT_TRUE(e.dirty());
  ASSERT_TRUE(e.FileSave());
  testing::settle();
  EXPECT_EQ(testing::read_file(a), text.toStdString());
  EXPECT_EQ(f.Editors().size(), 0U);  // closed after the reload
  ASSERT_EQ(f.Documents().size(), 1U);
  EXPECT_EQ(f.Documents()[0]->document().nVectors, 4);
  EXPECT_TRUE(dialogs_.log().isEmpty()) << dialogs_.log().join("\n").toStdString();
}

// Saving from View, Source reloads the waveform window in place: it keeps its size, and
// a maximized window stays maximized after the editor closes.
TEST_F(WavoriaEditor, SaveFromSourceKeepsTheWaveformWindowsGeometry) {
  enum class Opened { Normal, Maximized, CommandLine };  // the command line opens it maximized
  for (const Opened opened : {Opened::Normal, Opened::Maximized, Opened::CommandLine}) {
    SCOPED_TRACE(static_cast<int>(opened));
    const fs::path a = design("a");
    FrameWindow& f = opened == Opened::CommandLine ? open_frame({a.string()}) : open_frame();
    f.resize(900, 700);
    if (opened != Opened::CommandLine) f.OpenFile(a.string());
    testing::settle();
    QMdiArea& mdi = *f.findChild<QMdiArea*>("mdiArea");
    QMdiSubWindow* sub = mdi.activeSubWindow();
    ASSERT_NE(sub, nullptr);
    if (opened == Opened::Maximized) sub->showMaximized();
    testing::settle();
    const bool maximized = opened != Opened::Normal;
    ASSERT_EQ(sub->isMaximized(), maximized);
    const QRect before = sub->geometry();
    save_from_source(f, *f.Documents()[0]);
    if (HasFatalFailure()) return;
    ASSERT_EQ(f.Documents().size(), 1U);
    EXPECT_EQ(f.Documents()[0]->document().nVectors, 4);
    EXPECT_EQ(mdi.activeSubWindow(), sub);
    EXPECT_EQ(sub->isMaximized(), maximized);
    EXPECT_EQ(sub->geometry(), before);
    platform::qt::testing::save_screenshot(
        f, "WavoriaEditor.SourceSaved" + std::to_string(static_cast<int>(opened)));
    // Restored, the window is more than a title bar.
    sub->showNormal();
    testing::settle();
    EXPECT_GT(sub->height(), 200);
    EXPECT_GT(sub->width(), 300);
    frame_.reset();
  }
}

// With several waveform windows open, saving from View, Source brings back the window the
// source came from, not the one opened first or last.
TEST_F(WavoriaEditor, SaveFromSourceComesBackToItsWaveformWindow) {
  FrameWindow& f = open_frame();
  f.resize(900, 700);
  for (const char* name : {"a", "b", "c"}) f.OpenFile(design(name).string());
  QMdiArea& mdi = f.mdi();
  // The middle one: neither the first nor the last opened.
  waveview::DocumentWindow* source = f.Documents()[1];
  ASSERT_EQ(source->windowTitle().toStdString(), (work_ / "b.si").string());
  for (QMdiSubWindow* sub : mdi.subWindowList())
    if (sub->widget() == source) mdi.setActiveSubWindow(sub);
  testing::settle();
  ASSERT_EQ(f.ActiveDocument(), source);
  save_from_source(f, *source);
  if (HasFatalFailure()) return;
  EXPECT_EQ(f.ActiveDocument(), source);
  EXPECT_EQ(f.active_menu_bar(), source->menu_bar());
  EXPECT_EQ(source->document().nVectors, 4);
  platform::qt::testing::save_screenshot(f);
}

TEST_F(WavoriaEditor, ReloadOverUnsavedEditsIsAsked) {
  const fs::path a = design("a");
  FrameWindow& f = open_frame();
  f.OpenFile(a.string());
  f.Documents()[0]->document().bModified = true;
  f.Documents()[0]->document().nVectors = 3;
  f.LoadEditor(a.string(), false);
  EditorWindow& e = *f.Editors()[0];
  e.text().setPlainText(e.text().toPlainText() + "0 0 L\n");
  dialogs_.answer(Answer::No);
  ASSERT_TRUE(e.FileSave());
  ASSERT_EQ(dialogs_.log().size(), 1);
  EXPECT_TRUE(dialogs_.log()[0].contains("has changes that are not saved"));
  EXPECT_EQ(f.Documents()[0]->document().nVectors, 3);  // not reloaded
  EXPECT_TRUE(f.Documents()[0]->document().bModified);
}

TEST_F(WavoriaEditor, FailedSaveKeepsOldFileAndChangedText) {
  const fs::path dir = work_ / "gone";
  fs::create_directories(dir);
  const fs::path file = dir / "x.si";
  testing::write_file(file, "old\n");
  FrameWindow& f = open_frame();
  f.LoadEditor(file.string(), false);
  EditorWindow& e = *f.Editors()[0];
  e.text().setPlainText("new\n");
  // The file's directory is moved away and a plain file takes its name: no file can be
  // written there, whoever runs the test.
  fs::rename(dir, work_ / "kept");
  testing::write_file(dir, "");
  EXPECT_FALSE(e.FileSave());
  EXPECT_EQ(testing::read_file(work_ / "kept" / "x.si"), "old\n");
  EXPECT_TRUE(e.dirty());
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.messages()[0].startsWith("Unable to save " + QString::fromStdString(file.string())));
  // Closing still asks; Cancel keeps the window.
  dialogs_.answer(Answer::Cancel);
  EXPECT_FALSE(e.close());
  e.text().document()->setModified(false);
  dialogs_.answer(Answer::No);
}

// A file that has become a link to a device node (a pipe where mknod is not allowed) is
// not saved: the message, the node left a node, the text still changed. A link to a regular
// file is saved there and stays a link.
TEST_F(WavoriaEditor, SaveThroughALinkWritesOnlyARegularFile) {
  const fs::path file = work_ / "x.si";
  testing::write_file(file, "old\n");
  FrameWindow& f = open_frame();
  f.LoadEditor(file.string(), false);
  EditorWindow& e = *f.Editors()[0];
  e.text().setPlainText("new\n");
  fs::remove(file);
  bool made = false;
  const auto kind = test_support::make_non_regular_file(work_ / "node", test_support::NonRegularKind::Device, made);
  ASSERT_TRUE(made);
  fs::create_symlink("node", file);
  EXPECT_FALSE(e.FileSave());
  EXPECT_TRUE(test_support::is_non_regular_file(work_ / "node", kind));
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_TRUE(e.dirty());
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.messages()[0].startsWith("Unable to save " + QString::fromStdString(file.string())));
  platform::qt::testing::save_screenshot(e);

  fs::remove(file);
  testing::write_file(work_ / "kept.si", "old\n");
  fs::create_symlink("kept.si", file);
  EXPECT_TRUE(e.FileSave());
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(testing::read_file(work_ / "kept.si"), "new\n");
}

TEST_F(WavoriaEditor, OpenAsksBeforeDroppingChanges) {
  const fs::path a = design("a");
  const fs::path b = design("b");
  FrameWindow& f = open_frame();
  f.LoadEditor(a.string(), false);
  EditorWindow& e = *f.Editors()[0];
  e.text().setPlainText("changed\n");
  dialogs_.answer(Answer::Cancel);
  e.FileOpen();
  EXPECT_EQ(e.text().toPlainText(), "changed\n");
  EXPECT_EQ(dialogs_.log().size(), 1);
  dialogs_.answer(Answer::No);
  dialogs_.answer(std::optional<QString>(QString::fromStdString(b.string())));
  e.FileOpen();
  EXPECT_EQ(e.windowTitle().toStdString(), b.string());
  EXPECT_FALSE(e.dirty());
  EXPECT_EQ(testing::read_file(a).find("changed"), std::string::npos);
}

TEST_F(WavoriaEditor, PrintsTheWholeText) {
  const std::string pdftotext = test_support::checker_path("pdftotext");
  if (pdftotext.empty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  FrameWindow& f = open_frame();
  f.LoadEditor(design("a").string(), false);
  EditorWindow& e = *f.Editors()[0];
  f.Printer().setOutputFormat(QPrinter::PdfFormat);
  f.Printer().setOutputFileName(QString::fromStdString((work_ / "text.pdf").string()));
  e.text().selectAll();  // a selection still prints everything
  dialogs_.answer(true);
  e.FilePrint();
  EXPECT_EQ(f.StatusText(), "");
  const auto run = test_support::run_captured(pdftotext, {(work_ / "text.pdf").string(), "-"}, work_);
  EXPECT_NE(run.out.find("ORDER: A, B, Y;"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 1 H"), std::string::npos);
  // Cancelled: nothing printed.
  fs::remove(work_ / "text.pdf");
  dialogs_.answer(false);
  e.FilePrint();
  EXPECT_FALSE(fs::exists(work_ / "text.pdf"));
}

TEST_F(WavoriaEditor, MissingFileAndTemporaryCopy) {
  FrameWindow& f = open_frame();
  f.LoadEditor((work_ / "none.si").string(), false);
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_EQ(dialogs_.messages()[0].toStdString(), "File: " + (work_ / "none.si").string() + " not found.");
  const fs::path temp = work_ / "~SM1.tmp";
  testing::write_file(temp, "x\n");
  f.LoadEditor(temp.string(), true);
  EditorWindow* e = f.Editors().back();
  EXPECT_FALSE(e->action("mnuFileSave")->isEnabled());
  EXPECT_FALSE(e->action("mnuFileSaveAs")->isEnabled());
  e->text().setPlainText("changed");
  dialogs_.clear_log();
  EXPECT_TRUE(e->close());
  EXPECT_TRUE(dialogs_.log().isEmpty());
}

}  // namespace editor_test
}  // namespace drom::wavoria
