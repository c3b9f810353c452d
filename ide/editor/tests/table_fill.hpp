#pragma once
// Test support: fills the truth-table window with a table of one input a, one output b
// and two rows, as Insert Table tests hand it over.
#include <QLineEdit>
#include <utility>

#include "ide/editor/table_dialog.hpp"

namespace drom::ide::testing {

inline void fill_small_table(TableDialog& dialog) {
  for (const auto& [name, text] : {std::pair{"txtInput", "a"},
                                   {"txtInWidth", "1"},
                                   {"txtOutput", "b"},
                                   {"txtOutWidth", "1"},
                                   {"txtRows", "2"}}) {
    dialog.box(name)->setText(text);
    dialog.box_left(dialog.box(name));
  }
}

}  // namespace drom::ide::testing
