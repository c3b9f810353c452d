#pragma once
// Test support: console output captured in a temporary stream. The printer writes to it
// unchanged (console mode); a message reporter is pointed at it with set_output().
#include <cstdio>
#include <string>

#include "compiler/common/printer.hpp"

namespace drom::test_support {

class CapturedOutput {
 public:
  CapturedOutput() : file_(std::tmpfile()) { common::wp_set_console(1); }
  ~CapturedOutput() {
    if (file_ != nullptr) std::fclose(file_);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  std::FILE* stream() const { return file_; }
  // Everything written so far; writing goes on at the end.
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

}  // namespace drom::test_support
