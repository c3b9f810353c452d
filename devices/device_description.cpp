/*
 * Turns a YAML device description into byte entries and lays these out as one binary record.
 * parse_device_description checks the top-level keys and passes each entry to parse_entry, which
 * writes named fields through set_field and then raw bytes through set_raw. Offsets, widths and
 * types come from the record layout tables, so the parsing code names no single field of an entry.
 * The checks report through fail, which throws with the line in the description. build_record then
 * takes the finished image and writes the section table, the info block and the sections in the
 * order of entry_kinds.
 */
#include "devices/device_description.hpp"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>

#include "devices/record_layout.hpp"

namespace drom::devices {
namespace {

[[noreturn]] void fail(const YAML::Node& node, const std::string& what) {
  throw DescriptionError(node.Mark().is_null() ? 0 : node.Mark().line + 1, what);
}

// Integers are decimal, or hexadecimal with 0x, or binary with 0b.
long long to_integer(const YAML::Node& node, const std::string& what) {
  if (!node.IsScalar()) fail(node, what + ": a number is expected");
  const std::string& s = node.Scalar();
  std::size_t i = 0;
  bool negative = false;
  // Steps past the sign, so the prefix is looked for after it: -0x10 gives -16.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (s.size() > i + 1 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X'))
    base = 16, i += 2;
  else if (s.size() > i + 1 && s[i] == '0' && (s[i + 1] == 'b' || s[i + 1] == 'B'))
    base = 2, i += 2;
  // Catches an empty text, a sign alone and a prefix with no digits: 0x has length 2 and i is 2 by
  // now.
  if (i == s.size()) fail(node, what + ": \"" + s + "\" is not a number");
  long long value = 0;
  for (; i < s.size(); ++i) {
    // A character that is no digit becomes 99, above the three bases, so one comparison refuses it
    // together with digits too large for the base, such as the 2 in 0b12.
    int digit = std::isdigit(static_cast<unsigned char>(s[i]))    ? s[i] - '0'
                : std::isxdigit(static_cast<unsigned char>(s[i])) ? std::tolower(s[i]) - 'a' + 10
                                                                  : 99;
    if (digit >= base) fail(node, what + ": \"" + s + "\" is not a number");
    // Tested before the multiplication, because signed overflow is undefined. The value holds the
    // magnitude only, so the negation at the end cannot overflow either.
    if (value > (std::numeric_limits<long long>::max() - digit) / base)
      fail(node, what + ": \"" + s + "\" is too large");
    value = value * base + digit;
  }
  return negative ? -value : value;
}

// Writes the lowest byte first: 0x1234 with width 2 becomes 34 12. at() throws when the field runs
// past the bytes.
void put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void set_field(std::vector<std::uint8_t>& bytes, const FieldDef& field, const YAML::Node& value,
               const std::string& where) {
  const std::string what = where + "." + std::string(field.name);
  if (field.type == FieldType::Text) {
    if (!value.IsScalar()) fail(value, what + ": a text is expected");
    const std::string& text = value.Scalar();
    // One byte of the width stays free for the closing zero, so a field of 8 takes at most 7
    // characters.
    if (text.size() >= field.width)
      fail(value,
           what + ": \"" + text + "\" is longer than " + std::to_string(field.width - 1) + " characters");
    for (std::size_t i = 0; i < field.width; ++i) bytes.at(field.offset + i) = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
      bytes.at(field.offset + i) = static_cast<std::uint8_t>(text[i]);
    return;
  }
  long long v = to_integer(value, what);
  // For the unsigned types lo stays 0, so negative numbers are refused.
  long long lo = 0, hi = 0;
  switch (field.type) {
    case FieldType::U8:
      hi = 0xFF;
      break;
    case FieldType::U16:
      hi = 0xFFFF;
      break;
    case FieldType::I16:
      lo = -32768, hi = 32767;
      break;
    case FieldType::U32:
      hi = 0xFFFFFFFFLL;
      break;
    case FieldType::Text:
      break;
  }
  if (v < lo || v > hi)
    fail(value,
         what + ": " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  // The cast keeps the two's complement bits, so -2 in an I16 field is stored as FE FF.
  put(bytes, field.offset, static_cast<std::uint64_t>(v), field.width);
}

// raw: {offset: byte or [bytes]} sets bytes that no field names.
void set_raw(std::vector<std::uint8_t>& bytes, const YAML::Node& raw, const std::string& where) {
  if (!raw.IsMap()) fail(raw, where + ".raw: a map of offsets to bytes is expected");
  for (const auto& item : raw) {
    long long offset = to_integer(item.first, where + ".raw offset");
    std::vector<long long> values;
    if (item.second.IsSequence()) {
      for (const auto& b : item.second) values.push_back(to_integer(b, where + ".raw byte"));
    } else {
      values.push_back(to_integer(item.second, where + ".raw byte"));
    }
    // A list fills neighbouring bytes from its offset on. The position is checked for each, so in
    // a 32-byte entry two bytes at 31 fail at 32.
    for (std::size_t i = 0; i < values.size(); ++i) {
      long long pos = offset + static_cast<long long>(i);
      if (pos < 0 || pos >= static_cast<long long>(bytes.size()))
        fail(item.first, where + ".raw: offset " + std::to_string(pos) + " is outside the " +
                             std::to_string(bytes.size()) + "-byte entry");
      if (values[i] < 0 || values[i] > 0xFF) fail(item.second, where + ".raw: a byte is 0..255");
      bytes[static_cast<std::size_t>(pos)] = static_cast<std::uint8_t>(values[i]);
    }
  }
}

std::vector<std::uint8_t> parse_entry(const RecordKind& kind, const YAML::Node& node,
                                      const std::string& where) {
  if (!node.IsMap()) fail(node, where + ": a map of fields is expected");
  // Fields the description leaves out stay zero.
  std::vector<std::uint8_t> bytes(kind.size, 0);
  for (const auto& item : node) {
    const std::string key = item.first.as<std::string>();
    if (key == "raw") continue;
    const FieldDef* field = find_field(kind, key);
    if (field == nullptr) fail(item.first, where + ": no field \"" + key + "\" in " + std::string(kind.key));
    set_field(bytes, *field, item.second, where);
  }
  // Raw bytes last, so they stand over named fields only where the author says so.
  if (node["raw"]) set_raw(bytes, node["raw"], where);
  return bytes;
}

}  // namespace

DeviceImage parse_device_description(std::string_view text) {
  YAML::Node root;
  try {
    root = YAML::Load(std::string(text));
  } catch (const YAML::Exception& e) {
    throw DescriptionError(e.mark.is_null() ? 0 : e.mark.line + 1, e.msg);
  }
  if (!root.IsMap()) throw DescriptionError(0, "a device description is a map with name, info and sections");
  DeviceImage device;
  // Collected so that a misspelt section name is an error; the section loop further down skips
  // absent sections in silence and would not notice it.
  std::set<std::string> known = {"name", "flags", "info"};
  for (const RecordKind& kind : entry_kinds()) known.insert(std::string(kind.key));
  for (const auto& item : root) {
    const std::string key = item.first.as<std::string>();
    if (!known.count(key)) fail(item.first, "unknown key \"" + key + "\"");
  }

  const YAML::Node name = root["name"];
  if (!name || !name.IsScalar() || name.Scalar().empty()) fail(root, "the device needs a name");
  device.name = name.Scalar();
  for (char c : device.name) {
    if (std::isupper(static_cast<unsigned char>(c)) || std::isspace(static_cast<unsigned char>(c)))
      fail(name, "the device name \"" + device.name + "\" must be lower case without blanks");
  }
  if (device.name.size() > 16)
    fail(name, "the device name \"" + device.name + "\" is longer than 16 characters");
  if (root["flags"]) device.flags = static_cast<std::uint8_t>(to_integer(root["flags"], "flags") & 0xFF);

  if (!root["info"]) fail(root, "the device needs its info block");
  device.info = parse_entry(info_kind(), root["info"], "info");

  for (const RecordKind& kind : entry_kinds()) {
    const YAML::Node list = root[std::string(kind.key)];
    if (!list) continue;
    if (!list.IsSequence()) fail(list, std::string(kind.key) + ": a list of entries is expected");
    std::size_t index = 0;
    for (const auto& entry : list) {
      device.sections[static_cast<std::size_t>(kind.section)].push_back(
          parse_entry(kind, entry, std::string(kind.key) + "[" + std::to_string(index++) + "]"));
    }
    // The section table stores the count in two bytes, which is why 65535 is the limit.
    if (index > 0xFFFF) fail(list, std::string(kind.key) + ": more than 65535 entries");
  }
  return device;
}

std::vector<std::uint8_t> build_record(const DeviceImage& device) {
  // Sized once, then filled in order: `end` is where the next block goes.
  std::size_t total = kSectionTableSize + device.info.size();
  for (const RecordKind& kind : entry_kinds())
    for (const auto& entry : device.sections[static_cast<std::size_t>(kind.section)]) total += entry.size();
  std::vector<std::uint8_t> record(total, 0);
  std::size_t end = kSectionTableSize;
  auto place = [&](const std::vector<std::uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(end));
    end += bytes.size();
  };
  // Fills the section's 20-byte slot in the table: section 3 starts at byte 60. Bytes not written
  // here keep the zero they were made with.
  auto describe = [&](int section, std::size_t count, std::size_t entry_size, std::size_t offset) {
    std::size_t d = static_cast<std::size_t>(section) * 20;
    record[d] = static_cast<std::uint8_t>(section);  // ord: the section's number
    put(record, d + 2, count, 2);                    // max
    put(record, d + 4, count, 2);                    // cnt
    put(record, d + 6, entry_size, 2);               // rsize
    put(record, d + 8, offset, 4);                   // roff
  };
  // Must come before place, which moves end past the block; the table needs the offset where the
  // block starts.
  describe(3, 1, kInfoSize, end);
  place(device.info);
  for (const RecordKind& kind : entry_kinds()) {
    const auto& entries = device.sections[static_cast<std::size_t>(kind.section)];
    // An empty section gets offset 0 but keeps its entry size. Two 10-byte entries with end at 200
    // are listed as count 2, offset 200, and then move end to 220.
    describe(kind.section, entries.size(), kind.size, entries.empty() ? 0 : end);
    for (const auto& entry : entries) place(entry);
  }
  return record;
}

}  // namespace drom::devices
