#pragma once
// Text macros of the simulation input: a macro is a stretch of the input between its
// MACRO statement and MEND, run by moving the read position there; a call frame keeps
// the arguments of a running call and where reading goes on after MEND.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drom::sim {

// Deepest chain of macro calls (a macro that calls itself without end stops here).
inline constexpr int kMaxMacroCalls = 20;
// Longest argument text.
inline constexpr std::size_t kMaxArgumentText = 32;

// Argument codes: the reader's token codes of a word, a number and the two quotes.
namespace arg_code {
inline constexpr std::uint8_t kWord = 24;
inline constexpr std::uint8_t kNumber = 50;
inline constexpr std::uint8_t kSingleQuoted = 25;
inline constexpr std::uint8_t kDoubleQuoted = 26;
}  // namespace arg_code

struct SiMacro {
  std::string name;
  std::size_t body = 0;  // input position just after the ";" of the MACRO statement
  std::vector<std::string> parameters;
};

struct MacroArgument {
  std::string text;
  std::uint8_t code = arg_code::kWord;
};

struct MacroCall {
  int macro = -1;  // index into the macro list
  std::vector<MacroArgument> arguments;
  std::size_t return_position = 0;  // input position just after the ";" of the CALL
  bool expect_argument = false;     // "(" or "," was read: the next word starts an argument
  std::uint8_t quote = 0;           // the quote of the next argument
};

class MacroTable {
 public:
  void clear() {
    macros_.clear();
    calls_.clear();
  }
  int find(std::string_view name) const;
  SiMacro& add() { return macros_.emplace_back(); }
  SiMacro& at(int index) { return macros_.at(static_cast<std::size_t>(index)); }
  const SiMacro& at(int index) const { return macros_.at(static_cast<std::size_t>(index)); }
  bool empty() const { return macros_.empty(); }
  std::size_t size() const { return macros_.size(); }

  // The running calls, innermost last.
  std::vector<MacroCall>& calls() { return calls_; }
  const std::vector<MacroCall>& calls() const { return calls_; }
  // The argument of the innermost running call for the parameter `name`; none outside a
  // call or for a name that is no parameter.
  const MacroArgument* find_macro_argument(std::string_view name) const;
  // The same, searching the calls from `depth` (exclusive) outward.
  const MacroArgument* find_outer_argument(std::string_view name, std::size_t depth) const;

 private:
  std::vector<SiMacro> macros_;
  std::vector<MacroCall> calls_;
};

// True for a text of digits only.
bool all_digits(std::string_view text);
// True for a text that reads as a name: a letter or "_" somewhere, only letters, digits
// and "_" (an identifier or an indexed identifier).
bool is_name_text(std::string_view text);

}  // namespace drom::sim
