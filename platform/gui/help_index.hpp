#pragma once
// The help pages of a program: HTML pages in the "help" directory beside the program, and
// the keyword index "keywords.txt" in it (one "keyword<TAB>page" a line, '#' starts a
// comment) that the dialogs' help keys are looked up in, without regard to case.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace drom::gui {

inline constexpr char kHelpContentsPage[] = "contents.html";
inline constexpr char kHelpSearchPage[] = "search.html";

class HelpIndex {
 public:
  // Reads the index of `help_dir` (with or without a trailing '/'); an unreadable index
  // gives an empty one.
  static HelpIndex load(const std::string& help_dir);
  static HelpIndex parse(const std::string& text);

  // The page of a keyword, nothing when the index does not name it.
  std::optional<std::string> page(const std::string& keyword) const;
  const std::map<std::string, std::string>& entries() const { return entries_; }
  // Every keyword as the index spells it, with its page, in the index's order.
  const std::vector<std::pair<std::string, std::string>>& topics() const { return topics_; }

 private:
  std::map<std::string, std::string> entries_;  // upper-cased keyword -> page
  std::vector<std::pair<std::string, std::string>> topics_;
};

}  // namespace drom::gui
