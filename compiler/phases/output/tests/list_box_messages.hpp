#pragma once
// Test support: the output phase's messages with a list box spy collecting the lines the
// phase prints, for tests that check which messages a step reports.
#include <gtest/gtest.h>

#include <string>

#include "compiler/common/printer.hpp"
#include "compiler/common/tests/window_spies.hpp"
#include "compiler/phases/output/output_messages.hpp"

namespace drom::output {

class ListBoxMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::wp_set_console(0);
    common::wp_set_listbox(box.id);
  }
  void TearDown() override { common::wp_set_listbox(0); }

  // Whether a printed line holds `text`, and how many do.
  bool saw(const std::string& text) const { return count_lines(text) > 0; }
  int count_lines(const std::string& text) const {
    int n = 0;
    for (const std::string& line : box.lines)
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }

  common::testing::ListBoxSpy box;
  OutputMessages messages;
};

}  // namespace drom::output
