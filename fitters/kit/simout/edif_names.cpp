// Identifiers of the EDIF netlist view.
#include "fitters/kit/simout/edif_names.hpp"

#include <cctype>
#include <set>

#include "fitters/kit/core/str.hpp"

namespace drom::fitkit {
namespace {

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The text's letters, digits and '_' (others become '_'), starting with a letter, short enough
// to take a number behind it.
std::string IdentifierStem(std::string_view text) {
  std::string stem;
  for (char c : text) stem += IsNameCharacter(c) ? c : '_';
  if (stem.empty() || std::isalpha(static_cast<unsigned char>(stem[0])) == 0) stem.insert(0, "N_");
  if (stem.size() > kEdifIdentifierMax - 8) stem.resize(kEdifIdentifierMax - 8);
  return stem;
}

// An EDIF string holds no '"'; '%' opens an escape of a character code.
std::string StringText(std::string_view text) {
  std::string quoted;
  for (char c : text) {
    if (c == '"')
      quoted += "%34%";
    else if (c == '%')
      quoted += "%37%";
    else
      quoted += c;
  }
  return quoted;
}

}  // namespace

std::string EdifOutName::NameDef() const {
  return renamed ? "(rename " + identifier + " \"" + StringText(text) + "\")" : identifier;
}

std::string EdifNameKey(std::string_view text) {
  std::string key(text);
  StrUpper(key);
  return key;
}

bool EdifIsIdentifier(std::string_view text) {
  if (text.empty() || text.size() > kEdifIdentifierMax ||
      std::isalpha(static_cast<unsigned char>(text[0])) == 0)
    return false;
  for (char c : text)
    if (!IsNameCharacter(c)) return false;
  return true;
}

std::vector<EdifOutName> EdifNamesOf(const std::vector<std::string>& texts,
                                     const std::vector<std::string>& reserved) {
  std::set<std::string> taken;
  for (const std::string& name : reserved) taken.insert(EdifNameKey(name));
  // The texts that keep themselves first, so that no new identifier takes one of them.
  std::vector<EdifOutName> names(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    names[i].text = texts[i];
    names[i].renamed = !EdifIsIdentifier(texts[i]) || !taken.insert(EdifNameKey(texts[i])).second;
    if (!names[i].renamed) names[i].identifier = texts[i];
  }
  for (EdifOutName& name : names) {
    if (!name.renamed) continue;
    const std::string stem = IdentifierStem(name.text);
    std::string identifier = stem;
    for (int k = 1; !taken.insert(EdifNameKey(identifier)).second; ++k)
      identifier = stem + "_" + std::to_string(k);
    name.identifier = identifier;
  }
  return names;
}

}  // namespace drom::fitkit
