// The JEDEC file writer. Every character goes through JedecText, which keeps the
// transmission checksum: each line end is written as CR LF and counts 23, every other
// character counts its code AND 0x7F.
#include "compiler/phases/output/jedec_file.hpp"

#include <cstdio>
#include <string_view>

#include "compiler/common/jedec_checksum.hpp"
#include "compiler/phases/output/output_file.hpp"

namespace drom::output {
namespace {

constexpr char kStx = 2;
constexpr char kEtx = 3;
constexpr std::size_t kLineFuses = 32;

class JedecText {
 public:
  // Appends `s`, turning each '\n' into CR LF, and adds it to the transmission checksum.
  void put(std::string_view s) {
    sum_ = common::jedec_checksum_add(sum_, s);
    for (const char c : s) {
      text_ += c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1);
    }
  }
  void put(char c) { put(std::string_view(&c, 1)); }

  // A field line: every character upper-cased, then added like any other text.
  void field(std::string s) {
    for (char& c : s) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    put(s);
  }

  std::uint16_t checksum() const { return sum_; }
  std::string& text() { return text_; }

 private:
  std::string text_;
  std::uint16_t sum_ = 0;
};

// "%-16s": the label left-aligned in 16 columns (longer labels are not cut).
std::string label(std::string_view name) {
  std::string s(name);
  if (s.size() < 16) s.resize(16, ' ');
  return s;
}

std::string zero_padded(std::size_t value, int width) {
  std::string digits = std::to_string(value);
  if (digits.size() < static_cast<std::size_t>(width)) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string hex4(std::uint16_t value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04x", static_cast<unsigned>(value));
  return buf;
}

void write_title(JedecText& out, const JedecTitle& title) {
  out.put("\n");
  for (const std::string& line : title_block_lines(title)) out.put(line);
}

// One L line: the block of at most 32 fuses from `start`, '1' blown and '0' intact.
void write_line(JedecText& out, const FuseMap& fuses, std::size_t start) {
  std::string line = "*L" + zero_padded(start, 5) + " ";
  for (std::size_t i = start; i < fuses.count() && i < start + kLineFuses; ++i) {
    line += fuses.test(i) ? '1' : '0';
  }
  line += '\n';
  out.put(line);
}

// The first blown fuse at or after `from`, or fuses.count() when there is none.
std::size_t next_blown(const FuseMap& fuses, std::size_t from) {
  const auto& bytes = fuses.bytes();
  std::size_t i = from;
  while (i < fuses.count()) {
    if (i % 8 == 0 && bytes[i / 8] == 0) {
      i += 8;  // bits past count() are 0, so a whole empty byte can be skipped
      continue;
    }
    if (fuses.test(i)) return i;
    ++i;
  }
  return fuses.count();
}

void write_fuses(JedecText& out, const FuseMap& fuses) {
  std::size_t start = 0;
  while (start < fuses.count()) {
    const std::size_t blown = next_blown(fuses, start);
    if (blown >= fuses.count()) break;
    start = blown - blown % kLineFuses;
    write_line(out, fuses, start);
    start += kLineFuses;
  }
}

}  // namespace

std::vector<std::string> title_block_lines(const JedecTitle& title) {
  static constexpr std::array<const char*, 8> kHeaderNames = {"Name",     "Partno",  "Revision", "Date",
                                                              "Designer", "Company", "Assembly", "Location"};
  std::vector<std::string> lines;
  lines.push_back(label("DROM(WM)") + "5.0a\n");
  lines.push_back(label("Device") + title.device_name + "  Library " + title.library_revision + "-" +
                  std::to_string(title.library_header_word) + "-" + std::to_string(title.device_revision) +
                  "\n");
  lines.push_back(label("Created") + title.created + "\n");
  for (std::size_t i = 0; i < kHeaderNames.size(); ++i) {
    lines.push_back(label(kHeaderNames[i]) + title.header_texts[i] + "\n");
  }
  return lines;
}

std::uint16_t jedec_fuse_checksum(const FuseMap& fuses) {
  std::uint16_t sum = 0;
  for (const std::uint8_t word : fuses.bytes()) sum = static_cast<std::uint16_t>(sum + word);
  return sum;
}

JedecResult write_jedec(const FuseMap& fuses, const JedecTitle& title, bool security_fuse) {
  JedecText out;
  out.put(kStx);
  write_title(out, title);
  out.field("*QP" + std::to_string(title.pin_count) + " \n");
  out.field("*QF" + std::to_string(fuses.count()) + " \n");
  out.field(security_fuse ? "*G1 \n" : "*G0 \n");
  out.field("*F0 \n");  // fuses that no L line lists are 0

  write_fuses(out, fuses);

  JedecResult result;
  result.fuse_checksum = jedec_fuse_checksum(fuses);
  out.field("*C" + hex4(result.fuse_checksum) + "\n*");
  out.put(kEtx);
  result.transmission_checksum = out.checksum();
  // The four digits after ETX are not part of the transmission checksum.
  result.text = std::move(out.text());
  for (const char c : hex4(result.transmission_checksum)) {
    result.text += static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
  }
  return result;
}

bool write_jedec_file(const std::string& path, const JedecResult& result) {
  return write_text_file(path, result.text);
}

}  // namespace drom::output
