#pragma once
// Test support: a regular expression (ECMAScript grammar) behind a plain interface. The
// standard library's regex templates cost a test source many seconds to compile under the
// sanitizers; they are instantiated once, in text_pattern.cpp, and tests use this class.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace drom::test_support {

// One occurrence of a pattern in a text.
struct TextMatch {
  std::size_t position = 0;         // of the whole match in the text searched
  std::size_t length = 0;           // of the whole match
  std::vector<std::string> groups;  // [0] the whole match, then each group ("" when unused)

  const std::string& operator[](std::size_t group) const { return groups.at(group); }
};

class TextPattern {
 public:
  explicit TextPattern(const std::string& pattern);
  ~TextPattern();
  TextPattern(const TextPattern&) = delete;
  TextPattern& operator=(const TextPattern&) = delete;

  // True when the whole text matches.
  bool matches(const std::string& text) const;
  // The groups of the whole text when it matches.
  std::optional<TextMatch> match(const std::string& text) const;
  // The first occurrence in the text.
  std::optional<TextMatch> search(const std::string& text) const;
  // Every occurrence in the text, in order.
  std::vector<TextMatch> find_all(const std::string& text) const;
  // The text with every occurrence replaced by `format` ($1 names a group).
  std::string replace_all(const std::string& text, const std::string& format) const;

 private:
  struct Compiled;
  std::unique_ptr<const Compiled> compiled_;
};

}  // namespace drom::test_support
