// The texts of the JEDEC test vectors: names, the copy of the old fields, the P and V
// fields, the vector text and the rewritten file with its transmission checksum.
#include <cstdio>

#include "compiler/common/file_names.hpp"
#include "simulator/core/jedec_vectors.hpp"

namespace drom::sim {
namespace {

constexpr char kStx = 2;
constexpr char kEtx = 3;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// True when the next character of `out` starts a field: it follows "*" directly, or it
// starts a line whose last character (trailing blanks aside) is "*". Only after the
// first "*": the design text before it holds no fields.
bool starts_field(const std::string& out, bool fields_started) {
  if (!fields_started || out.empty()) return false;
  if (out.back() == '*') return true;
  if (out.back() != '\n') return false;
  std::size_t i = out.size() - 1;
  while (i > 0 && is_blank(out[i - 1])) --i;
  return i > 0 && out[i - 1] == '*';
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string jedec_path(std::string_view source, bool source_named, std::string_view design_name) {
  const std::string directory = common::dir_part(source);
  return source_named ? common::make_out_name(directory, source, ".jed")
                      : common::make_out_name(directory, std::string(design_name) + ".pld", ".jed");
}

std::string jedec_from_file(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

std::string jedec_to_file(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

std::optional<std::string> jedec_copy_header(std::string_view text) {
  std::string out;
  bool fields_started = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == kEtx) return out;
    const char letter = upper(c);
    if (starts_field(out, fields_started)) {
      if (letter == 'P' || letter == 'V') return out;
      if (letter == 'Q' && i + 1 < text.size() && upper(text[i + 1]) == 'V') {
        // An earlier vector count: left out up to its closing "*"; where it started a
        // line, the line end before it goes too.
        const std::size_t close = text.find('*', i);
        if (close == std::string_view::npos) return std::nullopt;
        if (out.back() == '\n') out.pop_back();
        i = close + 1;
        continue;
      }
    }
    out += c;
    if (c == '*') fields_started = true;
    ++i;
  }
  return std::nullopt;
}

std::string jedec_p_field(int pin_count) {
  std::string field = "P";
  for (int pin = 1; pin <= pin_count; ++pin) {
    field += ' ';
    field += std::to_string(pin);
  }
  return field + "\n*";
}

std::string jedec_init_vector(const std::vector<PinRecord>& pins, int pin_count, int* power_pins,
                              JedecStyle style) {
  const int n = pin_count < 0 ? 0 : pin_count;
  std::string vector(static_cast<std::size_t>(n) + 1, 'X');
  int power = 0;
  for (const PinRecord& pin : pins) {
    if (pin.number < 1 || pin.number > n) continue;
    switch (pin.kind) {
      case 4:
        if (style.design_symbols && style.fitter == 4) {
          vector[pin.number] = '1';
          break;
        }
        [[fallthrough]];
      case 2:
      case 3:
      case 19:
        vector[pin.number] = 'N';
        ++power;
        break;
      case 25:
        if (!style.design_symbols) vector[pin.number] = '0';
        break;
      default:
        break;
    }
  }
  if (power_pins != nullptr) *power_pins = power;
  return vector;
}

void jedec_set_vector(std::string& vector, const OrderColumns& order, bool preload, JedecStyle style) {
  if (vector.empty()) return;
  vector[0] = ' ';
  const int n = static_cast<int>(vector.size()) - 1;
  for (const OrderColumn& column : order.columns) {
    if (column.pin < 1 || column.pin > n) continue;
    const bool level = column.polarity == 1;
    const bool as_written = level || preload || style.design_symbols;
    char letter = 'X';
    switch (column.test) {
      case kTestHigh:
        letter = level ? 'H' : 'L';
        break;
      case kTestLow:
        letter = level ? 'L' : 'H';
        break;
      case kTestZero:
        letter = as_written ? '0' : '1';
        break;
      case kTestOne:
        letter = as_written ? '1' : '0';
        break;
      case kTestZ:
        letter = 'Z';
        break;
      case kTestPreload:
        letter = 'P';
        break;
      case kTestClock:
        letter = 'C';
        break;
      case kTestClockHigh:
        letter = 'K';
        break;
      case kTestNotTested:
        letter = 'N';
        break;
      default:
        letter = 'X';
        break;
    }
    vector[static_cast<std::size_t>(column.pin)] = letter;
  }
}

std::string jedec_v_field(int vector_number, std::string_view vector) {
  char number[16];
  std::snprintf(number, sizeof number, "%04d", vector_number);
  std::string field = "V";
  field += number;
  field += vector;
  field += "\n*";
  return field;
}

JedecFinal jedec_finish_text(std::string_view body, int vector_count, JedecStyle style) {
  // The closing "*" of the last field is written again with the end of transmission.
  if (!body.empty() && body.back() == '*') body.remove_suffix(1);
  JedecFinal result;
  std::string& out = result.text;
  out.reserve(body.size() + 32);
  std::uint16_t sum = 0;
  bool counting = false;
  bool fields_started = false;
  bool count_written = false;
  bool count_before_x = !style.design_symbols;  // true once done (or not wanted)
  const auto put = [&](std::string_view text) {
    out += text;
    if (counting) sum = jedec_checksum_add(sum, text);
  };
  // The vector count as a field of its own before the field that starts here; false when
  // no field starts here.
  const auto put_count = [&] {
    const std::string count = std::to_string(vector_count);
    if (out.back() == '*') {
      out.pop_back();
      if (counting) sum = static_cast<std::uint16_t>(sum - '*');
      put("*QV" + count + "\n*");
      return true;
    }
    if (starts_field(out, true)) {
      out.pop_back();
      if (counting) sum = static_cast<std::uint16_t>(sum - (13 + 10));
      put("\nQV" + count + "*\n");
      return true;
    }
    return false;
  };
  for (const char c : body) {
    if (c == kStx) counting = true;
    if (fields_started && !out.empty()) {
      if (!count_before_x && upper(c) == 'X') count_before_x = put_count();
      if (!count_written && upper(c) == 'G') count_written = put_count();
    }
    put(std::string_view(&c, 1));
    if (counting && c == '*') fields_started = true;
  }
  put("*");
  put(std::string_view(&kEtx, 1));
  result.checksum = sum;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(sum));
  out += digits;
  return result;
}

}  // namespace drom::sim
