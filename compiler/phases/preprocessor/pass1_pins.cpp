// Virtual pins: PIN and PINNODE lists without pin numbers get the pin number 0, so that
// PIN = [a, b, c]; reads PIN [0..0] = [a,b,c]; and PIN = a; reads PIN  0  = a;. A
// statement written over several lines keeps its line ends (a list breaks where its source
// does), so the parser sees the lines the source has, none longer than the source's own
// but for the pin number put in, and counts them as the source does.
#include <cctype>
#include <cstdlib>

#include "compiler/phases/preprocessor/pass1_pass.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace drom::preprocessor::pass1 {
namespace {

// The digits a name ends in, leading zeros dropped ("0" for all zeros); empty when the
// name does not end in a digit.
std::string_view trailing_digits(std::string_view name) {
  std::size_t start = name.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  if (start == name.size()) return {};
  while (start + 1 < name.size() && name[start] == '0') ++start;
  return name.substr(start);
}

// How many pins "first..second" names: the distance of their numbers plus one. Only
// whether that is more than one matters, so numbers too long to subtract count as two
// pins when they differ. Without a number on both sides the range counts as two pins, or
// one when both sides are alike.
std::int64_t range_count(std::string_view first, std::string_view second) {
  const std::string_view a = trailing_digits(first);
  const std::string_view b = trailing_digits(second);
  if (a.empty() || b.empty()) return first == second ? 1 : 2;
  if (a == b) return 1;
  if (a.size() > 9 || b.size() > 9) return 2;
  const std::int64_t x = std::strtoll(std::string(a).c_str(), nullptr, 10);
  const std::int64_t y = std::strtoll(std::string(b).c_str(), nullptr, 10);
  return std::llabs(y - x) + 1;
}

}  // namespace

void Pass1::pin_statement() {
  sc_.set_skip_blanks(true);
  copy();  // the keyword
  if (tok() == '=') {
    emit(sc_.skipped_lines());
    sc_.scan();
    if (tok() == '[') {
      emit(sc_.skipped_lines());
      sc_.scan();
      std::string list = "= [";
      emit(" [0");
      if (pin_list(list) > 1) emit("..0");
      emit("] ");
      emit(list);
      sc_.set_skip_blanks(false);
      while (tok() != ';') {
        if (tok() == kEnd || tok() == kNul) fail(kUnexpectedEof);
        if (tok() == kLineEnd) emit("\n");  // what is dropped here keeps its lines
        sc_.scan();
      }
    } else {
      emit("  0  = ");
      emit(sc_.skipped_lines());
    }
  } else {
    emit(std::string(static_cast<std::size_t>(sc_.line_ends()), '\n'));
    emit(std::string(static_cast<std::size_t>(sc_.blanks()), ' '));
  }
  sc_.set_skip_blanks(false);
  while (tok() != kLineEnd && tok() != kEnd && tok() != kNul) copy();
  if (tok() == kLineEnd) copy();
}

// Items "name" or "name..name" / "name..number" up to "]"; appends them to `list` and
// returns how many pins they name.
std::int64_t Pass1::pin_list(std::string& list) {
  std::int64_t count = 0;
  // Each token is put in after the line ends passed over before it.
  const auto next = [&] {
    sc_.scan();
    list += sc_.skipped_lines();
  };
  list += sc_.skipped_lines();
  for (;;) {
    if (tok() == kEnd) fail(kUnexpectedEof);
    if (tok() != kIdentifier) fail(kUnexpectedSymbol, sc_.text());
    const std::string first = sc_.text();
    list += first;
    next();
    if (tok() == '.') {
      sc_.take('.');
      list += sc_.skipped_lines();
      sc_.take('.');
      list += sc_.skipped_lines();
      if (tok() == kEnd) fail(kUnexpectedEof);
      if (tok() != kNumber && tok() != kIdentifier) fail(kUnexpectedSymbol, sc_.text());
      const std::string second = sc_.text();
      list += "..";
      list += second;
      next();
      count += range_count(first, second);
    } else {
      count += 1;
    }
    if (tok() == ',') {
      list += ",";
      next();
      continue;
    }
    if (tok() == ']') {
      list += "]";
      next();
      return count;
    }
    if (tok() == kEnd) fail(kUnexpectedEof);
    fail(kUnexpectedSymbol, sc_.text());
  }
}

}  // namespace drom::preprocessor::pass1
