// Virtual pins: PIN and PINNODE lists without pin numbers get the pin number 0, so that
// PIN = [a, b, c]; reads PIN [0..0] = [a,b,c]; and PIN = a; reads PIN  0  = a;.
#include <cctype>
#include <cstdlib>

#include "compiler/phases/preprocessor/pass1_pass.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace drom::preprocessor::pass1 {
namespace {

// The decimal number that a name ends in, if it ends in digits.
std::optional<std::int64_t> trailing_number(std::string_view name) {
  std::size_t start = name.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  if (start == name.size()) return std::nullopt;
  // Only the last nine digits count, so the number fits whatever the name holds.
  if (name.size() - start > 9) start = name.size() - 9;
  return std::strtoll(std::string(name.substr(start)).c_str(), nullptr, 10);
}

// How many pins "first..second" names: the distance of their numbers plus one. Without
// a number on both sides the range counts as two pins, or one when both sides are alike.
std::int64_t range_count(std::string_view first, std::string_view second) {
  const auto a = trailing_number(first);
  const auto b = trailing_number(second);
  if (a && b) return std::llabs(*b - *a) + 1;
  return first == second ? 1 : 2;
}

}  // namespace

void Pass1::pin_statement() {
  sc_.set_skip_blanks(true);
  copy();  // the keyword
  if (tok() == '=') {
    sc_.scan();
    if (tok() == '[') {
      sc_.scan();
      std::string list = "= [";
      emit(" [0");
      if (pin_list(list) > 1) emit("..0");
      emit("] ");
      emit(list);
      sc_.set_skip_blanks(false);
      while (tok() != ';') {
        if (tok() == kEnd || tok() == kNul) fail(kUnexpectedEof);
        sc_.scan();
      }
    } else {
      emit("  0  = ");
    }
  } else {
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
  for (;;) {
    if (tok() == kEnd) fail(kUnexpectedEof);
    if (tok() != kIdentifier) fail(kUnexpectedSymbol, sc_.text());
    const std::string first = sc_.text();
    list += first;
    sc_.scan();
    if (tok() == '.') {
      sc_.take('.');
      sc_.take('.');
      if (tok() == kEnd) fail(kUnexpectedEof);
      if (tok() != kNumber && tok() != kIdentifier) fail(kUnexpectedSymbol, sc_.text());
      const std::string second = sc_.text();
      list += "..";
      list += second;
      sc_.scan();
      count += range_count(first, second);
    } else {
      count += 1;
    }
    if (tok() == ',') {
      list += ",";
      sc_.scan();
      continue;
    }
    if (tok() == ']') {
      list += "]";
      sc_.scan();
      return count;
    }
    if (tok() == kEnd) fail(kUnexpectedEof);
    fail(kUnexpectedSymbol, sc_.text());
  }
}

}  // namespace drom::preprocessor::pass1
