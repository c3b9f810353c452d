/*
 * Collects the signal names a design text declares into one sorted list that ignores letter case.
 * The scan finds each declaration keyword, cuts the right side out of its line and hands it on to
 * be split into single names, ranges and lists included. Lookups rely on names_ being sorted by
 * compare_names and free of duplicates; add keeps it so, and find_position and contains bisect on
 * that order.
 */
#include "ide/editor/symbol_table.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "ide/shell/shell_helpers.hpp"

namespace drom::ide {
namespace {



// toupper is undefined for negative values, so the char must go through unsigned char first.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Case-blind search of `word` in `text` from `from`; npos when absent.
std::size_t find_word(std::string_view text, std::string_view word, std::size_t from) {
  for (std::size_t at = from; at + word.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < word.size() && upper(text[at + i]) == upper(word[i])) ++i;
    if (i == word.size()) return at;
  }
  return std::string_view::npos;
}

// The [start, end) spans of the text's comments; a comment left open runs to the end.
std::vector<std::pair<std::size_t, std::size_t>> comment_spans(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (std::size_t open = text.find("/*"); open != std::string_view::npos;) {
    const std::size_t close = text.find("*/", open + 2);
    const std::size_t end = close == std::string_view::npos ? text.size() : close + 2;
    spans.emplace_back(open, end);
    open = text.find("/*", end);
  }
  return spans;
}

// The spans are in order and apart: the last one that starts at or before `at` decides.
bool in_comment(const std::vector<std::pair<std::size_t, std::size_t>>& spans, std::size_t at) {
  // upper_bound finds the first span starting after `at`, so the one before it is the only
  // candidate. With [2,8) and [20,30), position 8 picks the first span and lies outside it, as
  // ends are exclusive.
  const auto after =
      std::upper_bound(spans.begin(), spans.end(), at,
                       [](std::size_t position, const auto& span) { return position < span.first; });
  return after != spans.begin() && at < std::prev(after)->second;
}

// The text after the first `mark`, trimmed; nothing when there is no `mark`.
std::string_view after(std::string_view text, char mark) {
  const std::size_t at = text.find(mark);
  return at == std::string_view::npos ? std::string_view() : trim_blanks(text.substr(at + 1));
}

std::string_view before(std::string_view text, char mark) { return trim_blanks(text.substr(0, text.find(mark))); }

// The run of decimal digits that ends `text`.
std::string_view trailing_digits(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && is_digit(text[start - 1])) --start;
  return text.substr(start);
}

// The value of a digit run, 1 for none; runs too long to matter stop growing past the
// range limit, so any range they bound is refused.
long long number_of(std::string_view digits) {
  if (digits.empty()) return 1;
  long long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    // The value is at most 10^12 before each multiplication, so it cannot overflow.
    if (value > 1'000'000'000'000LL) break;
  }
  return value;
}

}  // namespace

std::string symbol_syntax_message(std::string_view declared) {
  return "Possible syntax error in symbol declaration: " + std::string(declared) +
         "Unable to add symbol(s) to the symbol list.";
}

// Characters decide from the left and a prefix comes before the longer name, so digits do not sort
// by value: A1, A10, A2.
int compare_names(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = upper(a[i]), y = upper(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void SymbolTable::load(std::string_view text, const Reporter& report) {
  const auto comments = comment_spans(text);
  for (const std::string_view keyword : {"Pin", "Node", "Field"}) {
    for (std::size_t at = find_word(text, keyword, 0); at != std::string_view::npos;
         at = find_word(text, keyword, at + 3)) {
      if (in_comment(comments, at)) continue;
      std::string_view line = text.substr(at);
      line = line.substr(0, line.find_first_of("\r\n"));
      if (keyword != "Field") {
        if (line.find('=') == std::string_view::npos) continue;
        // "PIN 1 = !oe;" gives "!oe;" here and "!oe" after the cut. A declaration whose semicolon
        // is on a later line is passed over without a report.
        const std::string_view right = after(line, '=');
        if (right.find(';') == std::string_view::npos) continue;
        add_declared(before(right, ';'), report);
        continue;
      }
      if (line.find(';') == std::string_view::npos || line.find('=') == std::string_view::npos) continue;
      // A field yields names from both sides: "FIELD addr = [a3..0];" files addr, then a0 to a3.
      const std::size_t blank = line.find_first_of(" \t");
      if (blank == std::string_view::npos) continue;
      const std::string_view statement = trim_blanks(line.substr(blank));
      add_declared(before(statement, '='), report);
      add_declared(before(after(statement, '='), ';'), report);
    }
  }
}

// Text without a leading bracket is one name. In brackets, ".." is looked for first and makes a
// range, then a comma makes a list; anything else, such as "[a]" or a missing "]", adds nothing
// and is reported at the end.
void SymbolTable::add_declared(std::string_view declared, const Reporter& report) {
  if (declared.empty() || declared.front() != '[') {
    add(declared);
    return;
  }
  bool added = false;
  if (declared.size() >= 2 && declared.back() == ']') {
    const std::string inner = strip_non_printable(trim_blanks(declared.substr(1, declared.size() - 2)));
    const std::size_t dots = inner.find("..");
    if (dots != std::string::npos) {
      // For "[d3..0]" the left part "d3" gives the number 3 and the prefix "d", the right end
      // gives 0, and d0 to d3 are added. Leading zeros are lost: "[d00..03]" gives the same names.
      const std::string_view left(inner.data(), dots);
      const std::string_view left_digits = trailing_digits(left);
      const long long from = number_of(left_digits), to = number_of(trailing_digits(inner));
      // A bound without digits loses its last character, as one with digits loses them.
      const std::string prefix(left.substr(0, left.size() - std::max<std::size_t>(left_digits.size(), 1)));
      const long long low = std::min(from, to), high = std::max(from, to);
      // The difference is one less than the count: 0..1023 makes 1024 names and passes, 0..1024 is
      // refused and reported.
      if (high - low < kMaxRangeNames) {
        for (long long n = low; n <= high; ++n) add(prefix + std::to_string(n));
        added = true;
      }
    } else if (declared.find(',') != std::string_view::npos) {
      std::size_t start = 0;
      for (;;) {
        const std::size_t comma = inner.find(',', start);
        add(std::string_view(inner).substr(start,
                                           comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      added = true;
    }
  }
  if (!added && report) report(symbol_syntax_message(declared));
}

void SymbolTable::add(std::string_view name) {
  if (!name.empty() && name.front() == '!') name.remove_prefix(1);
  name = name.substr(0, name.find('.'));
  const auto place = std::lower_bound(
      names_.begin(), names_.end(), name,
      [](const std::string& entry, std::string_view wanted) { return compare_names(entry, wanted) < 0; });
  if (place != names_.end() && compare_names(*place, name) == 0) return;
  names_.insert(place, std::string(name));
}

int SymbolTable::find_position(std::string_view name) const {
  if (names_.empty()) return 0;
  int low = 1, high = static_cast<int>(names_.size());
  // The middle rounds down, so it stays below `high` and each step shrinks the span. With A, C, E,
  // a search for D meets C, moves `low` to 3 and returns 3 without comparing E; F also ends at 3.
  while (low < high) {
    const int middle = (low + high) / 2;
    const int order = compare_names(names_[middle - 1], name);
    if (order == 0) return middle;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

bool SymbolTable::contains(std::string_view name) const {
  // find_position may return a mere neighbour, so the entry is compared again; 0 means an empty
  // list and must not index names_.
  const int at = find_position(name);
  return at > 0 && compare_names(names_[at - 1], name) == 0;
}

}  // namespace drom::ide
