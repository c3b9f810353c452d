#pragma once
// The first hand-over text as pass 2 writes it, with the count of line ends written so
// far: the line that the parser will report for what comes next, less one.
#include <string>
#include <string_view>

namespace drom::preprocessor {

class HandOverText {
 public:
  void put(char c) {
    text_ += c;
    if (c == '\n') ++line_ends_;
  }
  void put(std::string_view text) {
    for (char c : text) put(c);
  }
  int line_ends() const { return line_ends_; }
  const std::string& text() const { return text_; }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
  int line_ends_ = 0;
};

}  // namespace drom::preprocessor
