#pragma once
// The data of the truth-table editor, without a window: an input and an output width,
// a row count, and per row an input and an output pattern of "0" and "1" (the leftmost
// character the most significant bit). The entry boxes hand their text to the entry
// functions, which validate it as the dialog does when a box loses the focus; the fill
// modes generate the input column; single cells are flipped or whole values typed; and
// the table becomes one TABLE statement of the DROM language.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drom::ide {

enum class FillMode { Increasing, Decreasing, Zero, Set, OneHotLeft, OneHotRight, FillLeft, FillRight };
enum class TableHalf { Inputs, Outputs };

// What an entry did: the message to show (empty: none), the text the box is to show
// instead of its own (the 32-bit limit), whether the focus goes back to the box, and
// whether the panes are to be repainted.
struct TableEntry {
  std::string message;
  std::optional<std::string> box_text;
  bool focus_back = false;
  bool repaint = false;
};

// A plain decimal number with an optional sign, fraction and exponent, blanks around it
// allowed; nothing for any other text.
std::optional<double> parse_table_number(std::string_view text);

class TruthTable {
 public:
  static constexpr int kMaxWidth = 32;
  static constexpr int kMaxRows = 500;

  int input_width() const { return in_width_; }
  int output_width() const { return out_width_; }
  int rows() const { return rows_; }
  bool filled() const { return filled_; }
  // All three sizes are set: the panes show the table and OK makes a statement.
  bool complete() const { return in_width_ > 0 && out_width_ > 0 && rows_ > 0; }

  const std::string& pattern(TableHalf half, int row) const;
  const std::vector<std::string>& inputs() const { return inputs_; }
  const std::vector<std::string>& outputs() const { return outputs_; }

  // The width boxes: an empty box unsets the width silently; text that is no number,
  // a value of 0 or less, or above 32 is refused with its message. An accepted width
  // cuts or pads (with "0" on the right) the patterns of its half.
  TableEntry enter_width(TableHalf half, std::string_view text);
  // The row count box: 1 to 500. Kept rows keep their patterns; the first row count
  // fills the inputs with `mode` while no fill has completed; empty patterns become "0"s.
  TableEntry enter_rows(std::string_view text, FillMode mode, std::string_view from);

  // Rewrites the input column by `mode` (From is read by the two counting modes only);
  // the message to show, empty when none. Without an input width nothing happens.
  std::string fill(FillMode mode, std::string_view from);

  // Flips one bit cell; false when the row or column lies outside the table.
  bool flip(TableHalf half, int row, int column);
  // A value typed for a row's input or output, as hexadecimal text: the message to show
  // (empty when stored or when the answer was empty). Bits above the half's width drop.
  std::string enter_value(TableHalf half, int row, std::string_view answer);

  // The TABLE statement (CR LF line ends), nothing while a size is not set.
  std::optional<std::string> statement(std::string_view input_name, std::string_view output_name) const;

 private:
  int& width_of(TableHalf half) { return half == TableHalf::Inputs ? in_width_ : out_width_; }
  std::vector<std::string>& patterns_of(TableHalf half) {
    return half == TableHalf::Inputs ? inputs_ : outputs_;
  }

  int in_width_ = 0;
  int out_width_ = 0;
  int rows_ = 0;
  bool filled_ = false;
  // At least one entry each, as when the dialog opens.
  std::vector<std::string> inputs_{std::string()};
  std::vector<std::string> outputs_{std::string()};
};

// The hexadecimal text of a pattern's value ("1Fh"), as the value columns show it.
std::string pattern_hex(std::string_view pattern);

}  // namespace drom::ide
