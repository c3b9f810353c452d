#include "ide/shell/option_file.hpp"

#include <charconv>
#include <limits>

namespace drom::ide {
namespace {

// The items of a file, read in order; an item past the end of the file reads as empty.
class ItemReader {
 public:
  explicit ItemReader(std::string_view bytes) : bytes_(bytes) {}

  std::string_view next() {
    if (bytes_.size() - pos_ < 2) {
      pos_ = bytes_.size();
      return {};
    }
    const std::size_t length =
        static_cast<unsigned char>(bytes_[pos_]) | static_cast<unsigned char>(bytes_[pos_ + 1]) << 8;
    pos_ += 2;
    const std::size_t taken = std::min(length, bytes_.size() - pos_);
    std::string_view item = bytes_.substr(pos_, taken);
    pos_ += taken;
    return item;
  }
  std::size_t remaining() const { return bytes_.size() - pos_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// A decimal number, blanks around it allowed, within [low, high].
std::optional<std::int64_t> decimal(std::string_view text, std::int64_t low, std::int64_t high) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

// Each keyword takes at least a word item (2 bytes) and a colour item with one digit (3).
constexpr std::size_t kSmallestKeywordBytes = 5;
// The highest index the table takes: its indices are 16-bit numbers.
constexpr std::int64_t kHighestKeywordIndex = std::numeric_limits<std::int16_t>::max();

bool append_item(std::string& out, std::string_view text) {
  if (text.size() > 0xFFFF) return false;
  out += static_cast<char>(text.size() & 0xFF);
  out += static_cast<char>(text.size() >> 8);
  out += text;
  return true;
}

}  // namespace

OptionStrings startup_options() { return {"jasxlm4", "l", "-a", ""}; }

OptionFileContent default_option_content() {
  return {{"jasxlbm4", "l", "-a", "-nfProojTsa1N1c2p3u100m005l025t00:00:55"}, default_keywords()};
}

std::optional<OptionFileContent> read_option_file(std::string_view bytes) {
  ItemReader items(bytes);
  OptionFileContent content;
  items.next();  // the identification, whatever version it names
  content.options.compiler = items.next();
  content.options.simulator = items.next();
  content.options.vhdl = items.next();
  content.options.partition = items.next();

  const std::string_view bound_text = items.next();
  std::int64_t highest = 0;
  if (!bound_text.empty()) {
    const auto bound = decimal(bound_text, 0, kHighestKeywordIndex);
    if (!bound) return std::nullopt;
    highest = *bound;
  }
  // A count the rest of the file cannot hold is refused before any table is made.
  if (static_cast<std::size_t>(highest + 1) * kSmallestKeywordBytes > items.remaining()) return std::nullopt;

  content.keywords.resize(static_cast<std::size_t>(highest + 1));
  for (KeywordEntry& entry : content.keywords) {
    entry.word = items.next();
    const auto color = decimal(items.next(), std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max());
    if (!color) return std::nullopt;
    entry.color = static_cast<std::int32_t>(*color);
  }
  return content;
}

std::optional<std::string> write_option_file(const OptionFileContent& content) {
  std::string out;
  bool ok = append_item(out, kOptionFileIdent) && append_item(out, content.options.compiler) &&
            append_item(out, content.options.simulator) && append_item(out, content.options.vhdl) &&
            append_item(out, content.options.partition);
  // An empty table still writes one entry's bound: the reader's table has at least one.
  const std::size_t highest = content.keywords.empty() ? 0 : content.keywords.size() - 1;
  ok = ok && append_item(out, std::to_string(highest));
  if (content.keywords.empty()) {
    ok = ok && append_item(out, "") && append_item(out, "0");
  }
  for (const KeywordEntry& entry : content.keywords) {
    ok = ok && append_item(out, entry.word) && append_item(out, std::to_string(entry.color));
  }
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace drom::ide
