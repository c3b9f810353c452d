/*
 * Turns one signal word into a NameRecord and turns stored codes back into text for the PLA
 * writers. Parsing cuts the word into a name and an upper-cased tail, then walks that tail once
 * from left to right: extensions, polarity mark, then a ':' with a number or a register type. The
 * two text tables are indexed by the ext and reg constants, so table order and constants must
 * change together. Nothing is kept between calls; problems go to the log and, for a pin number,
 * into the record.
 */
#include "fitters/small/pla_names.hpp"

#include <cctype>
#include <cstdlib>

#include "fitters/small/log.hpp"
#include "fitters/small/text_helpers.hpp"

namespace drom::small {
namespace {

// Entry k is the text of extension code k, for example index 4 is ".AR" for ext::kAr. A new code
// needs its text at the same index and a higher ext::kCount.
constexpr std::array<std::string_view, ext::kCount> kExtensionTexts = {
    "",      ".OE",   ".RE",  ".PR",  ".AR",   ".AP",   ".SR",  ".SP", ".C",     ".S",
    ".R",    ".J",    ".K",   ".D",   ".T",    ".Q",    ".FC",  ".L",  ".LD",    ".CE",
    ".LE",   ".LH",   ".PIN", ".FB",  ".REG",  ".CP",   ".X1",  ".X2", ".STATE", ".ASYNC",
    ".SYNC", ".BLIF", ".SET", ".CLR", ".ASET", ".ACLR", ".COM",
};

// Indexed by the reg constants. ParseNameRecord compares against the same texts that the writer
// prints, so both directions stay in step.
constexpr std::array<std::string_view, 8> kRegisterTypeNames = {"",       "COM",    "REG_D", "REG_T",
                                                                "REG_SR", "REG_JK", "REG_G", "REG_L"};

bool is_delimiter(char c) { return c == '+' || c == '-' || c == '.' || c == ':'; }

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool begins(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The code of an upper-cased extension text (without its '.'), by its first letters.
int decode_extension(std::string_view e) {
  if (e.empty()) return ext::kNone;
  // Longer prefixes are tested before shorter ones: "REG" must come before "RE", and the bare
  // letter is the fallback. So "REG" gives kReg, "RESET" gives kRe and "R" gives kR.
  switch (e[0]) {
    case 'A':
      if (begins(e, "AS")) return ext::kAsync;
      if (begins(e, "AR")) return ext::kAr;
      if (begins(e, "AP")) return ext::kAp;
      return ext::kNone;
    case 'B':
      return ext::kBlif;
    case 'C':
      if (begins(e, "CE")) return ext::kCe;
      if (begins(e, "CP")) return ext::kCp;
      if (begins(e, "COM")) return ext::kCom;
      return ext::kC;
    case 'D':
      return ext::kD;
    case 'E':
    case 'O':
      return ext::kOe;
    case 'F':
      if (begins(e, "FC")) return ext::kFc;
      if (begins(e, "FB")) return ext::kFb;
      return ext::kNone;
    case 'J':
      return ext::kJ;
    case 'K':
      return ext::kK;
    case 'L':
      if (begins(e, "LE")) return ext::kLe;
      if (begins(e, "LH")) return ext::kLh;
      if (begins(e, "LD")) return ext::kLd;
      return ext::kL;
    case 'P':
      if (begins(e, "PI")) return ext::kPin;
      return ext::kPr;
    case 'Q':
      return ext::kQ;
    case 'R':
      if (begins(e, "REG")) return ext::kReg;
      if (begins(e, "RE")) return ext::kRe;
      return ext::kR;
    case 'S':
      if (begins(e, "SR")) return ext::kSr;
      if (begins(e, "SP")) return ext::kSp;
      if (begins(e, "ST")) return ext::kState;
      if (begins(e, "SY")) return ext::kSync;
      return ext::kS;
    case 'T':
      return ext::kT;
    default:
      return ext::kNone;
  }
}

// ".X1" and ".X2" give the extension number.
int x_number(std::string_view e) {
  if (e == "X1") return 1;
  if (e == "X2") return 2;
  return 0;
}

}  // namespace

std::string_view ExtensionText(int code) {
  // Codes outside the table give an empty text, so callers can stream the result without checking
  // first.
  if (code < 0 || code >= ext::kCount) return {};
  return kExtensionTexts[static_cast<std::size_t>(code)];
}

std::string_view RegisterTypeName(int type) {
  if (type < 0 || type >= static_cast<int>(kRegisterTypeNames.size())) return {};
  return kRegisterTypeNames[static_cast<std::size_t>(type)];
}

std::string_view PolarityText(int polarity) {
  if (polarity == 1) return "-";
  if (polarity == 2) return "+";
  return {};
}

NameRecord ParseNameRecord(std::string_view word, Log& log) {
  NameRecord record;
  std::string_view rest = word;
  if (!rest.empty() && rest[0] == '!') {
    // A string_view need not end in a NUL, hence the explicit length in the format.
    log.log_printf(channel::kConsole, "'!' ignored in %.*s\n", static_cast<int>(word.size()), word.data());
    rest.remove_prefix(1);
  }
  // The name ends at the first '+', '-', '.' or ':'. For "x.ar-:12" it is "x" and the tail becomes
  // ".AR-:12", which gives ext 4, polarity 1 and number 12.
  std::size_t end = 0;
  while (end < rest.size() && !is_delimiter(rest[end])) ++end;
  record.name = std::string(rest.substr(0, end));
  if (record.name.size() > kSignalNameLength) {
    // Names that differ only after the 35th character become equal here.
    record.name.resize(kSignalNameLength);
    log.log_printf(channel::kConsole, "Signal '%s'\nwas truncated at %zu characters\n", record.name.c_str(),
                   kSignalNameLength);
  }
  const std::string tail = ToUpper(rest.substr(end));
  std::size_t i = 0;
  bool first_extension = true;
  while (i < tail.size() && tail[i] == '.') {
    std::size_t stop = i + 1;
    while (stop < tail.size() && !is_delimiter(tail[stop])) ++stop;
    const std::string_view e = std::string_view(tail).substr(i + 1, stop - i - 1);
    // X1 and X2 fill their own field and leave ext alone, so "x.D.X1" yields both kD and number 1.
    // A code is taken only from the first extension, so in "x.X1.D" the D is dropped.
    if (const int n = x_number(e); n != 0) {
      record.ext_number = n;
    } else if (first_extension) {
      record.ext = decode_extension(e);
    }
    first_extension = false;
    i = stop;
  }
  if (i < tail.size() && tail[i] == '-') record.polarity = 1, ++i;
  if (i < tail.size() && tail[i] == '+') record.polarity = 2, ++i;
  if (i < tail.size() && tail[i] == ':') {
    ++i;
    if (i < tail.size() && std::isdigit(static_cast<unsigned char>(tail[i])) != 0) {
      // Digits up to the end of the word, and no more than any device has: "12abc" is no
      // pin 12, and a long number may not wrap to a small one.
      const std::string_view digits = std::string_view(tail).substr(i);
      // Seven digits are enough for 1000000 and always fit a long, so strtol cannot overflow.
      // "00000012" has eight digits and is refused as well.
      const bool whole =
          digits.size() <= 7 && digits.find_first_not_of("0123456789") == std::string_view::npos;
      const long number = whole ? std::strtol(std::string(digits).c_str(), nullptr, 10) : 0;
      if (!whole || number > 1000000) {
        log.log_printf(channel::kStderr, "Error reading pin number in %.*s\n", static_cast<int>(word.size()),
                       word.data());
        record.bad_number = true;
      } else {
        record.number = static_cast<int>(number);
      }
    } else {
      const std::string_view type = std::string_view(tail).substr(i);
      // The tail is already upper case, so "reg_d" matches "REG_D". A text that matches nothing
      // leaves reg_type at kNone without a message.
      for (int t = reg::kCom; t <= reg::kL; ++t) {
        if (type == RegisterTypeName(t)) record.reg_type = t;
      }
    }
  }
  return record;
}

}  // namespace drom::small
