/*
 * Turns the text of the entry boxes into table sizes, fills and edits the bit patterns, and writes
 * them out as a statement. Each size entry first resets its size to 0 and sets it again only when
 * the text passes, so complete() turns false after a refused entry. The first accepted row count
 * runs the chosen fill, and the filled flag then keeps later counts from overwriting the inputs.
 * Numbers become patterns through one helper that keeps the low bits for the given width.
 */
#include "ide/editor/truth_table.hpp"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ide/shell/shell_helpers.hpp"

namespace drom::ide {
namespace {

// Strips spaces only; a tab stays and makes a number invalid.
std::string_view trim_spaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Nearest integer, halves to the even neighbour.
double round_even(double value) {
  // nearbyint follows the thread's current rounding mode, so the mode is set for the call and then
  // restored for other code.
  const int old = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(old);
  return rounded;
}

// The low 32 bits of a whole number of any size: counting then wraps within the width.
std::uint32_t low_bits(double whole) {
  // fmod keeps the sign of its argument, so a negative remainder is moved up into range: -1
  // becomes 4294967295. Converting a negative or oversized double directly would be undefined.
  double m = std::fmod(whole, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<std::uint32_t>(m);
}

std::string pattern_of(std::uint32_t value, int width) {
  return value_to_binary_string(static_cast<std::int32_t>(value), width);
}

struct EntryTexts {
  const char* numeric;
  const char* positive;
  const char* limit;
};

constexpr EntryTexts kInputWidthTexts{"The input variable width must be numeric.",
                                      "The input width must be a positive value.",
                                      "The input width is limited to 32 bits."};
constexpr EntryTexts kOutputWidthTexts{"The output variable width must be numeric.",
                                       "The output variable width must be a positive value.",
                                       "The output variable width is limited to 32 bits."};

}  // namespace

// The syntax is checked by hand because strtod alone would also take hexadecimal, "inf" and "nan",
// and would stop quietly at trailing text.
std::optional<double> parse_table_number(std::string_view text) {
  text = trim_spaces(text);
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t count = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    count += digits();
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." does
  // not.
  if (count == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  const double value = std::strtod(std::string(text).c_str(), nullptr);
  // An exponent such as 1e999 is well formed but overflows to infinity.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The row is checked by at(), which throws when it lies outside the stored patterns.
const std::string& TruthTable::pattern(TableHalf half, int row) const {
  return (half == TableHalf::Inputs ? inputs_ : outputs_).at(static_cast<std::size_t>(row));
}

TableEntry TruthTable::enter_width(TableHalf half, std::string_view text) {
  const EntryTexts& texts = half == TableHalf::Inputs ? kInputWidthTexts : kOutputWidthTexts;
  int& width = width_of(half);
  // Reset before any check, so a blank or refused entry leaves the half without a width; its
  // patterns are not touched in that case.
  width = 0;
  TableEntry entry;
  if (trim_spaces(text).empty()) return entry;
  const std::optional<double> value = parse_table_number(text);
  // Assumes refusal from here on; the accepting branch takes it back.
  entry.focus_back = true;
  if (!value) {
    entry.message = texts.numeric;
  } else if (*value <= 0) {
    entry.message = texts.positive;
  } else if (*value > kMaxWidth) {
    entry.message = texts.limit;
    entry.box_text = std::to_string(kMaxWidth);
  } else {
    entry.focus_back = false;
    width = static_cast<int>(round_even(*value));
    std::vector<std::string>& patterns = patterns_of(half);
    // The leftmost bits survive in both directions, so narrowing loses the least significant ones.
    for (int r = 0; r < rows_; ++r) {
      std::string& p = patterns[static_cast<std::size_t>(r)];
      if (static_cast<int>(p.size()) > width) {
        p.resize(static_cast<std::size_t>(width));
      } else {
        p = pad_right(p, '0', width);
      }
    }
    entry.repaint = true;
  }
  return entry;
}

TableEntry TruthTable::enter_rows(std::string_view text, FillMode mode, std::string_view from) {
  rows_ = 0;
  TableEntry entry;
  if (trim_spaces(text).empty()) return entry;
  const std::optional<double> value = parse_table_number(text);
  entry.focus_back = true;
  if (!value) {
    entry.message = "The number of rows must be numeric.";
    return entry;
  }
  if (*value <= 0) {
    entry.message = "The number of rows must be a positive value.";
    return entry;
  }
  if (*value > kMaxRows) {
    entry.message = "The number of rows must be less than 500.";
    return entry;
  }
  entry.focus_back = false;
  rows_ = static_cast<int>(round_even(*value));
  // A count of 0.5 passes the checks but rounds to 0. The vectors still keep one entry then, which
  // a Zero or Set fill can write to.
  const std::size_t size = static_cast<std::size_t>(std::max(rows_, 1));
  inputs_.resize(size);
  outputs_.resize(size);
  // Must follow the resize, since the fill indexes the inputs up to the new row count. If From is
  // not a number, its message is returned but the row count stands, and the new rows get zeros
  // below.
  if (!filled_) entry.message = fill(mode, from);
  // Empty patterns belong to new rows the fill did not write. While the width is 0 they stay empty
  // until a width entry pads them.
  for (std::string& p : inputs_) {
    if (p.empty()) p.assign(static_cast<std::size_t>(in_width_), '0');
  }
  for (std::string& p : outputs_) {
    if (p.empty()) p.assign(static_cast<std::size_t>(out_width_), '0');
  }
  entry.repaint = true;
  return entry;
}

std::string TruthTable::fill(FillMode mode, std::string_view from) {
  const int w = in_width_;
  // Returns before the flag is set, so the fill is still due when a later row count arrives.
  if (w < 1 || w > kMaxWidth) return {};
  const int n = rows_;
  const std::size_t width = static_cast<std::size_t>(w);
  const auto row = [this](int k) -> std::string& { return inputs_[static_cast<std::size_t>(k)]; };
  switch (mode) {
    case FillMode::Increasing:
    case FillMode::Decreasing: {
      const std::optional<double> value = parse_table_number(from);
      if (!value) return "The from value for setting the input must be numeric.";
      const std::uint32_t start = low_bits(round_even(*value));
      for (int k = 0; k < n; ++k) {
        // Counting down runs from From + n - 1 to From: three rows from 0 give 2, 1, 0. Unsigned
        // addition wraps past 32 bits.
        const std::uint32_t step = static_cast<std::uint32_t>(mode == FillMode::Increasing ? k : n - 1 - k);
        row(k) = pattern_of(start + step, w);
      }
      break;
    }
    case FillMode::Zero:
    case FillMode::Set:
      // Covers the stored entries and not just the current rows, so the mode also takes effect
      // before a row count is entered.
      for (std::string& p : inputs_) p.assign(width, mode == FillMode::Zero ? '0' : '1');
      break;
    case FillMode::OneHotLeft:
      // Only the first 32 rows: a single one can stand in no more places.
      for (int k = 0; k < n && k < 32; ++k) row(k) = k < w ? pattern_of(1u << k, w) : std::string(width, '0');
      break;
    case FillMode::OneHotRight:
      // Unlike the left variant this one writes all rows; those past the width become zeros.
      for (int k = 0; k < n; ++k) {
        std::string p(width, '0');
        if (k < w) p[static_cast<std::size_t>(k)] = '1';
        row(k) = p;
      }
      break;
    case FillMode::FillLeft:
    case FillMode::FillRight:
      // Row k gets k + 1 ones, so it must stop at the width; later rows keep their patterns.
      for (int k = 0; k < n && k < w; ++k) {
        std::string p(width, '0');
        const std::size_t ones = static_cast<std::size_t>(k + 1);
        if (mode == FillMode::FillLeft) {
          p.replace(width - ones, ones, ones, '1');
        } else {
          p.replace(0, ones, ones, '1');
        }
        row(k) = p;
      }
      break;
  }
  filled_ = true;
  return {};
}

// Needs a complete table, so no cell can be flipped while any size is unset.
bool TruthTable::flip(TableHalf half, int row, int column) {
  const int width = half == TableHalf::Inputs ? in_width_ : out_width_;
  if (!complete() || row < 0 || row >= rows_ || column < 0 || column >= width) return false;
  std::string& p = patterns_of(half)[static_cast<std::size_t>(row)];
  // A pattern's length is stored apart from the width, so the index is checked against the string
  // itself too.
  if (column >= static_cast<int>(p.size())) return false;
  char& c = p[static_cast<std::size_t>(column)];
  c = c == '0' ? '1' : '0';
  return true;
}

std::string TruthTable::enter_value(TableHalf half, int row, std::string_view answer) {
  answer = trim_spaces(answer);
  if (answer.empty() || row < 0 || row >= rows_) return {};
  // Counts characters, so leading zeros matter: 000000001 is refused. Eight digits fit in 32 bits,
  // which keeps the conversion below from overflowing.
  if (answer.size() >= 9) return "The value must represent a number of 32 bits or less.";
  if (!is_hex_string(answer)) {
    return "The value must be a hexadecimal number composed of the digits 0 - 9 and the letters A - F. ";
  }
  const std::uint32_t value =
      static_cast<std::uint32_t>(std::strtoul(std::string(answer).c_str(), nullptr, 16));
  patterns_of(half)[static_cast<std::size_t>(row)] =
      pattern_of(value, half == TableHalf::Inputs ? in_width_ : out_width_);
  return {};
}

std::optional<std::string> TruthTable::statement(std::string_view input_name,
                                                 std::string_view output_name) const {
  if (!complete()) return std::nullopt;
  std::string text = "TABLE ";
  text.append(trim_spaces(input_name)).append(" => ").append(trim_spaces(output_name)).append(" {");
  for (int r = 0; r < rows_; ++r) {
    const std::size_t i = static_cast<std::size_t>(r);
    text += "\r\n    'b'" + inputs_[i] + " => 'b'" + outputs_[i] + ";";
  }
  return text + "}\r\n";
}

// The value is held unsigned so that the right shift brings in zeros and the loop ends even with
// bit 31 set.
std::string pattern_hex(std::string_view pattern) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::uint32_t value = static_cast<std::uint32_t>(binary_string_to_value(pattern));
  std::string digits;
  // Digits come out lowest first and go in at the front: 26 gives A, then 1. Testing at the end
  // lets zero still produce one digit.
  do {
    digits.insert(digits.begin(), kDigits[value & 15u]);
    value >>= 4;
  } while (value != 0);
  return digits + "h";
}

}  // namespace drom::ide
