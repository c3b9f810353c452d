#pragma once
// Test support: a reader of EDIF netlists written apart from the kit's EDIF writer and its
// EDIF reader, that checks what an EDIF consumer relies on and the kit's reader would not
// notice: the text is one balanced form "(edif ...)"; every name is an EDIF identifier (a
// letter, then letters, digits and '_', at most 255 characters), the strings of renames
// quoted; cell, port, instance and net names are unique in their scope (EDIF compares names
// without regard to case); every cellref names a cell of the named library; every portref
// names a port of its instance's cell (or of the enclosing cell when it names no instance);
// each port of an instance or of the enclosing cell is in at most one net; every input of
// an instance and every output of the enclosing cell is in a net; every net has exactly one
// driver (an instance's OUTPUT port or an INPUT port of the enclosing cell), or at most one
// when the net holds an INOUT port; and the design names an existing cell.
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace edif_netlist_check {

// One element of the text: a word, a quoted string or a list.
struct Node {
  enum Kind { Word, String, ListNode } kind = Word;
  std::string text;
  std::vector<Node> items;
  int line = 1;
};

inline std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  // The single top form; an error text describes what went wrong.
  bool Parse(Node& root, std::string& error) {
    Skip();
    if (pos_ >= text_.size() || text_[pos_] != '(') return Fail(error, "the text does not open with '('");
    if (!List(root, error)) return false;
    Skip();
    if (pos_ != text_.size()) return Fail(error, "text after the closing parenthesis");
    return true;
  }

 private:
  bool Fail(std::string& error, const std::string& what) {
    error = "line " + std::to_string(line_) + ": " + what;
    return false;
  }
  void Skip() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }
  bool List(Node& node, std::string& error) {
    node.kind = Node::ListNode;
    node.line = line_;
    ++pos_;  // '('
    for (;;) {
      Skip();
      if (pos_ >= text_.size()) return Fail(error, "end of the text inside a form");
      const char c = text_[pos_];
      if (c == ')') {
        ++pos_;
        return true;
      }
      Node item;
      item.line = line_;
      if (c == '(') {
        if (!List(item, error)) return false;
      } else if (c == '"') {
        item.kind = Node::String;
        const std::size_t end = text_.find('"', pos_ + 1);
        if (end == std::string::npos) return Fail(error, "unclosed string");
        item.text = text_.substr(pos_ + 1, end - pos_ - 1);
        if (item.text.find('\n') != std::string::npos) return Fail(error, "line end inside a string");
        pos_ = end + 1;
      } else {
        std::size_t end = pos_;
        while (end < text_.size() && text_[end] != '(' && text_[end] != ')' && text_[end] != '"' &&
               !std::isspace(static_cast<unsigned char>(text_[end])))
          ++end;
        item.text = text_.substr(pos_, end - pos_);
        pos_ = end;
      }
      node.items.push_back(std::move(item));
    }
  }

  const std::string& text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

inline bool IsIdentifier(const std::string& text) {
  if (text.empty() || text.size() > 255 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// The checks of one netlist; the problems found, each a line of text (none: well formed).
class Checker {
 public:
  std::vector<std::string> Run(const std::string& text) {
    Node root;
    std::string error;
    if (!Parser(text).Parse(root, error)) return {error};
    if (Head(root) != "edif") Problem(root, "the top form is not edif");
    Name(root, 1, "edif");
    // Cells first (a cellref may name a cell of a later library), then their contents.
    for (const Node& form : root.items)
      if (Head(form) == "library" || Head(form) == "external") Library(form);
    for (const Node& form : root.items)
      if (Head(form) == "library")
        for (const Node& cell : form.items)
          if (Head(cell) == "cell") Contents(cell);
    int designs = 0;
    for (const Node& form : root.items)
      if (Head(form) == "design") {
        ++designs;
        Name(form, 1, "design");
        const Node* ref = Child(form, "cellref");
        if (ref == nullptr || FindCell(*ref) == nullptr)
          Problem(form, "the design names no cell of the file");
      }
    if (designs != 1) Problem(root, "the file holds " + std::to_string(designs) + " designs");
    return problems_;
  }

 private:
  struct Cell {
    std::map<std::string, std::string> ports;  // lower-case name -> direction keyword
  };

  static std::string Head(const Node& node) {
    return node.kind == Node::ListNode && !node.items.empty() && node.items[0].kind == Node::Word
               ? Lower(node.items[0].text)
               : "";
  }
  static const Node* Child(const Node& node, const std::string& head) {
    for (const Node& item : node.items)
      if (Head(item) == head) return &item;
    return nullptr;
  }
  void Problem(const Node& node, const std::string& what) {
    problems_.push_back("line " + std::to_string(node.line) + ": " + what);
  }
  // The name at position index of form (a word or a rename), lower case; checks it.
  std::string Name(const Node& form, std::size_t index, const std::string& what) {
    if (index >= form.items.size()) {
      Problem(form, what + " without a name");
      return "";
    }
    const Node& name = form.items[index];
    if (name.kind == Node::Word) {
      if (!IsIdentifier(name.text)) Problem(name, what + " name '" + name.text + "' is no identifier");
      return Lower(name.text);
    }
    if (Head(name) == "rename" && name.items.size() == 3 && name.items[1].kind == Node::Word &&
        name.items[2].kind == Node::String) {
      if (!IsIdentifier(name.items[1].text))
        Problem(name, what + " name '" + name.items[1].text + "' is no identifier");
      return Lower(name.items[1].text);
    }
    Problem(name, what + " has a malformed name");
    return "";
  }
  const Node* Word(const Node& form, std::size_t index) {
    return index < form.items.size() && form.items[index].kind == Node::Word ? &form.items[index] : nullptr;
  }
  // The cell a (cellref name (libraryref lib)) names, or none.
  const Cell* FindCell(const Node& ref) {
    const Node* name = Word(ref, 1);
    const Node* lib_ref = Child(ref, "libraryref");
    const Node* lib = lib_ref != nullptr ? Word(*lib_ref, 1) : nullptr;
    if (name == nullptr || lib == nullptr) return nullptr;
    auto found = cells_.find({Lower(lib->text), Lower(name->text)});
    return found == cells_.end() ? nullptr : &found->second;
  }

  void Library(const Node& library) {
    library_ = Name(library, 1, "library");
    for (const Node& form : library.items) {
      if (Head(form) != "cell") continue;
      const std::string cell_name = Name(form, 1, "cell");
      cell_key_[&form] = {library_, cell_name};
      Cell cell;
      const Node* view = Child(form, "view");
      const Node* interface = view != nullptr ? Child(*view, "interface") : nullptr;
      if (interface != nullptr)
        for (const Node& port : interface->items) {
          if (Head(port) != "port") continue;
          const std::string port_name = Name(port, 1, "port");
          const Node* direction = Child(port, "direction");
          const Node* keyword = direction != nullptr ? Word(*direction, 1) : nullptr;
          if (keyword == nullptr) {
            Problem(port, "port " + port_name + " without direction");
            continue;
          }
          if (!cell.ports.emplace(port_name, Lower(keyword->text)).second)
            Problem(port, "port " + port_name + " declared twice");
        }
      if (!cells_.emplace(std::make_pair(library_, cell_name), cell).second)
        Problem(form, "cell " + cell_name + " defined twice");
    }
  }

  void Contents(const Node& cell_form) {
    const Node* view = Child(cell_form, "view");
    const Node* contents = view != nullptr ? Child(*view, "contents") : nullptr;
    if (contents == nullptr) return;
    const Cell& self = cells_.at(cell_key_.at(&cell_form));
    std::map<std::string, const Cell*> instances;
    for (const Node& form : contents->items) {
      if (Head(form) != "instance") continue;
      const std::string name = Name(form, 1, "instance");
      const Node* view_ref = Child(form, "viewref");
      const Node* cell_ref = view_ref != nullptr ? Child(*view_ref, "cellref") : nullptr;
      const Cell* cell = cell_ref != nullptr ? FindCell(*cell_ref) : nullptr;
      if (cell == nullptr) Problem(form, "instance " + name + " names no cell of the file");
      if (!instances.emplace(name, cell).second) Problem(form, "instance " + name + " declared twice");
    }
    std::set<std::string> nets;
    std::set<std::pair<std::string, std::string>> joined;  // {instance or "", port}
    for (const Node& net : contents->items) {
      if (Head(net) != "net") continue;
      const std::string net_name = Name(net, 1, "net");
      if (!nets.insert(net_name).second) Problem(net, "net " + net_name + " declared twice");
      const Node* join = Child(net, "joined");
      if (join == nullptr) {
        Problem(net, "net " + net_name + " without joined");
        continue;
      }
      int drivers = 0;
      bool inout = false;
      for (const Node& ref : join->items) {
        if (Head(ref) == "joined") continue;
        if (Head(ref) != "portref") {
          if (ref.kind == Node::ListNode || Lower(ref.text) != "joined")
            Problem(ref, "no portref in net " + net_name);
          continue;
        }
        const Node* port_word = Word(ref, 1);
        if (port_word == nullptr) {
          Problem(ref, "portref without a port name in net " + net_name);
          continue;
        }
        const std::string port = Lower(port_word->text);
        const Node* instance_ref = Child(ref, "instanceref");
        std::string instance;
        const Cell* cell = &self;
        if (instance_ref != nullptr) {
          const Node* word = Word(*instance_ref, 1);
          instance = word != nullptr ? Lower(word->text) : "";
          auto found = instances.find(instance);
          if (found == instances.end() || found->second == nullptr) {
            Problem(ref, "portref to unknown instance '" + instance + "' in net " + net_name);
            continue;
          }
          cell = found->second;
        }
        auto direction = cell->ports.find(port);
        if (direction == cell->ports.end()) {
          Problem(ref, "portref to unknown port '" + port + "' of '" + instance + "' in net " + net_name);
          continue;
        }
        if (!joined.insert({instance, port}).second)
          Problem(ref, "port '" + port + "' of '" + instance + "' is in more than one net");
        const bool own = instance.empty();
        if (direction->second == "inout") inout = true;
        if ((own && direction->second == "input") || (!own && direction->second == "output")) ++drivers;
      }
      if (drivers > 1 || (drivers == 0 && !inout))
        Problem(net, "net " + net_name + " has " + std::to_string(drivers) + " drivers");
    }
    // Nothing floats: every instance input and every own output is in a net.
    for (const auto& [instance, cell] : instances) {
      if (cell == nullptr) continue;
      for (const auto& [port, direction] : cell->ports)
        if (direction == "input" && joined.count({instance, port}) == 0)
          Problem(*contents, "input '" + port + "' of instance '" + instance + "' is in no net");
    }
    for (const auto& [port, direction] : self.ports)
      if (direction == "output" && joined.count({"", port}) == 0)
        Problem(*contents, "output port '" + port + "' is in no net");
  }

  std::map<std::pair<std::string, std::string>, Cell> cells_;
  std::map<const Node*, std::pair<std::string, std::string>> cell_key_;  // {library, cell}
  std::string library_;
  std::vector<std::string> problems_;
};

// The problems of the netlist text; empty when it passes every check.
inline std::vector<std::string> Check(const std::string& text) { return Checker().Run(text); }

}  // namespace edif_netlist_check
