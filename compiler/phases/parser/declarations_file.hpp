#pragma once
// The declarations file "declare.def": which entities a DECLARE statement may name and
// which entries (members) each has, with the kind that tells the output phase how to write
// the values. The text is a sequence of entities:
//
//   entity-name  token  entry-name kind [value]  token  entry-name kind [value] ... ;
//
// Blanks, tabs and line ends separate; "#" starts a comment to the end of the line; a word
// is a run of letters, digits, "&" and "_"; any other character is a token of its own; the
// end of the text or the character 26 ends the input. A value follows only kind 3; a kind
// that is not a number reads as 0. Names are kept whole, whatever their length.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/phases/parser/parser_messages.hpp"

namespace drom::parser {

struct DeclarationEntry {
  std::string name;
  int kind = 0;
  int value = 0;  // read only for kind 3
};

struct DeclarationEntity {
  std::string name;
  std::vector<DeclarationEntry> entries;
};

// At most this many entities are read; further ones are ignored.
inline constexpr std::size_t kMaxDeclarationEntities = 10;

// The entities of a declarations text, in order.
std::vector<DeclarationEntity> parse_declarations(std::string_view text);

// The entry `member` of the entity `entity` (names compared exactly), or null.
const DeclarationEntry* find_declaration(const std::vector<DeclarationEntity>& entities,
                                         std::string_view entity, std::string_view member);

// The path of "declare.def" in `directory` ('/' added unless it ends with '/' or '\').
// An empty directory (the console compiler passes one) means `installation_dir`, the
// shared directory of the installation.
std::string declarations_path(std::string_view directory, std::string_view installation_dir);

// The shared directory of the installation: the directory of the file that holds the
// parser (the parser library), with a trailing '/'; empty when it cannot be told.
std::string installation_shared_dir();

// The declarations of a run, read at the first check (and again at every check while none
// was read). A file that cannot be read is fatal 1 with its path.
class Declarations {
 public:
  Declarations(std::string directory, ParserMessages& messages,
               std::string installation_dir = installation_shared_dir())
      : path_(declarations_path(directory, installation_dir)), messages_(messages) {}

  // Whether `entity` has the entry `member`.
  bool declares(std::string_view entity, std::string_view member);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  ParserMessages& messages_;
  std::vector<DeclarationEntity> entities_;
};

}  // namespace drom::parser
