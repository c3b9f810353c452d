#pragma once
// The statements of a simulation input as the document reader tells them apart: header
// items, Base, ORDER, VECTORS, messages, repeats and FIELD, which it models, and the
// others, which it keeps as written. Keywords are compared without regard to case and may
// follow a "$".
#include <cstddef>
#include <string>
#include <string_view>

#include "waveform/document/document.hpp"

namespace drom::wavedoc {

enum class StatementKind {
  HeaderItem,  // NAME, PARTNO, REV(ISION), DATE, DESIGNER, COMPANY, ASSY/ASSEMBLY, LOC(ATION), DEVICE
  Base,
  Order,
  Vectors,
  Msg,
  Repeat,
  Field,    // FIELD or FLD: defines a bus, kept as written
  Control,  // control flow, variables and macros: they change the vector sequence
  Other,    // another statement of the language (FORMAT, PRELOAD, TRACE, SIMOFF, EXIT, ...)
  Unknown,  // no keyword of the language
};

struct Statement {
  StatementKind kind = StatementKind::Unknown;
  std::string keyword;  // lower case, without the "$"
  bool dollar = false;  // written with a leading "$"
};

// The statement that `text` (without leading blanks) starts with: the word of letters,
// digits and "_" after an optional "$".
Statement ClassifyStatement(std::string_view text);
// Statements whose lists may go on over several lines until their ";".
bool SpansLines(const Statement& statement);
// The header variable of a header item keyword.
std::string& HeaderItem(Document& doc, std::string_view keyword);

// The position of the first ";" outside double quotes and comments, from `from` on; npos.
std::size_t FindTerminator(std::string_view text, std::size_t from = 0);
// The line with blanks trimmed from both ends, then every leading control character gone.
std::string TrimControlChars(std::string_view line);

// 8 for "octal", 10 for "decimal", 16 for "hex", 2 for "binary" (the simulator knows that
// radix too), else 0; any case.
int RadixFromName(std::string_view name);
// The radix of a Base statement: the name after its first ":" (the whole text without
// one) up to its ";". Failure when the statement has no ";".
int ParseBaseStatement(std::string_view statement);
// The text of a MSG statement between its first two double quotes; Failure without them.
std::string MessageText(std::string_view statement);
// True for MSG statements of one quoted text: `$MSG "text";`.
bool IsPlainMessage(std::string_view statement);
// The count of "REPEAT n;": Failure when it is not a number or has no ";".
int RepeatCount(std::string_view statement);

}  // namespace drom::wavedoc
