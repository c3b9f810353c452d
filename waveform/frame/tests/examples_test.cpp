// The shipped examples: each test program is installed in <root>/Examples/ beside its
// design, opens (after the offered compile) and simulates without a message, and every
// tested result equals its expected value.
#include <QAction>
#include <QPushButton>

#include "platform/gui/status_window.hpp"
#include "waveform/frame/tests/frame_fixture.hpp"

namespace drom::wavoria {
namespace examples_test {

using platform::qt::Answer;

// Each case gets the fixture's own emptied work directory and answered dialogs; the parameter is a
// bare design name, to which the test adds .pld and .si.
class WavoriaExamples : public testing::FrameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WavoriaExamples, OpensAndSimulatesWithoutMessages) {
  const std::string name = GetParam();
  // The examples are looked up beside the shared directory, so DROM_SHARED_DIR must have no
  // trailing slash: parent_path would then drop only the slash.
  const fs::path installed = fs::path(DROM_SHARED_DIR).parent_path() / "Examples";
  for (const std::string ext : {".pld", ".si"}) {
    ASSERT_TRUE(fs::exists(installed / (name + ext))) << name << ext;
    // The installed copy is only checked for presence; the source tree's copy is what runs. No
    // .sim file is copied, which is why opening offers to compile.
    fs::copy_file(fs::path(DROM_SOURCE_DIR) / "examples" / (name + ext), work_ / (name + ext));
  }
  FrameWindow& f = open_frame();
  std::vector<QStringList> seen;
  // Set before OpenFile, because the compile run reports during opening and must land in seen[0],
  // ahead of the simulation.
  f.runs().on_modal = [&](gui::StatusWindow& s) {
    seen.push_back({s.status(), s.errors(), s.warnings()});
    s.ok_button().click();
  };
  dialogs_.answer(Answer::Yes);
  f.OpenFile((work_ / (name + ".si")).string());
  ASSERT_EQ(f.ChildCount(), 1);
  waveview::DocumentWindow& w = *f.ActiveDocument();
  w.action("mnuSimulatorRun")->trigger();
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[0], (QStringList{"Compilation successful!", "0", "0"}));
  EXPECT_EQ(seen[1], (QStringList{"Simulation successful!", "0", "0"}));
  // Only the offer to compile was asked.
  EXPECT_EQ(dialogs_.log().size(), 1) << dialogs_.log().join("\n").toStdString();
  int tested = 0;
  const auto check = [&](const wavedoc::cSignal& s) {
    for (std::size_t v = 0; v < s.Vector.size(); ++v) {
      const wavedoc::cVector& c = s.Vector[v];
      // Buses and these six values are skipped; an expected H, for instance, is compared with the
      // actual result.
      if (c.Expected.is_bus() || c.Expected == "X" || c.Expected == "*") continue;
      if (c.Expected == "0" || c.Expected == "1" || c.Expected == "C" || c.Expected == "K") continue;
      ++tested;
      EXPECT_EQ(c.Actual, c.Expected) << s.Name << " vector " << v + 1;
    }
  };
  for (const wavedoc::cSignal& s : w.document().collSignals) {
    check(s);
    for (const wavedoc::cSignal& m : s.BusMembers) check(m);
  }
  // Without this, a design whose every vector was skipped would pass untested.
  EXPECT_GT(tested, 0);
  w.resize(900, 500);
  testing::settle();
  platform::qt::testing::save_screenshot(f, "WavoriaExamples." + name);
}

INSTANTIATE_TEST_SUITE_P(Shipped, WavoriaExamples, ::testing::Values("counter", "decoder", "traffic"));

}  // namespace examples_test
}  // namespace drom::wavoria
