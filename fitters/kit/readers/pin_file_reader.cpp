#include "fitters/kit/readers/pin_file_reader.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "platform/regular_file.hpp"

namespace drom::fitkit {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool SameNoCase(std::string_view word, const char* keyword) {
  return StrEqual(std::string(word).c_str(), keyword) == 1;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Reads the words of the head of the file: white space separates them, and a word opened
// by a double quote runs to the closing quote (or the end of its line), blanks included.
class WordReader {
 public:
  explicit WordReader(std::string_view text) : text_(text) {}

  std::optional<std::string_view> Next() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    if (at_ >= text_.size()) return std::nullopt;
    const std::size_t start = at_;
    if (text_[at_] == '"') {
      ++at_;
      while (at_ < text_.size() && text_[at_] != '"' && text_[at_] != '\n') ++at_;
      if (at_ < text_.size() && text_[at_] == '"') ++at_;
    } else {
      while (at_ < text_.size() && !IsBlank(text_[at_])) ++at_;
    }
    return text_.substr(start, at_ - start);
  }

  // The text after the line of the last word read.
  std::string_view AfterLine() const {
    const std::size_t end = text_.find('\n', at_);
    return end == std::string_view::npos ? std::string_view() : text_.substr(end + 1);
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The pin or node number of an assignment line: decimal digits only, at most nine of them.
std::optional<int> PinNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// One assignment line as name and number; none when it does not read so. The last colon
// separates them, attached to either word or standing alone.
std::optional<UserPin> Assignment(std::string_view line) {
  const std::size_t colon = line.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view name = Trim(line.substr(0, colon));
  const std::optional<int> number = PinNumber(Trim(line.substr(colon + 1)));
  if (name.empty() || !number) return std::nullopt;
  for (char c : name) {
    if (IsBlank(c)) return std::nullopt;
  }
  return UserPin{std::string(name), *number, 0};
}

bool IsSupplyName(const std::string& name) {
  return StrIndexInArgs(name.c_str(), {"GND", "GND*", "VCC", "VCCIO", "VCCINT"}) != 0;
}

}  // namespace

void PinFileReadText(KitRun& run, std::string_view text, std::string_view file_name, List<UserPin>& pins) {
  pins = List<UserPin>();
  WordReader words(text);
  std::optional<std::string_view> word;
  do {
    word = words.Next();
    if (!word) return;
  } while (!SameNoCase(*word, "CHIP"));
  const std::optional<std::string_view> chip = words.Next();
  const std::optional<std::string_view> assigned = chip ? words.Next() : std::nullopt;
  if (!assigned || !SameNoCase(*assigned, "ASSIGNED")) {
    MsgPrint(run, "Syntax error near word CHIP in .PIN file\n");
    return;
  }
  std::string_view rest = words.AfterLine();
  // The number of the first assignment line, for the messages.
  int line_number = 1;
  for (char c : text.substr(0, text.size() - rest.size())) line_number += c == '\n' ? 1 : 0;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = Trim(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty()) {
      if (std::optional<UserPin> pin = Assignment(line)) {
        if (!IsSupplyName(pin->name)) pins.add(std::move(*pin));
      } else {
        MsgPrintCode(run, 0,
                     std::string(file_name) + " line " + std::to_string(line_number) +
                         " does not read as name : number, skipped: " + std::string(line));
      }
    }
    ++line_number;
  }
}

std::string PinFileName(const KitRun& run) { return run.host->FitDesignName() + ".pin"; }

void PinFileRead(KitRun& run) {
  run.UserPinList = List<UserPin>();
  const std::string name = PinFileName(run);
  const std::optional<std::string> text = platform::read_regular_file(name);
  if (!text) {
    MsgPrint(run, "Can not open " + name + " file\n");
    return;
  }
  PinFileReadText(run, *text, name, run.UserPinList);
}

void PinFileReadIfPresent(KitRun& run) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(PinFileName(run), error))) {
    run.UserPinList = List<UserPin>();
    return;
  }
  PinFileRead(run);
}

}  // namespace drom::fitkit
