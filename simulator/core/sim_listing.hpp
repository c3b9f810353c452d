#pragma once
// The simulation listing (.so) and the waveform file (.wo): their headers, the FIELD
// lines, the vector header drawn over the result columns, the result line of every
// simulated vector, the engine's trace lines and the texts of MSG and EXIT.
//
// The result line is laid out from the ORDER columns: the literal texts and spacings
// before each column, then the column's letter. The listing buffer keeps the texts, the
// waveform buffer only the letters. Both stop at 1024 characters.
//
// The writer owns no stream: the listing and the waveform file are the message queue's
// (listing output is on while both are set), the caller's output is its console. Every
// write goes through MessageQueue::write, so a write error ends the run with message 24.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "simulator/core/message_queue.hpp"
#include "simulator/core/order_column.hpp"
#include "simulator/core/sim_value.hpp"
#include "simulator/core/token_list.hpp"

namespace drom::sim {

// Characters of a result, trace or text line.
inline constexpr int kLineLimit = 1024;
// Lines of the vector header: the ruler and up to 14 name lines.
inline constexpr int kHeaderLines = 15;

namespace listing_detail {
// The letters of the test-value token codes below 128, '?' elsewhere.
constexpr std::array<char, 128> test_letters() {
  std::array<char, 128> letters{};
  for (char& letter : letters) letter = '?';
  letters[kTestHigh] = 'H';
  letters[kTestLow] = 'L';
  letters[kTestZ] = 'Z';
  letters[kTestX] = 'X';
  letters[kTestPreload] = 'P';
  letters[kTestClock] = 'C';
  letters[kTestClockHigh] = 'K';
  letters[kTestNotTested] = 'N';
  letters[kTestZero] = '0';
  letters[kTestOne] = '1';
  letters[kTestDetermine] = '*';
  letters[kTestRandom] = 'R';
  return letters;
}
inline constexpr std::array<char, 128> kTestLetters = test_letters();
}  // namespace listing_detail

// The letter of a test-value token code ("HLZXPCKN01*R"); '?' for any other code.
inline char test_value_letter(int token) {
  return static_cast<unsigned>(token) < listing_detail::kTestLetters.size()
             ? listing_detail::kTestLetters[static_cast<std::size_t>(token)]
             : '?';
}
// The letter a column shows after a vector: its result token's letter, and for a column
// driven with "R" the driven value ('0' for kValueLow, '1' for kValueHigh, else 'R').
inline char result_letter(const OrderColumn& column, std::uint8_t driven_value) {
  if (column.result != kTestRandom) return test_value_letter(column.result);
  if (driven_value == kValueLow) return '0';
  if (driven_value == kValueHigh) return '1';
  return 'R';
}

// The letter written for a column.
using ColumnLetter = std::function<char(const OrderColumn&)>;

// Lays out one line: literal texts and spacings at the current position, letters at the
// current position of the listing buffer and at the next place of the waveform buffer.
// A text that would pass the limit, and a letter at the limit, are reported with message
// 8 (queued on the current line) and not placed.
class LineLayout {
 public:
  explicit LineLayout(MessageQueue& messages) : messages_(messages) {}

  // The literal texts (67) and spacing counts (68) of the list; other tokens are skipped.
  void add_texts(const TokenList& texts);
  // The letter's position, or -1 when the line is full (reported once).
  int add_letter(char letter);
  bool full() const { return full_; }
  // Whether a message was given since the line was emptied (a text or letter not placed).
  bool reported() const { return reported_; }

  // The listing buffer up to the last character placed (spacings included).
  std::string listing() const { return listing_; }
  const std::string& listing_text() const { return listing_; }
  const std::string& waveform() const { return waveform_; }
  // Empties the line for the next one (the buffers keep their room).
  void clear() {
    listing_.clear();
    waveform_.clear();
    full_ = false;
    reported_ = false;
  }

 private:
  void place(std::string_view text);

  MessageQueue& messages_;
  std::string listing_;
  std::string waveform_;
  bool full_ = false;
  bool reported_ = false;
};

struct LaidOutLine {
  std::string listing;
  std::string waveform;
};

// The columns' texts and letters, then the trailing texts; sets every column's position
// (-1 for a column cut off at the limit).
LaidOutLine lay_out_columns(OrderColumns& order, const ColumnLetter& letter, MessageQueue& messages);
// The same into a line kept by the caller (emptied first).
void lay_out_columns(LineLayout& line, OrderColumns& order, const ColumnLetter& letter);

// One name group of the vector header: a FIELD's columns, or a single signal.
struct HeaderGroup {
  std::string name;      // the signal's name for width 1, the FIELD's name otherwise
  int position = 0;      // the first column's position in the result line
  int width = 1;         // columns of the group
  bool negated = false;  // written with "!" in ORDER
};

// The groups of the ORDER columns: `symbol_name` names a column's symbol, `negated` tells
// whether the ORDER item carried "!". Columns cut off the result line are left out.
std::vector<HeaderGroup> header_groups(const OrderColumns& order,
                                       const std::function<std::string(const OrderColumn&)>& symbol_name,
                                       const std::function<bool(const OrderColumn&)>& negated);

// The header lines without line ends: the ruler, then the name lines (at least one).
// Every line has L + 9 characters, L the end of the last group's columns.
std::vector<std::string> build_vector_header(const std::vector<HeaderGroup>& groups);

// A FIELD as the listing shows it.
struct FieldText {
  std::string name;
  std::vector<std::string> members;
};
// "NAME = [A,B,C];", cut at the line limit.
std::string field_text(const FieldText& field);

// A symbol that is an input of a product term (trace output).
struct MarkedSymbol {
  std::string name;
  std::string extension;  // empty: none
};

enum class VectorLineKind {
  Layout,  // end of ORDER: positions only
  Result,  // after a simulated vector
  Trace,   // intermediate values
};

// The ctime text of a time, with its line end ("Mon Dec 14 01:14:48 2026\n").
std::string created_text(std::time_t when);

class SimListing {
 public:
  // verbose: option v, result and trace lines also go to the caller's output.
  SimListing(MessageQueue& messages, bool verbose) : messages_(messages), verbose_(verbose), line_(messages) {}

  // The listing's banner, creation line and source line; the waveform file's first line.
  // `created` is the ctime text with its line end.
  void write_output_headers(std::string_view source, std::string_view created);
  // The FIELD lines (nothing without FIELDs); they take line numbers of the source.
  void write_field_lines(const std::vector<FieldText>& fields);

  // Lays out the result line; for Result writes it with the vector number and then the
  // vector's queued messages; for Trace writes the listing form only.
  LaidOutLine write_vector_line(OrderColumns& order, VectorLineKind kind, int vector_number,
                                const ColumnLetter& letter);

  // The result line of a simulated vector (write_vector_line's Result form) through
  // buffers kept from vector to vector. A layout that gave no message is kept: its texts
  // and the letters' positions are the same for every line of the same columns, so the
  // next lines only put their letters into it (until forget_result_layout).
  template <class Letter>
  void write_result_line(OrderColumns& order, int vector_number, const Letter& letter) {
    std::vector<OrderColumn>& columns = order.columns;
    if (!kept_layout_ || kept_columns_ != columns.data() || letter_at_.size() != columns.size()) {
      write_result_line_laid_out(order, vector_number, ColumnLetter(std::cref(letter)));
      return;
    }
    char* listing = kept_listing_.data();
    char* waveform = kept_waveform_.data() + kNumberRoom + 1;
    const std::uint16_t* at = letter_at_.data();
    const OrderColumn* column = columns.data();
    const std::size_t count = columns.size();
    // a copy of its own: the letters stored cannot change what it holds, so it is not
    // read again after every letter
    const std::decay_t<Letter> pick = letter;
    if (kept_side_by_side_) {
      // nothing between the letters: the waveform line's letters are a copy of them
      char* letters = listing + at[0];
      for (std::size_t i = 0; i < count; ++i) letters[i] = pick(column[i]);
      std::memcpy(waveform, letters, count);
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        const char c = pick(column[i]);
        listing[at[i]] = c;
        waveform[i] = c;
      }
    }
    write_kept_lines(vector_number);
  }
  // The columns or their texts change (a new ORDER): the next result line is laid out.
  void forget_result_layout() { kept_layout_ = false; }

  // Keeps the header for write_vector_header (end of ORDER).
  void set_vector_header(std::vector<std::string> lines) { header_ = std::move(lines); }
  const std::vector<std::string>& vector_header() const { return header_; }
  // A form feed, the ruler, the name lines and the ruler (listing output only).
  void write_vector_header();

  // Trace output: a text line, the register line, the inputs of a product term and the
  // term's line.
  void trace_line(std::string_view text);
  void format_register_line(OrderColumns& order, const ColumnLetter& register_letter);
  void print_marked_symbols(const std::vector<MarkedSymbol>& inputs);
  // `input_letter` gives the letter of an input column's value, or '-' for a column that
  // is not an input of the term.
  void format_term_line(OrderColumns& order, char term_letter, const ColumnLetter& input_letter);

  // MSG and EXIT: the list's texts and spacings as one line.
  void print_text_line(const TokenList& texts);

 private:
  // To the caller's output with option v and to the listing when it is open.
  void write_trace(const std::string& line);
  // The numbered listing line and the "#V" waveform line of a vector (both while the
  // listing is open), the numbered line also to the console with option v.
  void write_numbered_lines(int vector_number, const std::string& listing, const std::string& waveform);
  // The lines written by write_numbered_lines, given whole.
  void write_lines(std::string_view numbered, std::string_view waveform_line);
  // write_result_line's first line of a layout: laid out column by column, then kept
  // when no message was given.
  void write_result_line_laid_out(OrderColumns& order, int vector_number, const ColumnLetter& letter);
  // The kept lines with the vector's number put before them.
  void write_kept_lines(int vector_number);
  bool count_up_kept_number();

  // Room before a kept line for its vector number ("#V " and up to 11 characters).
  static constexpr std::size_t kNumberRoom = 16;

  MessageQueue& messages_;
  bool verbose_;
  std::vector<std::string> header_;
  // The result line and its two written forms, kept from vector to vector.
  LineLayout line_;
  std::string numbered_, waveform_line_;
  // The kept layout: kNumberRoom characters of room, then ": ", the listing text and the
  // line end; kNumberRoom of room, then a blank, the letters and the line end. letter_at_
  // has each column's letter's place in kept_listing_; kept_columns_ the columns it was
  // laid out for.
  bool kept_layout_ = false;
  const OrderColumn* kept_columns_ = nullptr;
  std::string kept_listing_, kept_waveform_;
  std::vector<std::uint16_t> letter_at_;
  bool kept_side_by_side_ = false;  // at least one letter, each right after the one before
  // The number in the kept lines (-1: none yet) and its digits.
  int kept_number_ = -1;
  std::size_t kept_number_size_ = 0;
};

}  // namespace drom::sim
