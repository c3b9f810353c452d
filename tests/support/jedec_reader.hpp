#pragma once
// Test support: a JEDEC file read field by field, written from the file format alone and
// never from the writer's code, so that the tests of the writer, of the device families
// and of the simulator's test vectors read what a programmer would read. Everything from
// STX to ETX is split at '*'; the text before the first '*' is the design text, the rest
// are the fields. The fuses are the *QF count, set to the *F default and then to the
// digits of every *L field; *C gives the fuse checksum, the four digits after ETX the
// transmission checksum. What cannot be read so is named in `error`.
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drom::test_support {

struct JedecFile {
  std::string text;                                    // the whole file
  std::string design_text;                             // STX to the first '*'
  std::vector<std::string> fields;                     // without '*', CR, LF and leading blanks
  std::optional<std::size_t> fuse_count;               // *QF
  std::vector<bool> fuses;                             // true: blown (1)
  std::optional<std::uint16_t> fuse_checksum;          // *C
  std::optional<std::uint16_t> transmission_checksum;  // after ETX
  std::string error;                                   // empty when the whole file was understood

  // Fuses first..first+count-1 as '0'/'1' characters (as far as there are fuses).
  std::string fuse_text(std::size_t first, std::size_t count) const {
    std::string out;
    for (std::size_t i = first; i < first + count && i < fuses.size(); ++i) out += fuses[i] ? '1' : '0';
    return out;
  }
  // How many fields begin with `prefix`.
  int count_fields(std::string_view prefix) const {
    int n = 0;
    for (const std::string& f : fields) n += f.starts_with(prefix) ? 1 : 0;
    return n;
  }
};

namespace jedec_detail {

inline std::optional<std::uint64_t> number(std::string_view digits, int base) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : std::isxdigit(static_cast<unsigned char>(c))
                      ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                      : 99;
    if (d >= base || value > (UINT64_MAX >> 4)) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  return value;
}

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// One *L field: a decimal start, then a run of 0/1 digits (blanks between them allowed).
inline void apply_l_field(JedecFile& jed, std::string_view field) {
  field.remove_prefix(1);
  std::size_t end = 0;
  while (end < field.size() && std::isdigit(static_cast<unsigned char>(field[end]))) ++end;
  const std::optional<std::uint64_t> start = number(field.substr(0, end), 10);
  if (!start) {
    jed.error = "an L field without its fuse number: L" + std::string(field);
    return;
  }
  std::uint64_t fuse = *start;
  for (const char c : field.substr(end)) {
    if (c == ' ' || c == '\t') continue;
    if (c != '0' && c != '1') {
      jed.error = "an L field with the character '" + std::string(1, c) + "'";
      return;
    }
    if (fuse >= jed.fuses.size()) {
      jed.error = "an L field sets fuse " + std::to_string(fuse) + " of " + std::to_string(jed.fuses.size());
      return;
    }
    jed.fuses[fuse++] = c == '1';
  }
}

inline void apply_field(JedecFile& jed, std::string_view field) {
  if (field.starts_with("QF")) {
    const auto count = number(trim(field.substr(2)), 10);
    if (!count) jed.error = "a QF field without its count";
    jed.fuse_count = count.value_or(0);
    jed.fuses.assign(*jed.fuse_count, false);
  } else if (field[0] == 'F') {
    const std::string_view value = trim(field.substr(1));
    if (value != "0" && value != "1") jed.error = "an F field of \"" + std::string(value) + "\"";
    jed.fuses.assign(jed.fuses.size(), value == "1");
  } else if (field[0] == 'L') {
    if (!jed.fuse_count) jed.error = "an L field before the QF field";
    apply_l_field(jed, field);
  } else if (field[0] == 'C') {
    const auto sum = number(trim(field.substr(1)), 16);
    if (!sum || *sum > 0xFFFF) jed.error = "a C field of \"" + std::string(field) + "\"";
    jed.fuse_checksum = static_cast<std::uint16_t>(sum.value_or(0));
  }
}

}  // namespace jedec_detail

inline JedecFile parse_jedec(std::string text) {
  JedecFile jed;
  jed.text = std::move(text);
  const std::size_t stx = jed.text.find('\x02');
  const std::size_t etx = jed.text.find('\x03', stx == std::string::npos ? 0 : stx);
  if (stx == std::string::npos || etx == std::string::npos) {
    jed.error = "no STX ... ETX frame";
    return jed;
  }
  const std::string_view body = std::string_view(jed.text).substr(stx + 1, etx - stx - 1);
  std::size_t at = body.find('*');
  jed.design_text = std::string(body.substr(0, at));
  while (at != std::string_view::npos && at < body.size()) {
    const std::size_t end = body.find('*', at + 1);
    std::string field;
    // A line end inside a field separates as a blank does ("L%d" on a line of its own, its
    // fuses on the next); one at the field's end adds nothing, so the field keeps its own text.
    bool line_end = false;
    for (const char c : body.substr(at + 1, end == std::string_view::npos ? body.npos : end - at - 1)) {
      if (c == '\r' || c == '\n') {
        line_end = true;
        continue;
      }
      if (line_end && !field.empty() && c != ' ' && c != '\t' && field.back() != ' ') field += ' ';
      line_end = false;
      if (!(field.empty() && (c == ' ' || c == '\t'))) field += c;
    }
    if (!field.empty()) {
      jed.fields.push_back(field);
      if (jed.error.empty()) jedec_detail::apply_field(jed, field);
    }
    at = end;
  }
  const std::string_view after = std::string_view(jed.text).substr(etx + 1);
  if (after.size() >= 4) {
    const auto sum = jedec_detail::number(after.substr(0, 4), 16);
    if (sum) jed.transmission_checksum = static_cast<std::uint16_t>(*sum);
  }
  return jed;
}

inline JedecFile read_jedec(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  JedecFile jed =
      parse_jedec(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  if (!in.good() && !in.eof()) jed.error = "cannot read " + path.string();
  return jed;
}

// The transmission checksum of a text: every byte from STX to ETX inclusive, AND 0x7F
// (so CR LF counts 13 + 10), summed modulo 2^16.
inline std::uint16_t jedec_transmission_sum(std::string_view text) {
  const std::size_t stx = text.find('\x02');
  const std::size_t etx = text.find('\x03');
  std::uint16_t sum = 0;
  if (stx == std::string_view::npos || etx == std::string_view::npos) return sum;
  for (std::size_t i = stx; i <= etx; ++i)
    sum = static_cast<std::uint16_t>(sum + (static_cast<unsigned char>(text[i]) & 0x7F));
  return sum;
}

// The fuse checksum of a fuse list: the fuses as 8-bit words, fuse 0 the lowest bit of the
// first, summed modulo 2^16.
inline std::uint16_t jedec_fuse_sum(const std::vector<bool>& fuses) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < fuses.size(); ++i)
    if (fuses[i]) sum = static_cast<std::uint16_t>(sum + (1u << (i % 8)));
  return sum;
}

}  // namespace drom::test_support
