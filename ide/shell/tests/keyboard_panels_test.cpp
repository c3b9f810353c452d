/*
 * Feeds keyboard states to keyboard_panels and compares the text, light and tip of the four
 * panels, in the order insert mode, Caps, Num and Scroll Lock.
 */
#include "ide/shell/keyboard_panels.hpp"

#include <gtest/gtest.h>

namespace drom::ide {
namespace keyboard_panels_test {

TEST(KeyboardPanels, TextsAndLights) {
  // The first panel is lit whenever its mode is known, reading OVR for true and INS for false;
  // unknown gives an unlit INS without a question mark. A lock panel is lit only when on, and an
  // unknown one adds "?".
  const struct {
    KeyboardState state;
    std::array<const char*, 4> texts;
    std::array<bool, 4> lit;
  } rows[] = {
      {{}, {"INS", "CAPS?", "NUM?", "SCRL?"}, {false, false, false, false}},
      {{false, true, false, true}, {"INS", "CAPS", "NUM", "SCRL"}, {true, true, false, true}},
      {{true, false, true, std::nullopt}, {"OVR", "CAPS", "NUM", "SCRL?"}, {true, false, true, false}},
      {{std::nullopt, false, false, false}, {"INS", "CAPS", "NUM", "SCRL"}, {false, false, false, false}},
  };
  for (const auto& row : rows) {
    const auto panels = keyboard_panels(row.state);
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(row.texts[i]);
      EXPECT_EQ(panels[i].text, row.texts[i]);
      EXPECT_EQ(panels[i].lit, row.lit[i]);
      EXPECT_FALSE(panels[i].tip.empty());
    }
  }
  // An unknown state says so; an off one says it is off.
  EXPECT_EQ(keyboard_panels({}).at(1).tip, "The state of Caps Lock cannot be read on this display");
  EXPECT_EQ(keyboard_panels({false, false, false, false}).at(2).tip, "Num Lock is off");
}

}  // namespace keyboard_panels_test
}  // namespace drom::ide
