/*
 * Turns design signal names into text that VHDL accepts, changing as few of them as possible.
 * VhdlName first looks for a bus the signal belongs to, then hands the bus prefix or the whole
 * signal to VhdlIdentifier. That function keeps a name which passes VhdlIsBasicIdentifier and
 * writes the others between backslashes as extended identifiers. No state is kept between calls,
 * so a name is spelled alike wherever it is used with the same bus groups.
 */
#include "fitters/kit/simout/vhdl_names.hpp"

#include <algorithm>
#include <cctype>

namespace drom::fitkit {
namespace {

// The reserved words of VHDL (1993 to 2008), and the libraries the model's text names
// (a design signal of that name would hide the library from the unit's statements).
constexpr std::string_view kTaken[] = {
    "abs", "access", "after", "alias", "all", "and", "architecture", "array", "assert", "assume",
    "assume_guarantee", "attribute", "begin", "block", "body", "buffer", "bus", "case", "component",
    "configuration", "constant", "context", "cover", "default", "disconnect", "downto", "else", "elsif",
    "end", "entity", "exit", "fairness", "file", "for", "force", "function", "generate", "generic", "group",
    "guarded", "if", "impure", "in", "inertial", "inout", "is", "label", "library", "linkage", "literal",
    "loop", "map", "mod", "nand", "new", "next", "nor", "not", "null", "of", "on", "open", "or", "others",
    "out", "package", "parameter", "port", "postponed", "procedure", "process", "property", "protected",
    "pure", "range", "record", "register", "reject", "release", "rem", "report", "restrict",
    "restrict_guarantee", "return", "rol", "ror", "select", "sequence", "severity", "shared", "signal", "sla",
    "sll", "sra", "srl", "strong", "subtype", "then", "to", "transport", "type", "unaffected", "units",
    "until", "use", "variable", "vmode", "vprop", "vunit", "wait", "when", "while", "with", "xnor", "xor",
    // Libraries of the model's text.
    "std", "ieee", "qrnl_vtl"};

}  // namespace

bool VhdlIsBasicIdentifier(std::string_view name) {
  // Refusing a trailing underscore here also keeps the look at name[i + 1] below inside the name.
  if (name.empty() || std::isalpha(static_cast<unsigned char>(name.front())) == 0 || name.back() == '_')
    return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c > 127 || (std::isalnum(c) == 0 && c != '_')) return false;
    if (c == '_' && name[i + 1] == '_') return false;
  }
  // VHDL ignores case in basic identifiers, so Signal is as reserved as signal; the table is in
  // lower case to match.
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(std::begin(kTaken), std::end(kTaken), lower) == std::end(kTaken);
}

std::string VhdlIdentifier(std::string_view name) {
  if (VhdlIsBasicIdentifier(name)) return std::string(name);
  std::string text = "\\";
  for (const char c : name) {
    // An extended identifier holds graphic characters only; others become '_'.
    const auto u = static_cast<unsigned char>(c);
    text += (u < 32 || u == 127) ? '_' : c;
    // A backslash inside the name is doubled, since a single one would end the identifier: 2a\b
    // becomes \2a\\b\.
    if (c == '\\') text += '\\';
  }
  return text + "\\";
}

// Only the prefix is escaped, and the index stays outside the backslashes: element 3 of a bus
// named in becomes \in\(3), while one named data gives data(3).
std::string VhdlName(std::string_view signal, const List<SimBusGroup>& groups) {
  int number = 0;
  if (const SimBusGroup* group = SimBusGroupOf(groups, signal, number))
    return VhdlIdentifier(group->prefix) + "(" + std::to_string(number) + ")";
  return VhdlIdentifier(signal);
}

}  // namespace drom::fitkit
