/*
 * Takes names apart at their trailing digits, builds numbered names, converts digit strings in a
 * given base and lays out banners for a listing. The name functions share one backward scan for
 * the digits. Conversion does not stop on a bad digit or base token: it queues an error and still
 * returns a number. A banner is built as one string, then written through the message queue.
 */
#include "simulator/core/engine_utils.hpp"

#include <limits>

namespace drom::sim {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

// Scans back from the end: the result is the text's size when no digit ends it, and 0 when it is
// all digits.
std::size_t trailing_digits_start(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && is_digit(text[start - 1])) --start;
  return start;
}

}  // namespace

void truncate_text(std::string& text, std::size_t length) {
  if (text.size() > length) text.resize(length);
}

long trailing_number(std::string_view text) {
  const std::size_t start = trailing_digits_start(text);
  if (start == text.size()) return -1;
  constexpr long kMax = std::numeric_limits<std::int32_t>::max();
  long value = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kMax) return kMax;
  }
  return value;
}

std::string strip_trailing_number(std::string_view text) {
  return std::string(text.substr(0, trailing_digits_start(text)));
}

std::string name_with_number(std::string_view base, int number) {
  std::string name(base);
  name += std::to_string(number);
  // The cut falls on the end of the number: a base of 31 characters with 12 keeps just the 1.
  truncate_text(name, kMaxGeneratedName);
  return name;
}

std::uint32_t parse_number_by_base(std::string& digits, int base_token, MessageQueue& messages) {
  // An empty text returns before the token is looked at, so a bad token queues nothing here.
  if (digits.empty()) return 0;
  switch (base_token) {
    case kBaseTokenHex:
      return number_from_digits(digits, 16, messages);
    case kBaseTokenOctal:
      return number_from_digits(digits, 8, messages);
    case kBaseTokenDecimal:
      return number_from_digits(digits, 10, messages);
    case kBaseTokenBinary:
      return number_from_digits(digits, 2, messages);
    default:
      messages.msg_error(kInternalBadBaseToken, "");
      return 0;
  }
}

std::uint32_t number_from_digits(std::string& digits, int base, MessageQueue& messages) {
  for (char& c : digits) {
    if (is_lower(c)) c = static_cast<char>(c - 'a' + 'A');
  }
  std::uint32_t value = 0;
  for (char c : digits) {
    int digit = base + 1;
    if (is_upper(c)) {
      digit = c - 'A' + 10;
    } else if (is_digit(c)) {
      digit = c - '0';
    }
    // A bad digit keeps its place as a 0 and the loop goes on, with one message per bad digit: 1G2
    // in base 16 gives 258.
    if (digit >= base) {
      messages.msg_error(kInvalidNumber, digits);
      digit = 0;
    }
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::string str_copy_lower(std::string_view text) {
  std::string copy(text);
  for (char& c : copy) {
    if (is_upper(c)) c = static_cast<char>(c - 'A' + 'a');
  }
  return copy;
}

std::string fill_text(int count, char character) {
  return count > 0 ? std::string(static_cast<std::size_t>(count), character) : std::string();
}

std::string banner_text(std::string_view text, int width, char character) {
  const std::string rule = fill_text(width, character) + "\n";
  const long room = static_cast<long>(width) - static_cast<long>(text.size());
  // Text as wide as the rule or wider starts at the left edge and is not cut.
  const int blanks = room > 0 ? static_cast<int>(room / 2) : 0;
  return "\n" + rule + fill_text(blanks, ' ') + std::string(text) + "\n" + rule;
}

void write_banner(TextStream& file, std::string_view text, int width, char character,
                  MessageQueue& messages) {
  messages.write(file, banner_text(text, width, character));
}

}  // namespace drom::sim
