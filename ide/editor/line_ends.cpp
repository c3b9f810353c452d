/*
 * Takes a text apart into lines and their ends, and later gives an edited text ends again by
 * lining its lines up with the original ones. split_line_ends makes the LineEnds that
 * join_line_ends is handed later. The join rests on same_lines, which first matches equal lines at
 * both edges, then pairs lines found once in each remaining stretch, then matches edges again in
 * the gaps between those pairs. The comparison works on string views into the text and the
 * LineEnds, so both must stay alive and unchanged while it runs.
 */
#include "ide/editor/line_ends.hpp"

#include <algorithm>
#include <unordered_map>

namespace drom::ide {
namespace {

using Lines = std::vector<std::string_view>;

// A text with k line feeds gives k + 1 lines: "a\nb\n" gives "a", "b" and an empty last line.
// split_line_ends counts in the same way, so an unedited text lines up index by index.
std::vector<std::string_view> split_at_lf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
    lines.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Matches the lines two stretches [b, b_end) and [n, n_end) begin with, then those they end
// with; leaves the bounds at the stretches in between.
void match_edges(const Lines& before, const Lines& now, int& b, int& b_end, int& n, int& n_end,
                 std::vector<int>& same) {
  while (b < b_end && n < n_end && before[static_cast<std::size_t>(b)] == now[static_cast<std::size_t>(n)])
    same[static_cast<std::size_t>(n++)] = b++;
  // The head loop has already moved b and n, so no line is matched twice: with one "a" before and
  // two now, the first takes it and the second stays -1.
  while (b < b_end && n < n_end &&
         before[static_cast<std::size_t>(b_end - 1)] == now[static_cast<std::size_t>(n_end - 1)])
    same[static_cast<std::size_t>(--n_end)] = --b_end;
}

struct Anchor {
  int before;
  int now;
};

// The lines that occur once in each stretch, as pairs in the order of `now`, reduced to the
// longest chain whose `before` indexes rise too.
std::vector<Anchor> unique_anchors(const Lines& before, const Lines& now, int b, int b_end, int n,
                                   int n_end) {
  struct Seen {
    int in_before = 0, in_now = 0;
    // Holds the last place seen, so it means something for a pair only while in_before is 1.
    int at_before = -1;
  };
  std::unordered_map<std::string_view, Seen> seen;
  for (int i = b; i < b_end; ++i) {
    Seen& s = seen[before[static_cast<std::size_t>(i)]];
    ++s.in_before;
    s.at_before = i;
  }
  for (int i = n; i < n_end; ++i) {
    auto found = seen.find(now[static_cast<std::size_t>(i)]);
    if (found != seen.end()) ++found->second.in_now;
  }
  std::vector<Anchor> candidates;
  for (int i = n; i < n_end; ++i) {
    const auto found = seen.find(now[static_cast<std::size_t>(i)]);
    if (found != seen.end() && found->second.in_before == 1 && found->second.in_now == 1)
      candidates.push_back({found->second.at_before, i});
  }
  // Longest rising chain of the `before` indexes (patience sorting with back links).
  std::vector<int> tails;  // candidate index ending the best chain of each length
  std::vector<int> back(candidates.size(), -1);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // Before indexes 2, 0, 1 show the steps: 2 starts a chain, 0 replaces it as the lower end for
    // length 1, and 1 extends it with a back link to 0. The chain is 0, 1, and the line with index
    // 2 is left out.
    const auto at = std::lower_bound(tails.begin(), tails.end(), candidates[i].before, [&](int k, int value) {
      return candidates[static_cast<std::size_t>(k)].before < value;
    });
    if (at != tails.begin()) back[i] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(static_cast<int>(i));
    } else {
      *at = static_cast<int>(i);
    }
  }
  std::vector<Anchor> chain;
  // The back links run from the chain's end to its start, which is why the result is reversed
  // below.
  for (int k = tails.empty() ? -1 : tails.back(); k >= 0; k = back[static_cast<std::size_t>(k)])
    chain.push_back(candidates[static_cast<std::size_t>(k)]);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

SplitText split_line_ends(std::string_view bytes) {
  SplitText split;
  split.text.reserve(bytes.size());
  std::string line;
  bool first = true;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\n' && c != '\r') {
      line += c;
      continue;
    }
    // CR LF is one end, so its LF is skipped; a CR that is the last byte counts as a lone one.
    const bool crlf = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
    std::string end = crlf ? "\r\n" : std::string(1, c);
    if (crlf) ++i;
    if (first) split.ends.usual = end;
    first = false;
    split.text += line;
    split.text += '\n';
    split.ends.lines.push_back(std::move(line));
    split.ends.ends.push_back(std::move(end));
    line.clear();
  }
  // The last line is stored even when it is empty, with an empty end, so lines and ends keep equal
  // lengths.
  split.text += line;
  split.ends.lines.push_back(std::move(line));
  split.ends.ends.emplace_back();
  return split;
}

std::vector<int> same_lines(const Lines& before, const Lines& now) {
  std::vector<int> same(now.size(), -1);
  int b = 0, b_end = static_cast<int>(before.size());
  int n = 0, n_end = static_cast<int>(now.size());
  match_edges(before, now, b, b_end, n, n_end, same);
  // Between the anchors, the lines each stretch begins and ends with.
  int from_b = b, from_n = n;
  for (const Anchor& anchor : unique_anchors(before, now, b, b_end, n, n_end)) {
    // match_edges moves the bounds it is given, so the gap's ends are copies and the anchor keeps
    // its own indexes.
    int gap_b_end = anchor.before, gap_n_end = anchor.now;
    match_edges(before, now, from_b, gap_b_end, from_n, gap_n_end, same);
    same[static_cast<std::size_t>(anchor.now)] = anchor.before;
    from_b = anchor.before + 1;
    from_n = anchor.now + 1;
  }
  match_edges(before, now, from_b, b_end, from_n, n_end, same);
  return same;
}

std::string join_line_ends(std::string_view text, const LineEnds& original) {
  const Lines now = split_at_lf(text);
  const Lines before(original.lines.begin(), original.lines.end());
  const std::vector<int> same = same_lines(before, now);
  std::string joined;
  joined.reserve(text.size() + now.size());
  for (std::size_t i = 0; i < now.size(); ++i) {
    joined += now[i];
    if (i + 1 == now.size()) break;
    const int was = same[i];
    const std::string& end = was >= 0 ? original.ends[static_cast<std::size_t>(was)] : original.usual;
    // A line that was last in the file has no end of its own, but needs one once lines follow it.
    // "a\r\nb" edited to "a\nb\nc" matches b to index 1, finds its end empty and writes the usual
    // "\r\n" after it.
    joined += end.empty() ? original.usual : end;
  }
  return joined;
}

}  // namespace drom::ide
