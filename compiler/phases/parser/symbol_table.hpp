#pragma once
// Symbol tables (one per group: a design part with its own NAME and device) and the
// interned texts of a parse. Every (name, extension) pair of a group is one symbol;
// symbols are kept in one store for the whole parse and named by their index, which is
// what a token's `symbol` holds.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "compiler/phases/parser/parser_messages.hpp"
#include "compiler/phases/parser/parser_tokens.hpp"

namespace drom::parser {

// Symbol types as the intermediate file writes them.
enum SymbolType : std::uint8_t {
  kFieldVariable = 1,
  kPinVariable = 2,
  kIntermediate = 3,
  kEndOfTable = 4,
  kPinExtension = 5,
  kFixedZero = 6,
  kFixedOne = 7,
  kNodeVariable = 9,
  kNodeExtension = 10,
  kUserFunction = 11,
  kGroupVariable = 14,
};

// Symbol flags.
inline constexpr std::uint8_t kMinlMask = 0x07;  // minimization level 0-4
inline constexpr std::uint8_t kMinlSet = 0x08;   // the level was set by MIN
inline constexpr std::uint8_t kDpol = 0x10;      // declared active-low
inline constexpr std::uint8_t kLpol = 0x20;      // left-hand side negated
inline constexpr std::uint8_t kLhsv = 0x40;      // assigned an equation
inline constexpr std::uint8_t kRhsv = 0x80;      // used in an equation
// demorg: level in bits 0-6, this bit when given by DEMORGAN or a twin was made.
inline constexpr std::uint8_t kDemorgGiven = 0x80;

struct Symbol {
  std::string name;
  std::string ext;  // lower case; empty for the plain variable
  std::uint16_t pin = 0;
  std::uint8_t type = kIntermediate;
  std::uint8_t flags = 0;
  std::uint16_t ord = 0;
  std::uint8_t demorg = 0;
  std::uint16_t ff = 0;  // low byte register-select level, high byte register kind
  bool has_equation = false;
  TokenList equation;  // right-hand side; a field's or group's members; a function's body
  int group = 0;       // id of the group that holds it
};

// Texts stored once: equal texts give the same pointer; the empty text is null.
class InternedTexts {
 public:
  explicit InternedTexts(ParserMessages& messages) : messages_(messages) {}
  // Fatal 39 for a text of 255 characters or more.
  const std::string* intern(std::string_view text);
  std::size_t size() const { return texts_.size(); }

 private:
  ParserMessages& messages_;
  std::unordered_set<std::string> texts_;
};

struct Group {
  const std::string* name = nullptr;  // interned; "no_name" until NAME sets it
  int id = 0;
  std::optional<std::string> format;  // the FORMAT value
  std::string loaded_device;          // name of the device loaded for the group, or empty
  std::string device;                 // the device to load: na[4], or the DEVICE value
  int count = 0;                      // symbols of the group
  TokenList header_items;             // code = the header keyword's code, text = the value

  // The header item of a keyword code, or null.
  const Token* header_item(int code) const;
  void add_header_item(int code, std::string value);

  struct NameEntry {
    int first = -1;                     // the record created first for the name
    std::map<std::string, int> by_ext;  // every record of the name by extension
  };
  std::map<std::string, NameEntry, std::less<>> names;
  std::vector<int> symbols;  // indexes in creation order
};

// The index (decimal number of the trailing digits, after a trailing "$demorg" is
// removed; -1 when there are none; at most 2147483647) and the stem (the name without
// those digits and "$demorg").
long name_index(std::string_view name);
std::string_view name_stem(std::string_view name);
// Order of symbols in the intermediate file: names (by stem and index when both are
// indexed, then the shorter first; else as text), then extensions (empty, one letter,
// longer; each class as text). Negative, 0 or positive.
int compare_names(std::string_view a, std::string_view b);
int compare_extensions(std::string_view a, std::string_view b);
bool symbol_order_less(const Symbol& a, const Symbol& b);

class SymbolTable {
 public:
  explicit SymbolTable(ParserMessages& messages);

  InternedTexts& texts() { return texts_; }

  // A new group, named `name`, with the next id; it becomes the current group.
  Group& new_group(std::string_view name);
  Group& current_group() { return groups_.back(); }
  // Groups in creation order; references stay valid while groups are added.
  const std::deque<Group>& groups() const { return groups_; }
  std::deque<Group>& groups() { return groups_; }
  Group* find_group_by_name(std::string_view name);
  Group* find_group_by_device(std::string_view device);

  // The symbol (name, extension) of the current group, the extension compared in
  // lower case; with `type`, only a symbol of that type. -1 when there is none.
  int find(std::string_view name, std::string_view ext = {}, std::optional<std::uint8_t> type = {}) const;
  // Finds or creates the symbol. An existing one is reported as error 14 when
  // `existing_is_error` (declarations). A new one is of type 3 and takes from the first
  // record of the same name, if any, its pin, its type (2 or 5 become 5, 9 or 10 become
  // 10, others 3) and dpol. A name over 31 characters or an extension over 9 is kept
  // whole and reported (errors 52 and 53): the intermediate file cannot hold it.
  int find_or_create(std::string_view name, std::string_view ext = {}, bool existing_is_error = false);
  // The plain pin or node variable of the current group with this pin number, or -1.
  int find_pin(std::uint16_t pin) const;

  Symbol& symbol(int index) { return symbols_.at(static_cast<std::size_t>(index)); }
  const Symbol& symbol(int index) const { return symbols_.at(static_cast<std::size_t>(index)); }
  int symbol_count() const { return static_cast<int>(symbols_.size()); }  // of the run

 private:
  ParserMessages& messages_;
  InternedTexts texts_;
  std::deque<Group> groups_;
  // A deque: a new symbol never moves the others (a symbol owns its equation's token
  // list, which a vector would copy whole every time it grows), and references to
  // symbols stay valid while symbols are added.
  std::deque<Symbol> symbols_;
};

}  // namespace drom::parser
