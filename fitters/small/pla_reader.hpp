#pragma once
// The PLA reader's state over one text, shared by the files of the reader (pla_read.cpp:
// the main loop, dot commands and term rows; pla_read_directives.cpp: the "#$" lines).
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fitters/small/log.hpp"
#include "fitters/small/pla_base.hpp"

namespace drom::small::pla_reading {

inline bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

class Reader {
 public:
  Reader(PlaBase& pla, Log& log, std::string text) : pla_(pla), log_(log), text_(std::move(text)) {}

  int run() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      int r = 0;
      if (c == '#') {
        r = directive();
      } else if (c == '.') {
        r = dot_command();
      } else if (c == '-' || c == '0' || c == '1' || c == '2') {
        r = term_row();
      } else {
        ++pos_;
      }
      if (r != 0) result_ = r;
    }
    if (!pla_.inputs_known || !pla_.outputs_known) result_ = 2;
    return result_;
  }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  void error(const char* text) { log_.write(channel::kStderr, text); }

  void skip_line() {
    while (!at_end() && text_[pos_] != '\n') ++pos_;
    if (!at_end()) ++pos_;
  }
  void skip_blanks() {
    while (!at_end() && is_blank(text_[pos_])) ++pos_;
  }
  // The next word on this line; empty when the line has none.
  std::string word_on_line() {
    skip_blanks();
    const std::size_t start = pos_;
    while (!at_end() && !is_space(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // The next word, across line ends; empty at the end of the text.
  std::string word_anywhere() {
    while (!at_end() && is_space(text_[pos_])) ++pos_;
    const std::size_t start = pos_;
    while (!at_end() && !is_space(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // A decimal count on this line (0 to limit); none when there is no such number.
  std::optional<int> count_on_line(long limit) {
    const std::string word = word_on_line();
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    errno = 0;
    const long value = std::strtol(word.c_str(), nullptr, 10);
    if (errno != 0 || value > limit) return std::nullopt;
    return static_cast<int>(value);
  }
  // The rest of the line after one separating character, without its line end.
  std::string rest_after_separator() {
    if (!at_end() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
    const std::size_t start = pos_;
    while (!at_end() && text_[pos_] != '\n') ++pos_;
    std::size_t end = pos_;
    if (end > start && text_[end - 1] == '\r') --end;
    return text_.substr(start, end - start);
  }
  bool line_has_more() const {
    for (std::size_t i = pos_; i < text_.size() && text_[i] != '\n'; ++i)
      if (!is_blank(text_[i])) return true;
    return false;
  }
  bool more_lines_follow() const { return text_.find('\n', pos_) != std::string::npos; }

  int names_directive(std::vector<NameRecord>& records, int& count, const char* count_error,
                      const char* names_error, const char* mismatch, bool errors_count);
  int state_bits();
  int directive();
  int dot_command();
  int column_names(std::vector<NameRecord>& records, int count, bool& known, const char* mismatch,
                   const char* read_error);
  void read_phase(std::string& phase);
  bool allocate_rows();
  int term_row();

  PlaBase& pla_;
  Log& log_;
  std::string text_;
  std::size_t pos_ = 0;
  int result_ = 0;
  bool rows_allocated_ = false;
  bool rows_usable_ = false;
};

}  // namespace drom::small::pla_reading
