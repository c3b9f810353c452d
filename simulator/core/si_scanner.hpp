#pragma once
// The lower layer of the simulation input reader: characters of the input become tokens
// in one of five scanning modes. The input is read into memory once; loops and macro
// calls move the read position back (tell/seek). The current source line is collected in
// a line buffer that is echoed through the message path when the line ends.
//
// Bounds: at most 20 input records and 20 scanning modes (internal errors 1001, 1011,
// 1012), at most 1024 characters per line and per delimited text (fatal 28).
#include <algorithm>
#include <array>
#include <iterator>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/core/input_file.hpp"
#include "simulator/core/message_queue.hpp"
#include "simulator/core/name_pool.hpp"
#include "simulator/core/order_column.hpp"
#include "simulator/core/token_list.hpp"

namespace drom::sim {

enum class SiMode : std::uint8_t {
  Words,   // statements: words, numbers, single characters; line ends are blanks
  Chars,   // vector lines: one character per token, blank runs, line ends
  Text,    // a header value: everything up to ";"
  String,  // a literal text: everything up to the next double quote
  Line,    // a "$" statement in a vector section: as Words, line ends are tokens
};

inline constexpr int kMaxInputRecords = 20;
inline constexpr int kMaxModes = 20;
inline constexpr std::size_t kMaxLineLength = 1024;

// Internal errors of the reader (fatal; "parser" unless noted).
inline constexpr int kInternalInputStackFull = 1001;  // empty text
inline constexpr int kInternalHeadReached = 1007;
inline constexpr int kInternalModeStackFull = 1011;
inline constexpr int kInternalModeStackEmpty = 1012;
inline constexpr int kInternalBadBase = 1018;

struct SiInput {
  std::string name;
  mutable InputText text;  // read a window at a time
  std::size_t pos = 0;
  bool at_end = false;
};

class SiScanner {
 public:
  SiScanner(MessageQueue& messages, NamePool& pool) : messages_(messages), pool_(pool) {
    std::fill(std::begin(char_kinds_), std::end(char_kinds_), std::int16_t{-1});
    reset_parser_state();
  }

  // Opens the file as the next input record; fatal 1 "could not open:  " with the name.
  void open_input(const std::string& name);
  // The same for text already in memory (the name is what messages give).
  void open_text(const std::string& name, std::string text);
  void close_input();
  // Reading stopped inside a line (EXIT, a statement that ends reading): the characters read so
  // far are echoed with their messages.
  void finish_pending_line();
  void reset();  // no input, bottom mode Words, empty push-back queue

  // The next token: from the push-back queue, else scanned and classified.
  TokenNode next_token();
  TokenList& push_back_queue() { return push_back_; }
  void push_back_front(TokenNode token) { push_back_.prepend(std::move(token)); }

  void push_parser_state(SiMode mode);
  void pop_parser_state();
  void reset_parser_state();
  SiMode mode() const { return modes_.back(); }
  std::size_t mode_depth() const { return modes_.size(); }

  // Reads a plain vector line ahead of the tokens: at the start of a line in mode Chars,
  // with nothing pushed back, a line of blanks and exactly `count` characters whose token
  // codes `takes` marks, ended by a line end within kMaxLineLength characters. Its
  // characters go to the line buffer as the tokens would have put them there, the code of
  // the i-th marked character to the test value of columns[i] (i below `count`), and the
  // line end is left for the next token.
  // Any other line is left unread (false): its tokens give its messages. Codes of the
  // marked characters before the one that ended the reading may have been stored: the
  // same codes in the same columns as the tokens of the line store them.
  bool read_plain_vector_line(const std::array<bool, 256>& takes, std::size_t count, OrderColumn* columns);

  // The line end right after a plain vector line, taken as next_token() would take it in
  // mode Chars (the line echoed, the token text emptied); false, nothing read, when the
  // next token would be anything else.
  bool take_line_end();

  // Reads and drops input to the end of the statement (mode Words) or the line.
  void recover();
  // Puts the last character read back into the input and out of the line buffer.
  void unget_char();

  // Input position of the current record, for re-reading loop bodies and macros.
  std::size_t tell() const;
  void seek(std::size_t pos);

  bool has_input() const { return !inputs_.empty(); }
  bool at_end() const { return inputs_.empty() || inputs_.back().at_end; }
  // The characters of the current line read so far.
  const std::string& line_buffer() const { return line_; }
  // The text of the last scanned token.
  const std::string& text() const { return text_; }

 private:
  static constexpr int kEof = -1;
  static constexpr int kInvalid = 0x100;  // or-ed onto a reported, skipped character

  void open_record(const std::string& name, InputText text);
  int peek() const;
  int get_char();
  void finish_line();
  void add_to_line(char c);
  void add_to_text(char c);
  bool skip_comment_after_slash();
  void skip_comment();

  std::uint8_t scan(SiMode mode);
  std::uint8_t scan_word(bool line_ends);
  std::uint8_t scan_char();
  std::uint8_t scan_until_char(int delimiter, std::uint8_t found_code);
  void classify(TokenNode& token);

  MessageQueue& messages_;
  NamePool& pool_;
  // The classified token of each character of a vector line (kLineChar): its code and
  // pooled text, found once (the pool keeps its texts for the whole run).
  struct CharToken {
    bool known = false;
    std::uint8_t kind = 0;
    Text text;
  };
  CharToken char_tokens_[256];
  // The code alone (the text is pooled only when a token is made); -1 not yet found.
  std::int16_t char_kinds_[256];
  std::uint8_t line_char_kind(unsigned char c);
  // For read_plain_vector_line: what each character is in a plain vector line read with
  // the `takes` of plain_takes_: a taken token code (0 to 255), or one of these.
  static constexpr std::int16_t kPlainBlank = -1;
  static constexpr std::int16_t kPlainEnd = -2;    // the line end
  static constexpr std::int16_t kPlainOther = -3;  // a character the line cannot have
  const std::array<bool, 256>* plain_takes_ = nullptr;
  std::int16_t plain_kinds_[256] = {};
  std::vector<SiInput> inputs_;
  std::vector<SiMode> modes_;
  TokenList push_back_;
  std::string line_;
  std::string text_;
};

}  // namespace drom::sim
