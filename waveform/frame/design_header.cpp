/*
 * Takes the lines of a design source into the fields one at a time and checks a design name. A
 * line can change one field at most: the first keyword that fits decides.
 */
#include "waveform/frame/design_header.hpp"

#include "waveform/document/text_utils.hpp"

namespace drom::wavoria {

namespace {

std::string value_of(std::string_view rest) {
  std::string value(wavedoc::TrimBlanks(rest));
  if (value.find(';') != std::string::npos) {
    value.pop_back();
    // "Counter ;" loses its last character and leaves "Counter ", so a second trim is needed to
    // get "Counter".
    value = std::string(wavedoc::TrimBlanks(value));
  }
  return value;
}

}  // namespace

bool apply_header_line(DesignFields& f, std::string_view raw) {
  const std::string stripped = wavedoc::StripComments(raw);
  const std::string_view line = wavedoc::TrimBlanks(stripped);
  struct Rule {
    std::string_view keyword;
    std::string* field;
    bool only_filled;
  };
  // The order matters: "Revision" stands before "Rev", or "Revision 02" would store "ision 02".
  const Rule rules[] = {
      {"Name", &f.name, false},        {"PartNo", &f.part_no, false},    {"Revision", &f.revision, false},
      {"Rev", &f.revision, false},     {"Date", &f.date, false},         {"Designer", &f.designer, false},
      {"Company", &f.company, false},  {"Location", &f.location, false}, {"Device", &f.device, true},
      {"Assembly", &f.assembly, true},
  };
  for (const Rule& rule : rules) {
    if (!wavedoc::StartsWithNoCase(line, rule.keyword)) continue;
    if (rule.only_filled && rule.field->empty()) return false;
    *rule.field = value_of(line.substr(rule.keyword.size()));
    return true;
  }
  return false;
}

std::string check_design_name(const std::string& name) {
  // The length counts before trimming, so blanks at the ends use up the 32 too.
  if (name.size() >= 33) return "The design name is limited to 32 characters.";
  if (wavedoc::TrimBlanks(name).empty()) return "A design name is required.";
  return {};
}

}  // namespace drom::wavoria
