/*
 * Works on product terms as plain strings, and on lists of them. Functions that edit a term or set
 * change it in place, so a pointer to a term that stays in its list sees the new text. Minimizing
 * and complementing pass a vector of strings to the cube routines and build a new list from the
 * answer; when minimizing replaces the set, pointers into the old one end there. CoverList points
 * at terms and matches them by text, not by address; CopyCovers turns those pointers towards terms
 * it owns.
 */
#include "fitters/small/cover.hpp"

#include <algorithm>

#include "fitters/small/cube_term.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {}  // namespace

CoverSet MakeCoverSet(const std::vector<std::string>& texts) {
  CoverSet set;
  for (const std::string& text : texts) set.emplace_back(text);
  return set;
}

std::vector<std::string> CoverTexts(const CoverSet& set) {
  std::vector<std::string> texts;
  for (const Cover& c : set) texts.push_back(c.text);
  return texts;
}

// Flags are set but not cleared, so calls over several terms with one vector gather the union of
// their columns: -1- and then 1-0 leave all three at 1.
void MarkColumns(const Cover& term, std::vector<int>& flags) {
  if (flags.size() < term.text.size()) flags.resize(term.text.size());
  for (std::size_t i = 0; i < term.text.size(); ++i)
    if (is_literal(term.text[i])) flags[i] = 1;
}

int SingleLiteralPos(const Cover& term) {
  int found = -1;
  for (std::size_t i = 0; i < term.text.size(); ++i) {
    if (!is_literal(term.text[i])) continue;
    if (found >= 0) return -1;
    found = static_cast<int>(i);
  }
  return found;
}

bool IsConstantTerm(const CoverSet& set) {
  if (set.size() != 1) return false;
  const std::string& text = set.front().text;
  return std::none_of(text.begin(), text.end(), is_literal);
}

int CountColumn(const CoverSet& set, int column, char c) {
  int n = 0;
  for (const Cover& term : set) {
    // A term too short to have the column counts as no match.
    if (column < 0 || column >= term.len()) continue;
    const char x = term.text[static_cast<std::size_t>(column)];
    if ((c == '0' || c == '1') ? x == c : is_literal(x)) ++n;
  }
  return n;
}

void RemoveCoverText(CoverSet& set, std::string_view text, Log& log) {
  auto it = std::find_if(set.begin(), set.end(), [&](const Cover& c) { return c.text == text; });
  if (it == set.end()) return;
  if (set.size() == 1) {
    log.write(channel::kStderr, "The only Cover in an equation is being removed\n");
    return;
  }
  // The front node stays and takes over the second text, so a pointer to the first Cover remains
  // valid while one to the second does not: A, B, C without A becomes B, C, with B in A's old
  // node.
  if (it == set.begin()) {
    auto second = std::next(set.begin());
    set.front().text = second->text;
    set.erase(second);
    return;
  }
  set.erase(it);
}

bool SameText(const Cover& a, const Cover& b) { return a.text == b.text; }

bool ListHasText(const CoverSet& set, const Cover& term) {
  return std::any_of(set.begin(), set.end(), [&](const Cover& c) { return c.text == term.text; });
}

void IntersectInPlace(Cover& a, const Cover& b) {
  if (a.text.size() < b.text.size()) a.text.resize(b.text.size(), '-');
  bool conflict = false;
  for (std::size_t i = 0; i < b.text.size(); ++i) {
    const char y = b.text[i];
    if (!is_literal(y)) continue;
    if (a.text[i] == '-') {
      a.text[i] = y;
    } else if (a.text[i] != y) {
      conflict = true;
    }
  }
  // 1-0 and 11- give 110, while 10- and 11- clash in column 1 and give ---.
  if (conflict) a.text.assign(a.text.size(), '-');
}

void DeleteColumn(CoverSet& set, int column) {
  for (Cover& term : set) {
    if (column >= 0 && column < term.len()) term.text.erase(static_cast<std::size_t>(column), 1);
  }
}

int StretchInternal(CoverSet& set, int n, std::string_view text, Log& log) {
  if (static_cast<int>(text.size()) != n)
    log.write(channel::kDebugOnly | channel::kReport, "ERROR, Cover::StretchInternal()\n");
  for (Cover& term : set) term.text += text;
  return 0;
}

int StretchCovers(CoverSet& set, int n) {
  for (Cover& term : set) term.text.append(static_cast<std::size_t>(std::max(n, 0)), '-');
  return 0;
}

// For 1-0 and -10, column 0 sets p and column 1 sets q, giving (0, 1). Opposite literals in a
// column end the search at once.
std::pair<int, int> TwoDashDifference(const Cover& a, const Cover& b) {
  if (a.text.size() != b.text.size()) return {-1, -1};
  int p = -1;
  int q = -1;
  int differences = 0;
  for (std::size_t i = 0; i < a.text.size(); ++i) {
    const char x = a.text[i];
    const char y = b.text[i];
    if (x == y) continue;
    ++differences;
    if (is_literal(x) && y == '-') {
      p = static_cast<int>(i);
    } else if (x == '-' && is_literal(y)) {
      q = static_cast<int>(i);
    } else {
      return {-1, -1};
    }
  }
  if (differences != 2) return {-1, -1};
  return {p, q};
}

void FillDashes(Cover& term, std::string_view text) {
  for (std::size_t i = 0; i < term.text.size() && i < text.size(); ++i)
    if (term.text[i] == '-') term.text[i] = text[i];
}

bool MinimizeCoverList(CoverSet& set) {
  if (set.empty()) return false;
  const std::vector<std::string> merged = CubeTexts(Minimize(MakeCubeList(CoverTexts(set))));
  // Only the number of terms decides: a merged form with as many terms but fewer literals is
  // dropped and the set stays untouched.
  if (merged.size() >= set.size()) return false;
  set = MakeCoverSet(merged);
  return true;
}

CoverSet ComplementCoverList(const CoverSet& set) { return MakeCoverSet(ComplementTexts(CoverTexts(set))); }

int CoverList::CountOf(const Cover& term) const {
  for (const Entry& e : entries_)
    if (e.cover != nullptr && e.cover->text == term.text) return e.count;
  return -1;
}

void CoverList::AddCounted(Cover* term) {
  for (Entry& e : entries_) {
    if (e.cover != nullptr && e.cover->text == term->text) {
      ++e.count;
      return;
    }
  }
  Append(term);
}

void CoverList::CopyCovers() {
  for (Entry& e : entries_) {
    if (e.cover == nullptr) continue;
    // The copies live in a std::list because its elements keep their addresses as it grows; the
    // pointers taken here would dangle in a growing vector.
    owned_.push_back(*e.cover);
    e.cover = &owned_.back();
  }
}

// An entry removes at most one term, whatever its count.
void CoverList::RemoveEach(CoverSet& set, Log& log) const {
  for (const Entry& e : entries_)
    if (e.cover != nullptr) RemoveCoverText(set, e.cover->text, log);
}

}  // namespace drom::small
