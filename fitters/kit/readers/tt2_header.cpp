// The ".tt2" header, its "#$" lines and name lists, and the cube rows.
#include <cstdlib>
#include <optional>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/readers/tt2_reader_state.hpp"
#include "platform/interruption.hpp"

namespace drom::fitkit {
namespace {

// Keyword indices.
enum : int {
  // The order matters: ReadHeader takes the values from kI to kPhase as the sections that may
  // appear once and uses them as indices into its seen table. A new once-only section belongs
  // inside that range, and a keyword that may repeat belongs after kPhase.
  kI = 1,
  kO,
  kType,
  kIlb,
  kOb,
  kP,
  kE,
  kPhase,
  kHash,
  kHashDollar,
  kPins,
  kNodes,
  kEnd,
  kProperty,
  kDevice,
  kTool,
};

// '~' is left out because in the header it can be part of a name; ReadRows adds it once the names
// are read.
const std::vector<int> kHeaderDelimiters = {'[', ']', '{', '}', '+', '^', ')', '(',  ':', ';', '!',
                                            '?', '=', '<', '>', '*', ',', '"', '\'', '/', '-'};

// A name list has no end mark: it stops at the first token that cannot start a name. A directive
// has its own token type, and a row starting with 0 or 1 fails the test on the first character.
bool ListContinues(const Lexer& lex) {
  if (lex.token_type() != lex_token::kWord || lex.token_text().empty()) return false;
  const char c = lex.token_text()[0];
  return StrStartsWithLetter(lex.token_text()) || c == '$' || c == '_' || c == '~';
}

// A name of a list with what followed it: its index texts and the separator between them.
struct ListedName {
  std::string name;
  std::vector<std::string> indices;
  int separator = 0;  // 0 one index, else ':' or ','
};

// A name as the declarations compare it: its letters in lower case.
std::string FoldedName(const std::string& name) {
  // The result is the key of decl_index_, so "Q.D" and "q.d" share one declaration. Bytes outside
  // A to Z stay as they are, whatever the locale.
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// The pin or node number of a "#$ PINS" or "#$ NODES" entry: decimal digits only, at most
// kPinNumberMax (no device has more pins or nodes; a longer number would wrap).
constexpr long kPinNumberMax = 1000000;
std::optional<int> PinNumber(const std::string& text) {
  // Seven characters are just enough for 1000000 and keep strtol far from overflow; 1000001 to
  // 9999999 pass here and are refused by the comparison below. Leading zeros count too: "0000012"
  // gives 12, "00000012" gives nothing.
  if (text.empty() || text.size() > 7 || !StrIsDec(text)) return std::nullopt;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > kPinNumberMax) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

void Tt2SetKeywords(Lexer& lex) {
  lex.LexSetKeyWordTable({{kI, ".i"},
                          {kO, ".o"},
                          {kType, ".type"},
                          {kIlb, ".ilb"},
                          {kOb, ".ob"},
                          {kP, ".p"},
                          {kE, ".e"},
                          {kPhase, ".phase"},
                          {kHash, "#"},
                          {kHashDollar, "#$"},
                          {kPins, "PINS"},
                          {kNodes, "NODES"},
                          {kEnd, ".end"},
                          {kProperty, "PROPERTY"},
                          {kDevice, "DEVICE"},
                          {kTool, "TOOL"}});
  // A line end separates like a blank, so a name list or a row may run over several lines.
  lex.LexSetSeparatorTable({' ', '\t', '\n', 255});
  lex.LexSetDelimitorTable(kHeaderDelimiters);
  // With '.' as a character of words, a dotted name such as Q.CLK arrives as one token.
  lex.LexSetExtraCharTable({'%', '_', 255, '#', '$', '&', '.', '~'});
}

std::string Tt2Reader::TokenText() const {
  return lex.token_type() == lex_token::kWord ? lex.word_text() : lex.token_text();
}

// The current token is tested before moving on, so a directive already reached stays current for
// ReadHeader to handle.
void Tt2Reader::SkipToDirective() {
  while (lex.token_type() != lex_token::kEnd && !tt2::IsDirective(lex.token_type())) lex.LexNextToken();
}

// The index holds positions in decls_, not addresses, so it stays right while decls_ grows. Do not
// keep the returned pointer across a Declare, which may add an element. Null means the name was
// not declared.
PinNodeDecl* Tt2Reader::FindDecl(const std::string& name) {
  const auto found = decl_index_.find(FoldedName(name));
  return found != decl_index_.end() ? &decls_[found->second] : nullptr;
}

// Gives the existing record when the name is known in either letter case, so a mark in ".ilb" or
// ".ob" and a "#$" entry for the same name meet in one record, under the spelling seen first.
PinNodeDecl& Tt2Reader::Declare(const std::string& name) {
  if (PinNodeDecl* d = FindDecl(name)) return *d;
  // The size before the push is the position the new record will get; swapping the two statements
  // would index one too far.
  decl_index_.emplace(FoldedName(name), decls_.size());
  // The defaults describe a pin that is not inverted: DeclarationPass acts on polarity 2 and on
  // is_pin 0.
  decls_.push_back({name, 1, 1});
  return decls_.back();
}

// Starts with the directive as the current token and ends on the token after the number, as
// ReadHeader's loop expects of each section. On failure the count stays unset.
bool Tt2Reader::ReadCount(int keyword, std::optional<std::uint32_t>& count) {
  lex.LexNextToken();
  std::uint32_t value = 0;
  if (lex.token_type() == lex_token::kEnd || StrToUnsigned(run, value, lex.token_text()) == 0) {
    lex.LexError("Integer expected after " + lex.LexTokenName(keyword) + " - Compilation aborted", "");
    return false;
  }
  count = value;
  lex.LexNextToken();
  return true;
}

// The leading number alone decides how many entries are read; each is a name, an optional '+' or
// '-', and an optional ':' with a number.
bool Tt2Reader::ReadPinsNodes(int is_pin) {
  lex.LexNextToken();
  std::uint32_t n = 0;
  if (lex.token_type() == lex_token::kEnd || StrToUnsigned(run, n, lex.token_text()) == 0) return false;
  lex.LexNextToken();
  for (std::uint32_t k = 0; k < n; ++k) {
    if (lex.token_type() != lex_token::kWord) return false;
    PinNodeDecl& decl = Declare(lex.token_text());
    decl.is_pin = is_pin;
    lex.LexNextToken();
    const bool marked = lex.token_type() == lex_token::kPlus || lex.token_type() == lex_token::kMinus;
    if (marked) {
      // A '+' is accepted but changes nothing: a name already marked '-' in a name list keeps
      // polarity 2.
      if (lex.token_type() == lex_token::kMinus) decl.polarity = 2;
      lex.LexNextToken();
    }
    // The number may also follow the name directly, as the fitted PLA writes it ("a:12");
    // there it must be a word.
    if (lex.token_type() == lex_token::kColon) {
      lex.LexNextToken();
      if (!marked && lex.token_type() != lex_token::kWord) return false;
      const std::string number = lex.token_text();
      const std::optional<int> value = PinNumber(number);
      if (!value) {
        lex.LexError(
            "Incorrect " + std::string(is_pin == 1 ? "pin" : "node") + " number for " + decl.name + " : ",
            number);
        return false;
      }
      // Zero passes PinNumber but assigns nothing, so "a:0" declares the pin and leaves its place
      // open.
      if (*value != 0) settings.preassignments.add({decl.name, *value, is_pin});
      lex.LexNextToken();
    }
  }
  return true;
}

bool Tt2Reader::ReadDirectiveLine() {
  lex.LexNextToken();
  switch (lex.token_type()) {
    case kPins:
    case kNodes:
      // The keyword is compared before ReadPinsNodes runs, since that call moves the lexer on at
      // once.
      return ReadPinsNodes(lex.token_type() == kPins ? 1 : 0);
    case kProperty:
      lex.LexNextToken();
      Tt2ReadProperty();
      return true;
    case kDevice:
      lex.LexNextToken();
      settings.device_name = lex.token_text();
      lex.LexNextToken();
      return true;
    case kTool:
      lex.LexNextToken();
      // Tt2BuildGate reads this setting later: it makes the clock of an .LE latch kClockL1 instead
      // of kClockL0.
      if (StrEqual(lex.token_text().c_str(), "DROM") == 1) settings.drom_tool = true;
      SkipToDirective();
      return true;
    default:
      SkipToDirective();
      return true;
  }
}

// Works in two steps: the loop gathers the names with their indices and marks, then the gathered
// list is checked and turned into names and ids. The member is assigned at the very end, so after
// a failed check it still counts as absent.
bool Tt2Reader::ReadNameList(std::optional<std::vector<std::string>>& names) {
  lex.LexNextToken();
  if (lex.token_type() != lex_token::kWord) {
    lex.LexError("Variable expected", "");
    return false;
  }
  std::vector<ListedName> listed;
  do {
    ListedName entry{lex.token_text(), {}, 0};
    // A mark stands right after its name: a row that starts with '-' on the next line is
    // not taken for one.
    bool adjacent = lex.current_char() == '+' || lex.current_char() == '-';
    lex.LexNextToken();
    if (lex.token_type() == lex_token::kLBracket) {
      lex.LexNextToken();
      entry.indices.push_back(lex.token_text());
      lex.LexNextToken();
      // A range or index list is read through to its bracket although it is refused later, so that
      // "a[3:0]" gets the message about complex variables and not one about a stray token.
      while (lex.token_type() == lex_token::kColon || lex.token_type() == lex_token::kComma) {
        entry.separator = lex.token_type() == lex_token::kColon ? ':' : ',';
        lex.LexNextToken();
        entry.indices.push_back(lex.token_text());
        lex.LexNextToken();
      }
      // This must be looked at while ']' is still the current token, because LexExpect moves past
      // it. The earlier value described the character after the name, here '['.
      adjacent = lex.current_char() == '+' || lex.current_char() == '-';
      if (lex.LexExpect(lex_token::kRBracket) == 0) return false;
    }
    if (adjacent && (lex.token_type() == lex_token::kPlus || lex.token_type() == lex_token::kMinus)) {
      PinNodeDecl& decl = Declare(entry.name);
      if (lex.token_type() == lex_token::kMinus) decl.polarity = 2;
      lex.LexNextToken();
    }
    listed.push_back(std::move(entry));
  } while (ListContinues(lex));

  std::vector<std::string> result;
  std::vector<int> ids;
  for (const ListedName& entry : listed) {
    const char c = entry.name.empty() ? '\0' : entry.name[0];
    if (!(StrStartsWithLetter(entry.name) || c == '$' || c == '&' || c == '_' || c == '~')) {
      lex.LexError("Incorrect variable near ", entry.name);
      return false;
    }
    for (const std::string& index : entry.indices) {
      if (index.empty() || !StrIsDec(index)) {
        lex.LexError("Incorrect Index", "");
        return false;
      }
    }
    if (entry.separator != 0) {
      lex.LexError("Incorrect variable list (complex variables not supported)", "");
      return false;
    }
    // The index becomes part of the name as written: "a" with index "3" gives the single variable
    // "a[3]".
    result.push_back(entry.indices.empty() ? entry.name : entry.name + "[" + entry.indices[0] + "]");
    // Both lists draw from the same counter, so inputs and outputs get different ids whichever
    // section comes first.
    ids.push_back(next_id_++);
  }
  for (std::size_t i = 0; i < result.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      // Only names within one list are compared here. A name in both ".ilb" and ".ob" is legal at
      // this point and is sorted out by CheckHeader.
      if (StrEqual(result[i].c_str(), result[j].c_str()) == 1) {
        lex.LexError("Incorrect variable list (variable duplication)", "");
        return false;
      }
    }
  }
  (&names == &ilb_ ? ilb_ids_ : ob_ids_) = std::move(ids);
  names = std::move(result);
  // The lexer may have recorded an error while the tokens still parsed, so its flag has the last
  // word.
  return !lex.error_flag();
}

// Takes the sections in whatever order they come, except that ".phase" needs ".o" before it. The
// first token that is no header directive ends the loop and stays current, which is where ReadRows
// starts.
bool Tt2Reader::ReadHeader() {
  bool seen[kPhase + 1] = {};
  for (;;) {
    const int type = lex.token_type();
    if (type >= kI && type <= kPhase && type != kE) {
      if (seen[type]) {
        lex.LexError(lex.LexTokenName(type) + " section must appear only once - Compilation aborted", "");
        return false;
      }
      seen[type] = true;
    }
    bool ok = true;
    switch (type) {
      case kI:
        ok = ReadCount(kI, n_in_);
        break;
      case kO:
        ok = ReadCount(kO, n_out_);
        break;
      case kP:
        ok = ReadCount(kP, n_p_);
        break;
      case kType:
        lex.LexNextWholeToken();
        type_text_ = TokenText();
        lex.LexNextToken();
        break;
      case kIlb:
        ok = ReadNameList(ilb_);
        break;
      case kOb:
        ok = ReadNameList(ob_);
        break;
      case kPhase:
        if (!n_out_) {
          lex.LexError(".o is required before .phase", "");
          return false;
        }
        // One character per output, read whole: a cut text would not match ".o".
        lex.LexNextWholeToken();
        phase_text_ = TokenText();
        lex.LexNextToken();
        break;
      case kHash:
        // Up to the end of the line only: skipping to the next directive would swallow rows
        // that follow the comment (a file without ".p" would lose them without a word).
        lex.LexSkipLine();
        lex.LexNextToken();
        break;
      case kHashDollar:
        ok = ReadDirectiveLine();
        break;
      default:
        return CheckHeader();
    }
    if (!ok) return false;
  }
}

bool Tt2Reader::CheckHeader() {
  // This check has to come first, because the ones below dereference both counts.
  if (!n_in_ || !n_out_) {
    lex.LexError(".i and .o sections are required", "");
    return false;
  }
  // Each count without names would become that many generated variables.
  if ((!ilb_ && *n_in_ > kTt2UnnamedMax) || (!ob_ && *n_out_ > kTt2UnnamedMax)) {
    lex.LexError(!ilb_ && *n_in_ > kTt2UnnamedMax ? ".i" : ".o",
                 " without names above " + std::to_string(kTt2UnnamedMax) + " - Compilation aborted");
    return false;
  }
  if (ilb_ && ilb_->size() != *n_in_) {
    lex.LexError("Mismatch between .i and .ilb sections", "");
    return false;
  }
  if (ob_ && ob_->size() != *n_out_) {
    lex.LexError("Mismatch between .o and .ob sections", "");
    return false;
  }
  const std::size_t n_out = *n_out_;
  const std::string type = type_text_.value_or("fd");
  const int named = StrIndexInArgs(type.c_str(), {"f", "r", "fd", "fr", "dr", "fdr"});
  if (named != 0) {
    // The position in the list, counted from 1, becomes a digit from '0' to '5' for each output.
    // With no ".type", "fd" is third, so three outputs get "222". A ".type" of "012" instead gives
    // its outputs f, r and fd in turn.
    types_.assign(n_out, static_cast<char>('0' + named - 1));
  } else if (type.size() != n_out) {
    lex.LexError("Incorrect number of digits in the .type section", "");
    return false;
  } else if (type.find_first_not_of("012345") != std::string::npos) {
    lex.LexError("Illegal digits in the .type section", "");
    return false;
  } else {
    types_ = type;
  }
  if (phase_text_ && phase_text_->size() != n_out) {
    lex.LexError("Bad number of characteres after .phase", "");
    return false;
  }
  // An input named like an output is that output's pin feedback. The output read both as
  // itself and through ".PIN" (y = a; z = y & y.io) has two columns for the one pin: the
  // column named like the output joins the ".PIN" column when the function system is built.
  bool clash = false;
  same_pin_.clear();
  if (ilb_ && ob_) {
    // The new names go into a copy, so the search for a ".PIN" column below sees the names as the
    // file gave them and not one just made by this loop.
    std::vector<std::string> renamed = *ilb_;
    for (std::size_t i = 0; i < renamed.size(); ++i) {
      std::string& name = renamed[i];
      bool is_output = false;
      for (const std::string& out : *ob_) is_output = is_output || StrEqual(out.c_str(), name.c_str()) == 1;
      if (!is_output) continue;
      const std::string longer = name + ".PIN";
      std::optional<std::size_t> pin_column;
      for (std::size_t j = 0; j < ilb_->size(); ++j)
        if (StrEqual((*ilb_)[j].c_str(), longer.c_str()) == 1) pin_column = j;
      bool taken = false;
      for (const std::string& other : *ob_) taken = taken || StrEqual(other.c_str(), longer.c_str()) == 1;
      if (taken) {
        MsgPrint(run, "Error - Variable " + name + " can not be in .ilb and .olb\n");
        clash = true;
      } else if (pin_column) {
        // For inputs a, y, y.PIN and output y this records {1, 2}: column 1 is to join column 2.
        same_pin_.push_back({i, *pin_column});
        continue;  // keeps its name until it joins the ".PIN" column
      }
      // With no such column, inputs a, y and output y become a, y.PIN. Tt2BuildGate takes a .PIN
      // member as the gate's outZ.
      name = longer;
    }
    *ilb_ = std::move(renamed);
  }
  return !clash;
}

// Joins tokens until the part has n characters, since a '-' is a token of its own and blanks may
// split a row. A token must end exactly where the part ends: for n = 4, "01" and "1-" fit, while
// "011" and "10" are refused. With n = 0 no token is taken.
bool Tt2Reader::ReadPart(std::size_t n, std::string_view allowed, std::string& part) {
  part.clear();
  while (part.size() < n) {
    if (lex.token_type() == lex_token::kEnd) {
      lex.LexError("Unexpected EOF", "");
      return false;
    }
    const std::string text = TokenText();
    if (part.size() + text.size() > n) {
      lex.LexError("Separator expected", "");
      return false;
    }
    if (text.find_first_not_of(allowed) != std::string::npos) {
      lex.LexError("Illegal digit", "");
      return false;
    }
    part += text;
    lex.LexNextToken();
  }
  return true;
}

bool Tt2Reader::ReadRows() {
  std::vector<int> delimiters = kHeaderDelimiters;
  delimiters.push_back('~');
  // In such wide rows each 0 and 1 becomes a token of its own, and ReadPart puts the characters
  // together again.
  if (*n_in_ > 255 || *n_out_ > 255) {
    delimiters.push_back('0');
    delimiters.push_back('1');
  }
  lex.LexSetDelimitorTable(delimiters);
  const int n_in = static_cast<int>(*n_in_);
  const int n_out = static_cast<int>(*n_out_);
  std::string in_part, out_part;
  for (;;) {
    platform::poll_interruption();
    const int type = lex.token_type();
    if (type == kE || type == kEnd) {
      lex.LexNextToken();
      if (lex.token_type() != lex_token::kEnd) {
        lex.LexError("EOF expected", "");
        return false;
      }
      break;
    }
    if (type == lex_token::kEnd) {
      lex.LexError(".e expected", "");
      return false;
    }
    // With both counts zero ReadPart succeeds without taking a token, so without this check the
    // loop would never end.
    if (n_in + n_out == 0) {
      // A row of no characters: the token can belong to no row.
      lex.LexError("Separator expected", "");
      return false;
    }
    if (!ReadPart(static_cast<std::size_t>(n_in), "01-", in_part)) return false;
    if (!ReadPart(static_cast<std::size_t>(n_out), "01-~", out_part)) return false;
    Cube cube = PTermPairNew(PTermWords(n_out + n_in), PTermWords(n_out));
    // The input term has the outputs' positions first, all '-', so input column i sits at n_out +
    // i. With two outputs, the inputs "01-" build "--01-". The sizes given to PTermPairNew must
    // follow the same layout.
    PTermBuild(run, cube.in, std::string(static_cast<std::size_t>(n_out), '-') + in_part, n_out + n_in);
    PTermBuild(run, cube.out, out_part, n_out);
    cubes_.add(std::move(cube));
  }
  // ".p" is optional; when given it is compared with the rows actually read, so a truncated or
  // padded table is refused.
  if (n_p_ && *n_p_ != static_cast<std::uint32_t>(cubes_.count())) {
    lex.LexError("Mismatch between the .p and the number of cubes", "");
    MsgPrint(run, "Error -  Found " + std::to_string(cubes_.count()) + " product terms instead of " +
                      std::to_string(*n_p_) + "\n");
    return false;
  }
  return true;
}

}  // namespace drom::fitkit
