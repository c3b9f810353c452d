// The argument vector of a command text and the option scanner over it.
#include "fitters/minimizer/espresso/arguments.hpp"

namespace drom::espresso {
namespace {

// Cuts a command text into words and reads options from the resulting vector. The main routine
// gets that vector by reference, so it can take words out before scanning. Scanning is a series of
// get_option calls sharing one OptionScanner, which holds the place between calls; removing
// arguments midway would shift the words under its index.
bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_separator(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int count_words(std::string_view text) {
  int words = 0;
  bool inside = false;
  for (char c : text) {
    if (is_white_space(c)) {
      inside = false;
    } else if (!inside) {
      inside = true;
      ++words;
    }
  }
  return words;
}

ArgumentVector split_command_words(std::string_view text) {
  ArgumentVector words;
  // The count is only a capacity hint, since it splits at more characters than the loop below:
  // "a\nb" counts as two words but is stored as one.
  words.reserve(static_cast<std::size_t>(count_words(text)));
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_separator(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !is_separator(text[i])) ++i;
    // Trailing separators leave i equal to start, so no empty word is added.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

int run_with_argument_string(std::string_view text, const std::function<int(ArgumentVector&)>& main_routine) {
  ArgumentVector argv = split_command_words(text);
  return main_routine(argv);
}

void argv_remove_at(ArgumentVector& argv, std::size_t index) {
  if (index < argv.size()) argv.erase(argv.begin() + static_cast<std::ptrdiff_t>(index));
}

// The search starts at 1, so the program name is never matched or removed. A word given twice
// needs two calls.
bool argv_find(ArgumentVector& argv, std::string_view word) {
  for (std::size_t i = 1; i < argv.size(); ++i) {
    if (argv[i] == word) {
      argv_remove_at(argv, i);
      return true;
    }
  }
  return false;
}

// For "-o fr x" with letters "o:", the first call returns 'o' with value "fr" and leaves the index
// on "x"; the next call returns kOptionsEnd.
int get_option(OptionScanner& scanner, const ArgumentVector& argv, std::string_view letters,
               std::ostream& err) {
  scanner.value.clear();
  scanner.has_value = false;
  const std::string program = argv.empty() ? std::string("espresso") : argv[0];
  // Between arguments, or at the end of one: start on the next argument.
  if (scanner.position == 0 || scanner.index == 0 || scanner.position >= argv[scanner.index - 1].size()) {
    scanner.position = 0;
    if (scanner.index == 0) scanner.index = 1;
    if (scanner.index >= argv.size()) return kOptionsEnd;
    const std::string& arg = argv[scanner.index];
    // The index has not moved yet, so it stays on this first file argument; "--" below is stepped
    // over instead.
    if (arg.empty() || arg[0] != '-' || arg == "-") return kOptionsEnd;
    ++scanner.index;
    if (arg == "--") return kOptionsEnd;
    scanner.position = 1;
  }
  const std::string& arg = argv[scanner.index - 1];
  // The position advances before the letter is checked, so after an unknown letter the next call
  // goes on with the following one.
  const char letter = arg[scanner.position++];
  const std::size_t at = letters.find(letter);
  if (letter == ':' || at == std::string_view::npos) {
    err << program << ": unknown option " << letter << '\n';
    return kOptionError;
  }
  if (at + 1 < letters.size() && letters[at + 1] == ':') {
    if (scanner.position < arg.size()) {
      scanner.value = arg.substr(scanner.position);
    } else if (scanner.index < argv.size()) {
      // The next word is taken as the value even if it begins with '-'.
      scanner.value = argv[scanner.index++];
    } else {
      // The option is the last word: there is no value to take.
      scanner.position = 0;
      err << program << ": option " << letter << " needs a value\n";
      return kOptionError;
    }
    scanner.has_value = true;
    scanner.position = 0;
  }
  // The cast keeps letters non-negative, so a char of -1 cannot be mistaken for kOptionsEnd.
  return static_cast<unsigned char>(letter);
}

}  // namespace drom::espresso
