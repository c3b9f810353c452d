/*
 * Turns the program's arguments into the list of words that the command runner parses. When a
 * command file is named, FitReadCommandFile splits its text and puts the remaining arguments
 * behind it. FitBuildCommand then checks the vector and copies it word by word, handing strategy
 * items to FitRewriteStrategy, which moves the shared position forward. FitCommandText renders the
 * finished list for display only. A result of 0 from the build steps means a usage text was
 * already asked for, and the command list may then be half filled.
 */
#include "fitters/cpld/frame/fit_command_line.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/kit_file.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::cpld {
namespace {

// The cast matters for bytes above 127: isspace is undefined for a negative char.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
// A lone "-" and a negative number such as "-5" count as options too, so neither can be an
// option's value.
bool IsOption(std::string_view word) { return !word.empty() && word.front() == '-'; }

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::unique_ptr<fitkit::KitFile> file = fitkit::FileOpenRead(path.c_str());
  if (!file) return std::nullopt;
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file->stream())) > 0) text.append(buffer, n);
  return text;
}

}  // namespace

std::vector<std::string> CommandFileWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at >= text.size()) break;
    const std::size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    const std::string_view word = text.substr(start, at - start);
    if (word.front() == '#') {
      // "#...#" is a comment by itself; any other word from '#' on skips the text up to the
      // next '#' or the end of the line, both included.
      if (word.size() > 1 && word.back() == '#') continue;
      while (at < text.size() && text[at] != '#' && text[at] != '\n') ++at;
      if (at < text.size()) ++at;
      continue;
    }
    // The closing quote is searched from the opening one, since the word was cut at the first
    // blank. Text right after the closing quote starts a new word: "my file"x gives my file and x,
    // and "" gives one empty word.
    if (word.front() == '"') {
      // The argument runs from after the quote to the next quote (or the end); neither
      // quote is part of it.
      const std::size_t close = text.find('"', start + 1);
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      words.emplace_back(text.substr(start + 1, end - start - 1));
      at = close == std::string_view::npos ? text.size() : close + 1;
      continue;
    }
    words.emplace_back(word);
  }
  return words;
}

int FitReadCommandFile(const std::string& path, const std::vector<std::string>& argv,
                       std::vector<std::string>& out) {
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return kCommandFileUnopenable;
  // Slot 0 stands for the program's name, so that the merged vector is walked from 1 like argv.
  std::vector<std::string> words{std::string()};
  for (std::string& word : CommandFileWords(*text)) words.push_back(std::move(word));
  bool skipped = false;
  for (std::size_t i = 1; i < argv.size(); ++i) {
    // StrEqual is non-zero on a match. Only the first "-c" is dropped; a later one, or one inside
    // the file, is copied as a plain word.
    if (!skipped && fitkit::StrEqual(argv[i].c_str(), "-c") != 0) {
      skipped = true;
      ++i;  // the file's name
      continue;
    }
    words.push_back(argv[i]);
  }
  // Slot 0 is not counted: 500 words pass, 501 fail. On failure `out` is left untouched.
  if (words.size() - 1 > kMaxCommandFileWords) return kCommandFileTooManyWords;
  out = std::move(words);
  // This count includes slot 0, so even an empty file gives 1 and cannot be mistaken for the
  // failure codes 0 and -1.
  return static_cast<int>(out.size());
}

int FitRewriteStrategy(CpldRun& run, const std::vector<std::string>& argv, std::size_t& pos,
                       std::vector<std::string>& command) {
  const std::size_t key_at = pos + 1;
  if (key_at >= argv.size() || IsOption(argv[key_at])) return FitUsage(run);
  const std::string& item = argv[key_at];
  const std::size_t equals = item.find('=');
  // The split is at the first '=', so k=a=b has the value a=b; "k=" gives an empty value and "=v"
  // is refused.
  if (equals != std::string::npos) {  // key=value in one word
    const std::string key = item.substr(0, equals);
    const std::string value = item.substr(equals + 1);
    if (key.empty() || key.size() > kMaxStrategyField || value.size() > kMaxStrategyField)
      return FitUsage(run);
    command.insert(command.end(), {"-" + key, value});
    pos = key_at;
    return 1;
  }
  const std::size_t next = key_at + 1;
  if (next >= argv.size() || IsOption(argv[next])) return FitUsage(run);  // a key without value
  if (argv[next].front() != '=') {                                        // key value
    command.insert(command.end(), {"-" + item, argv[next]});
    pos = next;
    return 1;
  }
  // key = a b c, or key =a b c: the item -key a,b,c.
  std::size_t last = next;
  std::string value;
  // With key = a b -x the value starts as a, grows to a,b and stops before -x; with key =a b it
  // starts from the text behind the '='.
  if (argv[next] == "=") {
    last = next + 1;
    if (last >= argv.size() || IsOption(argv[last])) return FitUsage(run);
    value = argv[last];
  } else {
    value = argv[next].substr(1);
  }
  while (last + 1 < argv.size() && !IsOption(argv[last + 1])) value += ',' + argv[++last];
  command.insert(command.end(), {"-" + item, value});
  // The caller's loop adds one to pos, so it must rest on the last word used, not after it.
  pos = last;
  return 1;
}

int FitBuildCommand(CpldRun& run, const std::vector<std::string>& argv, std::vector<std::string>& command) {
  const std::size_t count = argv.empty() ? 0 : argv.size() - 1;
  if (count == 0) return FitUsage(run);
  for (std::size_t pos = 1; pos <= count; ++pos) {
    if (argv[pos].size() > kMaxWord) return FitUsage(run);
  }
  command = {"zorn" + std::string(run.device.number)};
  if (count == 1) {
    const std::string& word = argv[1];
    // The exact "-h2" has to be tested before the general option test, which would catch it as
    // well.
    if (fitkit::StrEqual(word.c_str(), "-h2") != 0) return FitAdvancedUsage(run);
    if (IsOption(word)) return FitUsage(run);  // -help and any other option alone
    command.push_back(word);
    return 1;
  }
  for (std::size_t pos = 1; pos <= count; ++pos) {
    const std::string& word = argv[pos];
    if (!IsOption(word)) {
      // Values of options are consumed below and never get here. So "in out -x v" passes, while
      // "-x v in" is refused because in stands at position 3.
      if (pos > 2) return FitUsage(run);  // only the input and output names stand alone
      command.push_back(word);
    } else if (fitkit::StrIndexInArgs(word.c_str(), {"-strategy", "-str"}) != 0) {
      if (FitRewriteStrategy(run, argv, pos, command) == 0) return 0;
    } else {
      command.push_back(word);
      // Any bare word after an option becomes its value: in "in -silent out", out belongs to
      // -silent and is not the output name.
      if (pos < count && !IsOption(argv[pos + 1])) command.push_back(argv[++pos]);
    }
  }
  return 1;
}

std::string FitCommandText(const std::vector<std::string>& command) {
  std::string text;
  for (const std::string& word : command) {
    if (!text.empty()) text += ' ';
    // An empty word is not plain, so it shows as "" instead of vanishing between two blanks.
    const bool plain = !word.empty() && std::none_of(word.begin(), word.end(), [](char c) {
      return IsBlank(c) || c == '"';
    });
    if (plain) {
      text += word;
      continue;
    }
    text += '"';
    for (const char c : word) {
      // Backslashes are doubled only inside quotes: a\b stays as it is, a\b c becomes "a\\b c".
      // CommandFileWords knows no such escapes, so this text does not always read back as the same
      // words.
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    text += '"';
  }
  return text;
}

}  // namespace drom::cpld
