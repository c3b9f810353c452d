#pragma once
// Builds the message explanation file "DromErr.txt" from the modules' message tables (code
// and title) and the explanations written for them in data/messages/ (level, description,
// advice), one text file a module. Every code must have its explanation and every
// explanation its code, so the file cannot fall behind the libraries.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ide/build/message_tables.hpp"

namespace drom::ide {

// One explanation as written: a line "code<TAB>level<TAB>description<TAB>advice", with a
// fifth field, the title, only for a code whose table text is blank.
struct AuthoredText {
  int code = 0;
  std::string level;
  std::string description;
  std::string advice;
  std::string title;
  int line = 0;
};

// The explanations of one module's file; lines starting with '#' and empty lines are
// skipped. Malformed lines are described in `problems` ("<source>:<line>: ...").
std::vector<AuthoredText> parse_authored_texts(std::string_view bytes, const std::string& source,
                                               std::vector<std::string>& problems);

// The file's bytes: per module, per code in ascending order, three lines ended by CR LF:
// "<0000ll> <title>", "<level>. <description>", "<advice>". `authored` is keyed by the
// module letters. Every mismatch is described in `problems`; the bytes are only
// meaningful when there is none.
std::string build_error_file(const std::vector<ModuleMessages>& modules,
                             const std::map<std::string, std::vector<AuthoredText>>& authored,
                             std::vector<std::string>& problems);

// The six-character code of a message: four digits and the module letters.
std::string message_code_text(int code, const std::string& letters);

}  // namespace drom::ide
