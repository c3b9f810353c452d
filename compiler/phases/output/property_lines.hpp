#pragma once
// The "#$" property lines of the fitter PLA file: the parser hands the design's PROPERTY
// and DECLARE statements over in the property file (".oed"); they are translated here into
// directive lines. A DECLARE statement is written the way the declarations file
// ("declare.def" in the shared-files directory) says for its entity and entry.
//
// Texts of any length are held (tokens and names are std::string): nothing is cut.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/message_reporter.hpp"

namespace drom::output {

// Token codes of the property-file scanner; a character that is not in a word is a
// token whose code is the character itself (0..255).
enum OedToken : int {
  kOedEnd = -1,
  kOedIdentifier = 257,
  kOedNumber = 258,
  kOedInstance = 259,
  kOedInternalNet = 260,
  kOedExternalNet = 261,
  kOedEndWord = 262,
  kOedInputNet = 263,
  kOedInsert = 264,
  kOedXilinx = 265,
  kOedDeclare = 266,
  kOedBlockRep = 267,
  kOedInitTo = 268,
  kOedParameter = 269,
  kOedProperty = 270,
  kOedCypress = 271,
  kOedPhilips = 272,
};

// Reads the tokens of a property file held in memory.
class OedScanner {
 public:
  explicit OedScanner(std::string_view text) : text_(text) {}

  // Reads the next token, keeping the current text as the previous one.
  int next();
  int code() const { return code_; }
  const std::string& text() const { return text_now_; }
  const std::string& previous() const { return text_before_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int code_ = kOedEnd;
  std::string text_now_;
  std::string text_before_;
};

// Kinds of declaration entries the translation knows.
inline constexpr int kDeclCountedList = 1;  // names, written with their count
inline constexpr int kDeclVector = 3;       // a fixed number of names, then values
inline constexpr int kDeclPlainList = 5;    // names, written without a count

struct DeclEntry {
  std::string name;
  int kind = 0;
  int value = 0;  // read for kind 3 only
};

struct DeclEntity {
  std::string name;
  std::vector<DeclEntry> entries;  // in file order
};

// The declarations file: at most 20 entities (more are ignored), each with its entries.
class Declarations {
 public:
  static constexpr std::size_t kMaxEntities = 20;

  static Declarations parse(std::string_view text);
  // The first entity of that name (compared exactly) and its first entry of that name.
  const DeclEntry* lookup(std::string_view entity, std::string_view entry) const;
  const std::vector<DeclEntity>& entities() const { return entities_; }

 private:
  std::vector<DeclEntity> entities_;
};

// The directory of "declare.def": the shared-files directory, or when none is given the
// directory of the library itself (as the parser does).
std::string declarations_dir(const std::string& shared_dir);
// Reads "declare.def" of that directory; fatal 1 with its path when it cannot be read.
Declarations read_declarations(const std::string& shared_dir, common::MessageReporter& messages);

struct PropertyLines {
  std::string text;                // the "#$" lines, each ended by "\n"
  bool device_line_given = false;  // a PROPERTY PHILIPS statement wrote a DEVICE line
};

// Translates a whole property file. `declarations` is asked for the table at the first
// DECLARE statement only. A token other than the one expected is error 21 (then the two
// token texts on the list box); a vector with another number of names than declared is
// warning 23.
PropertyLines translate_properties(std::string_view oed,
                                   const std::function<const Declarations&()>& declarations,
                                   common::MessageReporter& messages);

}  // namespace drom::output
