#pragma once
// Helpers of the parser's tests: console output captured in a temporary stream.
#include <cstdio>
#include <string>

#include "compiler/common/printer.hpp"

namespace drom::parser::testing {

// A temporary stream for the console; the printer writes to it unchanged (console mode).
class CapturedOutput {
 public:
  CapturedOutput() : file_(std::tmpfile()) { common::wp_set_console(1); }
  ~CapturedOutput() {
    if (file_ != nullptr) std::fclose(file_);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  std::FILE* stream() const { return file_; }
  std::string text() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string all;
    char buffer[512];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) all.append(buffer, n);
    std::fseek(file_, 0, SEEK_END);
    return all;
  }

 private:
  std::FILE* file_;
};

}  // namespace drom::parser::testing
