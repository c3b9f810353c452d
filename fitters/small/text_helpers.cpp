/*
 * Case-blind comparison, searching, case conversion, word scanning and small fill, power and
 * file-name helpers, free functions without shared state. The comparisons rest on StrNCaseCmp,
 * which folds both sides to upper case one character at a time; StrCaseCmp and StrCaseFind only
 * choose the length or the slice it sees. ToLower and ToUpper copy their argument and hand the
 * copy to the in-place versions.
 */
#include "fitters/small/text_helpers.hpp"

#include <cctype>
#include <filesystem>

namespace drom::small {
namespace {

int upper(char c) { return std::toupper(static_cast<unsigned char>(c)); }

// The size test comes first, so text[i] is not read past the end of the view.
bool ends_text(std::string_view text, std::size_t i) {
  return i >= text.size() || text[i] == '\0' || static_cast<unsigned char>(text[i]) == 0xFF;
}

}  // namespace

int StrCaseCmp(std::string_view a, std::string_view b) {
  // Taking the longer length makes a prefix differ from the longer text: "ab" against "abc"
  // compares 0 with 'C' at index 2 and gives -1.
  const std::size_t n = a.size() > b.size() ? a.size() : b.size();
  return StrNCaseCmp(a, b, n);
}

int StrNCaseCmp(std::string_view a, std::string_view b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = i < a.size() ? upper(a[i]) : 0;
    const int cb = i < b.size() ? upper(b[i]) : 0;
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both sides are 0 here, so an embedded NUL ends the comparison just as the end of a text
    // does.
    if (ca == 0) return 0;
  }
  return 0;
}

bool StrCaseFind(std::string_view text, std::string_view piece) {
  if (piece.empty()) return true;
  // Adding to i, rather than subtracting the sizes, avoids unsigned wraparound when piece is
  // longer than text.
  for (std::size_t i = 0; i + piece.size() <= text.size(); ++i) {
    if (StrNCaseCmp(text.substr(i, piece.size()), piece, piece.size()) == 0) return true;
  }
  return false;
}

void StrToLower(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void StrToUpper(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string ToLower(std::string_view text) {
  std::string s(text);
  StrToLower(s);
  return s;
}

std::string ToUpper(std::string_view text) {
  std::string s(text);
  StrToUpper(s);
  return s;
}

std::optional<std::size_t> NextWord(std::string_view text, std::size_t position) {
  std::size_t i = position;
  while (!ends_text(text, i) && text[i] == ' ') ++i;
  while (!ends_text(text, i) && text[i] != ' ') ++i;
  while (!ends_text(text, i) && text[i] == ' ') ++i;
  if (ends_text(text, i)) return std::nullopt;
  return i;
}

std::size_t FillChars(std::string& text, std::size_t count, char c) {
  if (text.size() < count) text.resize(count);
  for (std::size_t i = 0; i < count; ++i) text[i] = c;
  return count;
}

bool IsRunOf(std::string_view text, char c, std::size_t n) {
  for (std::size_t i = 0; i < n && i < text.size() && text[i] != '\0'; ++i) {
    if (text[i] != c) return false;
  }
  return true;
}

// The test of a comes first, so 0 to the power 0 is 0. The result starts at a, so n = 3 multiplies
// twice: 2, 4, 8.
long IntPower(long a, int n) {
  if (a == 0) return 0;
  if (n == 0) return 1;
  long result = a;
  for (int i = 1; i < n; ++i) result *= a;
  return result;
}

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool MakeFreshFileName(std::string& name) {
  if (name.empty()) return false;
  for (int tries = 0; tries < 255; ++tries) {
    std::error_code ignored;
    if (!std::filesystem::exists(name, ignored)) return true;
    name.back() = static_cast<char>(name.back() + 1);
  }
  std::error_code ignored;
  // The loop's last increment has not been tested yet, hence one more look.
  return !std::filesystem::exists(name, ignored);
}

const char* PinOrNode(int number) { return number <= 44 ? "pin" : "node"; }

std::vector<std::string> SplitWords(std::string_view line, std::string_view separators) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : line) {
    if (separators.find(c) != std::string_view::npos) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // The last word has no separator after it to push it.
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace drom::small
