#pragma once
// Product terms of the fitter's equations as text cubes (one character per input column of
// the design: '1', '0' or '-'). A CoverSet is one set of an equation (its ON-set or OFF-set)
// in list order; a CoverList counts references to terms that stand in other lists.
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drom::small {

class Log;

struct Cover {
  Cover() = default;
  explicit Cover(std::string_view t) : text(t) {}
  int len() const { return static_cast<int>(text.size()); }
  std::string text;
};

using CoverSet = std::list<Cover>;

CoverSet MakeCoverSet(const std::vector<std::string>& texts);
std::vector<std::string> CoverTexts(const CoverSet& set);

// flags[i] = 1 for every column where the term has a literal (flags grow as needed).
void MarkColumns(const Cover& term, std::vector<int>& flags);
// The column of the term's only literal; -1 when it has none or more than one.
int SingleLiteralPos(const Cover& term);
// The set is one term without any literal.
bool IsConstantTerm(const CoverSet& set);
// Terms whose character at the column is c ('0' or '1'), or any literal for another c.
int CountColumn(const CoverSet& set, int column, char c);
// Removes the first term with that text. The only term of a set stays, with a message on
// standard error; when the first of several is removed, the second's text moves into it.
void RemoveCoverText(CoverSet& set, std::string_view text, Log& log);
bool SameText(const Cover& a, const Cover& b);
bool ListHasText(const CoverSet& set, const Cover& term);
// a becomes a AND b (the longer length; the shorter text counts as '-' beyond its end);
// different literals in some column make the whole result '-' (callers read it as empty).
void IntersectInPlace(Cover& a, const Cover& b);
// Every term loses the column's character.
void DeleteColumn(CoverSet& set, int column);
// Appends text (n characters) to every term; a text of another length is a debug line and
// is still appended. Returns 0.
int StretchInternal(CoverSet& set, int n, std::string_view text, Log& log);
// Appends n '-' to every term. Returns 0.
int StretchCovers(CoverSet& set, int n);
// When a and b differ in exactly two columns, in each of which one has '-' and the other a
// literal: p is the column where a has the literal, q where a has the '-'; else (-1, -1).
std::pair<int, int> TwoDashDifference(const Cover& a, const Cover& b);
// Every '-' of the term takes text's character at that column.
void FillDashes(Cover& term, std::string_view text);
// Replaces the set by its merged form when that has fewer terms; returns whether it did.
bool MinimizeCoverList(CoverSet& set);
// The complement of the set (empty for an empty set).
CoverSet ComplementCoverList(const CoverSet& set);

// Counted references to terms of other lists, by text.
class CoverList {
 public:
  struct Entry {
    Cover* cover = nullptr;
    int count = 1;
  };
  bool Contains(const Cover& term) const { return CountOf(term) >= 0; }
  // The count of the entry with the same text; -1 when there is none.
  int CountOf(const Cover& term) const;
  int Size() const { return static_cast<int>(entries_.size()); }
  void Append(Cover* term) { entries_.push_back(Entry{term, 1}); }
  // An entry with the same text counts one more; otherwise the term is appended.
  void AddCounted(Cover* term);
  // Each entry refers to a copy of its own, which the list owns.
  void CopyCovers();
  // RemoveCoverText of every entry's text from the set.
  void RemoveEach(CoverSet& set, Log& log) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  CoverSet owned_;
};

}  // namespace drom::small
