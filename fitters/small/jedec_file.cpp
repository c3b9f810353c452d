// The JEDEC file's text: the identification block, the fuse fields of every written row,
// the configuration, user row, sleep and pin-keeper fields, the fuse checksum and the
// test vectors, each line ended by CRLF.
#include "fitters/small/jedec_file.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace drom::small {
namespace {

// The term order of a macrocell's five rows in the map.
constexpr std::array<int, Cell::kTerms> kTermOrder = {2, 3, 4, 5, 1};

// Appends text with every '\n' written as CRLF.
void put(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
}

// A number padded with '0' to `digits` digits (more digits when it needs them).
std::string padded(unsigned long value, int digits) {
  std::string text = std::to_string(value);
  if (text.size() < static_cast<std::size_t>(digits))
    text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
  return text;
}

// The sum of the bytes of a row of fuses that starts at a multiple of 8: 8 fuses a byte,
// the first fuse in the least significant bit.
unsigned row_sum(std::string_view fuses) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < fuses.size(); ++i)
    if (fuses[i] == '1') sum += 1u << (i % 8);
  return sum;
}

const std::string& row_of(const JedecContent& c, int mc, int term) {
  static const std::string kEmpty;
  const auto m = static_cast<std::size_t>(mc - 1);
  if (m >= c.pt_rows.size()) return kEmpty;
  return c.pt_rows[m][static_cast<std::size_t>(term - 1)];
}

// The fuse row as written: the caller's characters, padded with '0' to the width, and
// whether they had that width.
std::string fuse_row(const std::string& given, std::size_t width, bool& right_width) {
  right_width = given.size() == width || given.empty();
  std::string row = given.substr(0, width);
  row.resize(width, '0');
  for (char& ch : row)
    if (ch != '1') ch = '0';
  return row;
}

}  // namespace

const std::array<PtRowPlace, kPtRowCount>& PtRowPlaces() {
  static const std::array<PtRowPlace, kPtRowCount> table = [] {
    std::array<PtRowPlace, kPtRowCount> rows{};
    std::size_t k = 0;
    for (int mc = kMacrocellCount; mc >= 1; --mc)
      for (const int term : kTermOrder) {
        const int first = kPtRowFuses * static_cast<int>(k);
        rows[k++] = {mc, term, first, first + kPtRowFuses - 1};
      }
    return rows;
  }();
  return table;
}

bool Is7100A(const std::string& device_name) {
  std::string upper = device_name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find("7100A") != std::string::npos;
}

JedecResult JedecText(const JedecContent& c) {
  JedecResult r;
  std::string& out = r.text;
  unsigned sum = 0;
  const bool a_part = Is7100A(c.device_name);
  out += '\x02';
  put(out, "Quarn QZV7100 Fitter Version 2.42 \n");
  put(out, "JEDEC file for: " + c.device_name + "\n");
  put(out, "Created on: " + c.created + "\n");
  if (!c.note.empty()) put(out, c.note + "\n");
  put(out, "*\n");
  if (c.secured) put(out, "G1*\n");
  // The fuse count follows the part (the 7100A has the pin-keeper fuse, also in the DIP48
  // package: a 24993-fuse map would leave that fuse outside the map and the checksum would
  // count a fuse no reader has), the pin count the package.
  put(out, std::string(a_part ? "QF24994*" : "QF24993*") + (c.dip48 ? " QP48* F0*\n" : " QP44* F0*\n"));
  std::string ruler(kPtRowFuses, ' ');
  for (std::size_t i = 0; i < ruler.size(); i += 10) ruler[i] = '0';
  put(out, "NOTE\n" + ruler + "*\n");

  // The product-term rows; a macrocell's header only before its first written row.
  int header_of = 0;
  for (const PtRowPlace& place : PtRowPlaces()) {
    bool right_width = true;
    const std::string row = fuse_row(row_of(c, place.macrocell, place.term), kPtRowFuses, right_width);
    if (!right_width || place.last - place.first != kPtRowFuses - 1)
      r.faults.push_back("Jedec address " + std::to_string(place.first) + " to " +
                         std::to_string(place.last) + " is not 152 bits");
    if (!c.all_jedec && row.find('1') == std::string::npos) continue;
    if (header_of != place.macrocell) {
      header_of = place.macrocell;
      put(out, "NOTE  Macrocell " + std::to_string(place.macrocell) + " (IO pin " +
                   std::to_string(c.mc_pin[static_cast<std::size_t>(place.macrocell)]) + ") *\n");
    }
    std::string line(1, 'L');
    line.append(padded(static_cast<unsigned long>(place.first), 5)).append("\n").append(row).append("*\n");
    put(out, line);
    sum += row_sum(row);
  }

  // The configuration: one row per character position, one fuse per macrocell.
  put(out, "\nNOTE   12345678901234567890123456789012*\n");
  for (int j = 15; j >= 0; --j) {
    std::string row;
    for (int mc = 1; mc <= kMacrocellCount; ++mc) {
      const auto m = static_cast<std::size_t>(mc - 1);
      bool right_width = true;
      const std::string config =
          fuse_row(m < c.configs.size() ? c.configs[m] : std::string(), 16, right_width);
      if (!right_width && j == 15)
        r.faults.push_back("Configuration of macrocell " + std::to_string(mc) + " is not 16 characters");
      row += config[static_cast<std::size_t>(j)];
    }
    std::string line(1, 'L');
    line.append(padded(static_cast<unsigned long>(ConfigRowFirst(j)), 5)).append(" ").append(row).append("*\n");
    put(out, line);
    sum += row_sum(row);
  }

  const std::string user_row(kUserRowFuses, '1');
  put(out, "\nNOTE   User Row*\nL" + std::to_string(kUserRowFuse) + " " + user_row + "*\n");
  sum += row_sum(user_row);
  put(out, "\nNOTE   Sleep Bit*\n");
  put(out, c.sleep ? "L24992 0*\n" : "L24992 1*\n");
  sum += c.sleep ? 0 : 1;
  if (a_part) {
    put(out, "\nNOTE   Pin Keeper Bit*\n");
    put(out, c.pin_keep ? "L24993 1*\n" : "L24993 0*\n");
    sum += c.pin_keep ? 2 : 0;
  }
  r.checksum = sum % 65536;
  char checksum[8];
  std::snprintf(checksum, sizeof checksum, "%04X", r.checksum);
  put(out, std::string("C") + checksum + "*\n");
  if (c.dip48)
    put(out,
        "P 5 6 7 8 9 10 11 12 13 17 14 15 16 4 18 19 3 20 21 22 23 24 25 26 27 28 29 30 31 32 45 33 34 35 36 "
        "46 "
        "37 38 39 40 41 42 43 44 1 2 47 48*\n");
  put(out, std::string("QV").append(std::to_string(c.vectors.size())).append("* X0*\n"));
  for (std::size_t i = 0; i < c.vectors.size(); ++i)
    put(out, std::string("V")
                 .append(padded(static_cast<unsigned long>(i + 1), 4))
                 .append(" ")
                 .append(c.vectors[i])
                 .append("*\n"));
  out += '\x03';
  put(out, "0000\n");
  return r;
}

}  // namespace drom::small
