#pragma once
// The completed rows of a frame under construction, indexed by their literals, so that
// the quick row merge finds the first completed row a row merges with without comparing
// it with every completed row (a truth table gives an output thousands of rows).
//
// A completed row j merges with a row c when their literals (planes B and C, words 1 to
// W-1) are identical, one set lies within the other with equal polarities, or they have
// the same variables with exactly one of opposite polarity. The rows are grouped by their
// variables (plane B); j can merge with c only when j's variables are a subset or a
// superset of c's. A search therefore passes over the distinct variable sets, not the
// rows: a subset S of c's variables (c's own set included) needs one exact lookup of
// (S, c's polarities on S), c's own set also one lookup per variable with that polarity
// flipped, and the rows of a proper superset agree with c when their polarities on c's
// variables are c's. A superset of a few rows is compared row by row; past kScanRows its
// rows are also kept by their polarities on each variable set asked about (built at the
// first such question, then kept up to date), so that one lookup answers: comparing row by
// row made a sum of 2^n products over n variable sets (a comparator's) cost 4^n.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/common/frame_file.hpp"

namespace drom::mapping {

class RowIndex {
 public:
  // Forgets every row; the frame's rows have `width` words per plane.
  void reset(std::size_t width);
  // Indexes row `row` of `frame` with its present literals (it must not be indexed).
  void add(const common::Frame& frame, std::size_t row);
  // Forgets row `row`; nothing happens when it is not indexed.
  void remove(std::size_t row);
  bool contains(std::size_t row) const { return row < keys_.size() && !keys_[row].empty(); }

  // The lowest indexed row in [first, last], other than `skip`, that merges with row
  // `row` of `frame` (which need not be indexed itself), or none.
  std::optional<std::size_t> first_match(const common::Frame& frame, std::size_t row, std::size_t first,
                                         std::size_t last, std::optional<std::size_t> skip) const;

 private:
  // Rows of a superset compared one by one, up to this many.
  static constexpr std::size_t kScanRows = 8;

  // The rows of a variable set by their polarities on a smaller variable set: keyed by
  // the polarity words (plane C) masked by the smaller set.
  using Projection = std::unordered_map<std::string, std::set<std::size_t>>;

  struct VariableSet {
    std::vector<std::uint16_t> words;  // plane B, words 1 to W-1
    std::set<std::size_t> rows;
    // Keyed by the smaller set's words (plane B), as a key's first half spells them.
    std::unordered_map<std::string, Projection> projections;
  };

  // The literals as a key: plane B's words, then plane C's masked by them.
  std::string literal_key(const std::uint16_t* b, const std::uint16_t* c) const;
  // The polarity half of a row's literal key masked by the variable words `subset` (a
  // key's first half).
  std::string projected_key(const std::string& key, const std::string& subset) const;
  // The projection of `variables` on `subset`, built when first asked for.
  const Projection& projection(VariableSet& variables, const std::string& subset) const;

  // The hashes of the literal keys indexed so far, in a table of open addressing that is
  // never thinned (a key whose rows all went only costs a search of by_literals_). Most
  // keys a search asks for (one polarity flipped, a smaller variable set's) are not
  // indexed: one probe here tells so, where a search of the map walked its nodes.
  class KeyHashes {
   public:
    void clear();
    void insert(std::size_t hash);
    bool may_hold(std::size_t hash) const;

   private:
    std::vector<std::size_t> slots_;  // 0: empty (a hash of 0 is kept as 1)
    std::size_t used_ = 0;
  };

  std::size_t words_ = 0;  // W-1: the words of a plane that hold variables
  std::unordered_map<std::string, std::set<std::size_t>> by_literals_;
  KeyHashes key_hashes_;
  // Keyed by plane B's words; the projections are a cache that first_match fills.
  mutable std::unordered_map<std::string, VariableSet> by_variables_;
  std::vector<std::string> keys_;  // per row: its literal key, empty when not indexed
};

}  // namespace drom::mapping
