/*
 * The constructor compiles the pattern once, and each const method runs that one regex over the
 * text it is given. Results are copied into TextMatch values, so they stay usable after the text
 * is gone. matches and match need the whole text to fit, while the other methods look for
 * occurrences inside it.
 */
#include "tests/support/text_pattern.hpp"

#include <regex>

namespace drom::test_support {

struct TextPattern::Compiled {
  std::regex regex;
};

namespace {

TextMatch match_of(const std::smatch& m) {
  TextMatch found;
  found.position = static_cast<std::size_t>(m.position(0));
  found.length = static_cast<std::size_t>(m.length(0));
  // An unused group still adds its "", so groups[i] stays group i of the pattern.
  for (std::size_t i = 0; i < m.size(); ++i) found.groups.push_back(m[i].str());
  return found;
}

}  // namespace

TextPattern::TextPattern(const std::string& pattern) : compiled_(new Compiled{std::regex(pattern)}) {}

// Defined here because the unique_ptr can delete Compiled only where that type is complete.
TextPattern::~TextPattern() = default;

bool TextPattern::matches(const std::string& text) const { return std::regex_match(text, compiled_->regex); }

std::optional<TextMatch> TextPattern::match(const std::string& text) const {
  std::smatch m;
  if (!std::regex_match(text, m, compiled_->regex)) return std::nullopt;
  return match_of(m);
}

std::optional<TextMatch> TextPattern::search(const std::string& text) const {
  std::smatch m;
  if (!std::regex_search(text, m, compiled_->regex)) return std::nullopt;
  return match_of(m);
}

std::vector<TextMatch> TextPattern::find_all(const std::string& text) const {
  std::vector<TextMatch> all;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), compiled_->regex);
       it != std::sregex_iterator(); ++it)
    all.push_back(match_of(*it));
  return all;
}

std::string TextPattern::replace_all(const std::string& text, const std::string& format) const {
  return std::regex_replace(text, compiled_->regex, format);
}

}  // namespace drom::test_support
