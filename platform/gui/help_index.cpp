/*
 * Turns the keyword file into two views filled in one pass: a map from upper-cased keyword to page
 * for lookups, and a list that keeps the file's own spelling and order. Reading the file is kept
 * apart from parsing its text.
 */
#include "platform/gui/help_index.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace drom::gui {

namespace {

std::string to_upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

HelpIndex HelpIndex::load(const std::string& help_dir) {
  std::string dir = help_dir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::ifstream in(dir + "keywords.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str());
}

HelpIndex HelpIndex::parse(const std::string& text) {
  HelpIndex index;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // The file is read in binary mode, so a CRLF line still ends in '\r', which would otherwise
    // become part of the page name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue;
    const std::string keyword = line.substr(0, tab);
    // Must be asked before the assignment below, after which every keyword would count as known.
    const bool known = index.entries_.count(to_upper(keyword)) != 0;
    index.entries_[to_upper(keyword)] = line.substr(tab + 1);
    if (!known) index.topics_.emplace_back(keyword, line.substr(tab + 1));
  }
  return index;
}

std::optional<std::string> HelpIndex::page(const std::string& keyword) const {
  const auto it = entries_.find(to_upper(keyword));
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

}  // namespace drom::gui
