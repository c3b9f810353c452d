#pragma once
// Test support: a small reader of nested lists, for the EDIF netlist ("(" ... ")") and the
// PDIF symbol ("{" ... "}"): atoms are runs of characters other than blanks and the
// brackets, or quoted texts. A file reads only when every bracket is closed by its own
// kind and nothing follows the last list. The tests walk the tree instead of the text.
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drom::output::netlist_test {

struct Node {
  bool is_list = false;
  std::string atom;  // for an atom; quoted texts keep their quotes
  std::vector<Node> items;

  // The first atom of a list, without a leading "&".
  std::string head() const {
    if (!is_list || items.empty() || items[0].is_list) return {};
    return bare(items[0].atom);
  }
  // The n-th item as an atom without "&" ("" when it is not an atom).
  std::string word(std::size_t n) const {
    return n < items.size() && !items[n].is_list ? bare(items[n].atom) : std::string();
  }
  static std::string bare(std::string_view a) { return std::string(a.starts_with("&") ? a.substr(1) : a); }

  // Every list below (and including) this one whose head is `name`, case ignored.
  void find_all(std::string_view name, std::vector<const Node*>& out) const {
    if (!is_list) return;
    if (same(head(), name)) out.push_back(this);
    for (const Node& n : items) n.find_all(name, out);
  }
  std::vector<const Node*> all(std::string_view name) const {
    std::vector<const Node*> out;
    find_all(name, out);
    return out;
  }
  const Node* first(std::string_view name) const {
    const auto found = all(name);
    return found.empty() ? nullptr : found[0];
  }
  static bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    }
    return true;
  }
};

// Reads the whole text as one list opened by `open` and closed by `close` ("[" and "]"
// of PDIF are atoms' brackets of their own: they must balance as well, and are read as
// lists too). Nothing when the text is not one balanced list.
inline std::optional<Node> read_lists(std::string_view text, char open, char close) {
  std::vector<Node> stack;
  std::vector<char> closers;
  std::optional<Node> top;
  std::size_t i = 0;
  const auto add = [&](Node n) -> bool {
    if (stack.empty()) return false;  // an atom or list outside the top list
    stack.back().items.push_back(std::move(n));
    return true;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == open || c == '[') {
      if (stack.empty() && top) return std::nullopt;
      stack.push_back(Node{true, {}, {}});
      closers.push_back(c == open ? close : ']');
      ++i;
    } else if (c == close || c == ']') {
      if (stack.empty() || closers.back() != c) return std::nullopt;
      Node done = std::move(stack.back());
      stack.pop_back();
      closers.pop_back();
      if (stack.empty()) {
        top = std::move(done);
      } else {
        stack.back().items.push_back(std::move(done));
      }
      ++i;
    } else if (c == '"') {
      const std::size_t end = text.find('"', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      if (!add(Node{false, std::string(text.substr(i, end - i + 1)), {}})) return std::nullopt;
      i = end + 1;
    } else {
      std::size_t end = i;
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != open &&
             text[end] != close && text[end] != '[' && text[end] != ']' && text[end] != '"') {
        ++end;
      }
      if (!add(Node{false, std::string(text.substr(i, end - i)), {}})) return std::nullopt;
      i = end;
    }
  }
  if (!stack.empty()) return std::nullopt;
  return top;
}

}  // namespace drom::output::netlist_test
