/*
 * Stores the symbols of a parse and finds them by name and extension within the current group,
 * which is the last one created. Symbols of all groups share one store and are named by index;
 * each group maps a name to its records by extension and also lists its indexes in creation order.
 * find_or_create keeps these in step and lets a new record inherit from the first one of its name.
 * The comparison functions split names into stem and number to order the symbols.
 */
#include "compiler/phases/parser/symbol_table.hpp"

#include <cctype>
#include <climits>

namespace drom::parser {
namespace {

constexpr std::string_view kTwinSuffix = "$demorg";
constexpr std::size_t kMaxInternedText = 254;

std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The name without a trailing "$demorg", and where its trailing digits start.
struct NameParts {
  std::string_view base;
  std::size_t digits_at;
};

// Both parts are found from the end of the name: "A12$demorg" gives the base "A12" with digits at
// 1. Without trailing digits digits_at equals the base's size. The base is a view into the
// caller's text and must not outlive it.
NameParts split_name(std::string_view name) {
  std::string_view base = name;
  if (base.size() >= kTwinSuffix.size() && base.substr(base.size() - kTwinSuffix.size()) == kTwinSuffix) {
    base.remove_suffix(kTwinSuffix.size());
  }
  std::size_t at = base.size();
  while (at > 0 && base[at - 1] >= '0' && base[at - 1] <= '9') --at;
  return {base, at};
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Two digit texts as numbers, of any length.
int compare_numbers(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
  while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
  // With leading zeros gone the longer number is the larger, so 9 comes before 10 without any
  // conversion that could overflow.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return sign(a.compare(b));
}

}  // namespace

const std::string* InternedTexts::intern(std::string_view text) {
  if (text.empty()) return nullptr;
  if (text.size() > kMaxInternedText) messages_.fatal(kLineTooLong);
  // The set never moves its elements when it grows, so the pointers handed out stay valid as long
  // as the table.
  return &*texts_.emplace(text).first;
}

const Token* Group::header_item(int code) const {
  for (const Token& item : header_items) {
    if (item.code == code) return &item;
  }
  return nullptr;
}

void Group::add_header_item(int code, std::string value) {
  Token item;
  item.code = static_cast<std::uint8_t>(code);
  item.text = std::move(value);
  header_items.push_back(std::move(item));
}

long name_index(std::string_view name) {
  const NameParts parts = split_name(name);
  // The value -1 keeps a name without an index apart from one like A0, whose index is 0.
  if (parts.digits_at == parts.base.size()) return -1;
  long index = 0;
  for (char c : parts.base.substr(parts.digits_at)) {
    index = index * 10 + (c - '0');
    if (index > INT_MAX) return INT_MAX;
  }
  return index;
}

std::string_view name_stem(std::string_view name) {
  const NameParts parts = split_name(name);
  return parts.base.substr(0, parts.digits_at);
}

// Numbers count only when both names are indexed: A2 comes before A10, though as text it would
// come after.
int compare_names(std::string_view a, std::string_view b) {
  const NameParts pa = split_name(a);
  const NameParts pb = split_name(b);
  const bool a_indexed = pa.digits_at < pa.base.size();
  const bool b_indexed = pb.digits_at < pb.base.size();
  if (!a_indexed || !b_indexed) return sign(a.compare(b));
  if (const int c = sign(pa.base.substr(0, pa.digits_at).compare(pb.base.substr(0, pb.digits_at))); c != 0) {
    return c;
  }
  if (const int c = compare_numbers(pa.base.substr(pa.digits_at), pb.base.substr(pb.digits_at)); c != 0)
    return c;
  // Stem and number are equal here, as for A1, A01 and A1$demorg; the length then puts A1 first.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return sign(a.compare(b));
}

int compare_extensions(std::string_view a, std::string_view b) {
  // The class outweighs the text: "t" comes before "ck" because one letter ranks below two.
  const auto rank = [](std::string_view e) { return e.empty() ? 0 : (e.size() == 1 ? 1 : 2); };
  if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
  return sign(a.compare(b));
}

bool symbol_order_less(const Symbol& a, const Symbol& b) {
  const int c = compare_names(a.name, b.name);
  return c != 0 ? c < 0 : compare_extensions(a.ext, b.ext) < 0;
}

SymbolTable::SymbolTable(ParserMessages& messages) : messages_(messages), texts_(messages) {}

Group& SymbolTable::new_group(std::string_view name) {
  Group group;
  group.name = texts_.intern(name);
  // The id is the group's position in the store, taken before the group is added.
  group.id = static_cast<int>(groups_.size());
  groups_.push_back(std::move(group));
  return groups_.back();
}

Group* SymbolTable::find_group_by_name(std::string_view name) {
  const std::string* interned = texts_.intern(name);
  for (Group& group : groups_) {
    // Names are interned, so comparing pointers is enough. The search itself stores the name it
    // looks for, even when no group has it.
    if (group.name == interned) return &group;
  }
  return nullptr;
}

Group* SymbolTable::find_group_by_device(std::string_view device) {
  for (Group& group : groups_) {
    // Groups without a loaded device are passed over, so an empty name finds none.
    if (!group.loaded_device.empty() && group.loaded_device == device) return &group;
  }
  return nullptr;
}

int SymbolTable::find(std::string_view name, std::string_view ext, std::optional<std::uint8_t> type) const {
  if (groups_.empty()) return -1;
  const Group& group = groups_.back();
  const auto entry = group.names.find(name);
  if (entry == group.names.end()) return -1;
  // Stored extensions are in lower case, so the one asked for must be too; the name is compared as
  // written.
  const auto record = entry->second.by_ext.find(lower_case(ext));
  if (record == entry->second.by_ext.end()) return -1;
  if (type && symbol(record->second).type != *type) return -1;
  return record->second;
}

int SymbolTable::find_or_create(std::string_view name, std::string_view ext, bool existing_is_error) {
  if (groups_.empty()) new_group("no_name");
  if (const int found = find(name, ext); found >= 0) {
    const Symbol& existing = symbol(found);
    // The error is only queued and the existing index still returned, so the caller can go on with
    // that record.
    if (existing_is_error) messages_.queue_symbol_error(kAlreadyDeclared, existing.name, existing.ext);
    return found;
  }
  Group& group = groups_.back();
  // Made in its place: moving a symbol would allocate an empty token list for the one
  // left behind, and a large design creates tens of thousands of symbols.
  const int index = static_cast<int>(symbols_.size());
  Symbol& created = symbols_.emplace_back();
  created.name = std::string(name);
  created.ext = lower_case(ext);
  created.group = group.id;
  if (created.name.size() > kMaxNameLength) messages_.queue_error(kNameTooLong, created.name);
  if (created.ext.size() > kMaxExtensionLength) {
    messages_.queue_symbol_error(kExtensionTooLong, created.name, created.ext);
  }

  // Creates the entry when the name is new; its first is then -1 and nothing is inherited.
  Group::NameEntry& entry = group.names[created.name];
  if (entry.first >= 0) {
    const Symbol& first = symbol(entry.first);
    created.pin = first.pin;
    if (first.type == kPinVariable || first.type == kPinExtension) {
      created.type = kPinExtension;
    } else if (first.type == kNodeVariable || first.type == kNodeExtension) {
      created.type = kNodeExtension;
    }
    // Only the declared polarity passes on; the other flags, such as kLhsv and kRhsv, belong to
    // the single record. After A is declared as active-low pin 5, a new A.d gets pin 5, type
    // kPinExtension and kDpol. These are copies: later changes to A do not reach it.
    created.flags = first.flags & kDpol;
  }
  entry.by_ext.emplace(created.ext, index);
  // Set after the inheritance above and never replaced, so later records of the name copy from
  // this one even if it has an extension.
  if (entry.first < 0) entry.first = index;
  group.symbols.push_back(index);
  ++group.count;
  return index;
}

int SymbolTable::find_pin(std::uint16_t pin) const {
  if (groups_.empty() || pin == 0) return -1;
  for (int index : groups_.back().symbols) {
    const Symbol& s = symbol(index);
    // Extension records carry a copy of the pin, so the type test is needed to return the plain
    // variable. Pin 0 is turned away above because it is what symbols without a pin hold.
    if ((s.type == kPinVariable || s.type == kNodeVariable) && s.pin == pin) return index;
  }
  return -1;
}

}  // namespace drom::parser
