#pragma once
// Names in the EDIF netlist view. EDIF names are identifiers: a letter, then letters, digits
// and '_', at most 255 characters, compared without regard to case. A signal or design name
// that is no such identifier, or that an earlier name of the same scope already took, is
// declared under an identifier of its own with its text kept in a rename:
// (rename N_1a "1a"). References then use the identifier.
#include <string>
#include <string_view>
#include <vector>

namespace drom::fitkit {

inline constexpr std::size_t kEdifIdentifierMax = 255;

struct EdifOutName {
  std::string identifier;  // what references use
  std::string text;        // the name as the design has it
  bool renamed = false;

  // The name as a declaration writes it: the identifier, or (rename identifier "text").
  std::string NameDef() const;
};

bool EdifIsIdentifier(std::string_view text);

// The text by which EDIF compares names (and the view its signals): case left out.
std::string EdifNameKey(std::string_view text);

// Identifiers for the texts of one scope, in order: each text that is an identifier and not
// reserved or taken by an earlier text keeps itself; every other text gets a new identifier
// made of its letters, digits and '_' (with "N_" in front when it does not start with a
// letter), numbered "_1", "_2", ... until it is unique among all of them and the reserved
// names (all compared without regard to case).
std::vector<EdifOutName> EdifNamesOf(const std::vector<std::string>& texts,
                                     const std::vector<std::string>& reserved);

}  // namespace drom::fitkit
