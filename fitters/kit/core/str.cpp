/*
 * Compares, edits, checks and converts texts. The comparisons ignoring case all end in
 * CompareNoCase, which holds the rules for absent texts; the digit tests share AllOf, and the
 * radix conversions write '0' and '1' characters rather than numbers. Functions that receive the
 * run use it only to print numbered messages, and they tell the caller about a failure, if at all,
 * through their result.
 */
#include "fitters/kit/core/str.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "fitters/kit/core/messages.hpp"

namespace drom::fitkit {
namespace {

// The C locale's mappings, independent of the process's locale.
unsigned char Lower(char c) {
  // Unsigned, so bytes from 128 up sort after the ASCII characters whether or not char is signed.
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDecDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDecDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f'); }
// A character that is no hexadecimal digit counts as 0.
int HexValue(char c) { return IsDecDigit(c) ? c - '0' : (IsHexDigit(c) ? Lower(c) - 'a' + 10 : 0); }

// Compares at most n characters ignoring case; the absent-text rules of StrCmp.
int CompareNoCase(const char* a, const char* b, std::size_t n) {
  // An absent text sorts before a present one, even before an empty one.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ca = Lower(a[i]), cb = Lower(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both texts end here. This stop is what lets StrCmp pass the largest size_t as its limit.
    if (ca == 0) return 0;
  }
  return 0;
}

// The binary digits of one value of `bits` bits, most significant first.
void AppendBits(std::string& out, int value, int bits) {
  for (int bit = bits - 1; bit >= 0; --bit) out.push_back(((value >> bit) & 1) != 0 ? '1' : '0');
}

bool AllOf(std::string_view text, bool (*digit)(char)) {
  return std::all_of(text.begin(), text.end(), digit);
}

}  // namespace

int StrCmp(const char* a, const char* b) { return CompareNoCase(a, b, static_cast<std::size_t>(-1)); }

int StrEqual(const char* a, const char* b) { return StrCmp(a, b) == 0 ? 1 : 0; }

int StrNCmpNoCase(const char* a, const char* b, std::size_t n) { return CompareNoCase(a, b, n); }

int StrCmpBytes(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return 1;
  const int c = std::strcmp(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int StrIndexInArgs(const char* text, std::initializer_list<const char*> choices) {
  if (text == nullptr) return 0;
  int index = 0;
  for (const char* choice : choices) {
    ++index;
    if (StrCmp(text, choice) == 0) return index;
  }
  return 0;
}

std::string StrDup(std::string_view text) { return std::string(text); }

void StrUpper(std::string& text) { std::transform(text.begin(), text.end(), text.begin(), Upper); }

void StrReverse(std::string& text) { std::reverse(text.begin(), text.end()); }

void StrPrepend(std::string_view text, std::string& buffer) { buffer.insert(0, text); }

const char* StrRChr(const char* text, int c) {
  // strrchr would find the terminator for c = 0, so that case is taken out first.
  if (text == nullptr || c == 0) return nullptr;
  return std::strrchr(text, c);
}

std::optional<std::string> StrFileStem(const char* path) {
  if (path == nullptr) return std::nullopt;
  std::string_view name(path);
  const std::size_t separator = name.find_last_of("/\\");
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
  // Without a '.', find gives npos and the whole name stays. "a.b/c.d.e" gives "c", and a name
  // that begins with '.' gives an empty stem.
  return std::string(name.substr(0, name.find('.')));
}

std::optional<std::string> StrAppendIndexToStr(KitRun& run, const char* text, int n) {
  if (n < 0) {
    MsgPrintCode(run, 20, "StrAppendIndexToStr");
    return std::nullopt;
  }
  return (text == nullptr ? std::string() : std::string(text)) + std::to_string(n);
}

int NumDigits(long n) {
  if (n < 0) return -1;
  int digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

std::string VarGenName(int kind, int n) {
  static constexpr const char* kPrefixes[] = {"XXI_", "XXO_", "XXL_"};
  if (kind < 0 || kind > 2) return {};
  return kPrefixes[kind] + std::to_string(n);
}

void StrSafeCatPX(KitRun& run, std::optional<std::string>& text, const char* more) {
  if (more == nullptr) {
    MsgPrintCode(run, 22, "");
    MsgPrintCode(run, 23, "");
    return;
  }
  if (text) {
    // An empty text that is present is appended to; only an absent one is created, so adding "" to
    // no text still leaves a text.
    text->append(more);
  } else {
    text = std::string(more);
  }
}

void StrSafeCatTX(KitRun& run, std::string* buffer, const char* more, std::size_t size) {
  if (buffer == nullptr) {
    MsgPrintCode(run, 25, "");
    MsgPrintCode(run, 23, "");
    return;
  }
  if (more == nullptr || size == 0) return;
  const std::size_t room = size - 1;
  // Tested before appending, so the message shows the field's old text. With size 8, "abc" plus
  // "defg" makes 7 characters: the message is printed, yet all 7 are kept.
  if (buffer->size() + std::strlen(more) >= room) MsgPrintCode(run, 24, *buffer);
  buffer->append(more);
  if (buffer->size() > room) buffer->resize(room);
}

int StrSafeCpyTX(KitRun& run, std::string* buffer, const char* text, std::size_t size, bool report) {
  if (buffer == nullptr) {
    MsgPrintCode(run, 12, "in StrSafeCatTX (Str1 is NULL)");
    return 0;
  }
  if (text == nullptr) {
    buffer->clear();
    return 1;
  }
  // A size of 0 would wrap to a huge room without this test.
  const std::size_t room = size == 0 ? 0 : size - 1;
  const std::string_view whole(text);
  // Strictly less: a text of exactly size - 1 characters is stored whole but takes the path below
  // and returns 0, which is why Field in the parameter code decides about the report itself.
  if (whole.size() < room) {
    buffer->assign(whole);
    return 1;
  }
  if (report) MsgPrintCode(run, 24, whole);
  buffer->assign(whole.substr(0, room));
  return 0;
}

int StrToUnsigned(KitRun& run, std::uint32_t& out, std::string_view text) {
  if (!StrIsDec(text)) {
    MsgPrintCode(run, 19, text);
    return 0;
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit: value was at most 4294967295 before the step, so times ten plus a
    // digit cannot overflow 64 bits, however long the text is. out is written only on success.
    if (value > 0xFFFFFFFFULL) {
      MsgPrintCode(run, 18, text);
      return 0;
    }
  }
  out = static_cast<std::uint32_t>(value);
  return 1;
}

bool StrStartsWithLetter(std::string_view text) { return !text.empty() && IsLetter(text.front()); }

bool IsBinDigit(char c) { return c == '0' || c == '1'; }
bool IsOctDigit(char c) { return c >= '0' && c <= '7'; }
bool StrIsBin(std::string_view text) { return AllOf(text, IsBinDigit); }
bool StrIsOct(std::string_view text) { return AllOf(text, IsOctDigit); }
bool StrIsDec(std::string_view text) { return AllOf(text, IsDecDigit); }
bool StrIsHex(std::string_view text) { return AllOf(text, IsHexDigit); }

std::string StrOctToBin(std::string_view octal) {
  std::string out;
  out.reserve(octal.size() * 3);
  // Each digit keeps its leading zeros: "17" gives "001111".
  for (const char c : octal) AppendBits(out, (c - '0') & 7, 3);
  return out;
}

std::string StrHexToBin(std::string_view hex) {
  std::string out;
  out.reserve(hex.size() * 4);
  for (const char c : hex) AppendBits(out, HexValue(c), 4);
  return out;
}

// Repeated halving of the decimal number, thirty halvings at a time: the number is held in
// base-10^9 limbs (most significant first) and divided by 2^30 per pass; each pass's
// remainder gives the next thirty binary digits, least significant first.
std::string StrDecToBin(std::string_view decimal) {
  if (decimal.empty()) return {};
  constexpr std::uint64_t kLimb = 1000000000;
  constexpr int kBitsPerPass = 30;
  std::vector<std::uint64_t> limbs;
  // The first limb takes the odd digits so that the others hold nine each: "12345678901" splits
  // into 12 and 345678901.
  const std::size_t head = decimal.size() % 9 == 0 ? 9 : decimal.size() % 9;
  for (std::size_t at = 0; at < decimal.size(); at += (at == 0 ? head : 9)) {
    const std::size_t length = at == 0 ? head : 9;
    std::uint64_t limb = 0;
    for (const char c : decimal.substr(at, length))
      limb = limb * 10 + static_cast<std::uint64_t>(c - '0') % 10;
    limbs.push_back(limb);
  }
  std::string reversed;
  std::size_t first = 0;  // limbs before it are zero
  while (first < limbs.size()) {
    std::uint64_t remainder = 0;
    for (std::size_t i = first; i < limbs.size(); ++i) {
      // remainder is below 2^30 and a limb below 10^9, so current stays below 2^60, and the
      // quotient stored back is again below 10^9.
      const std::uint64_t current = remainder * kLimb + limbs[i];
      limbs[i] = current >> kBitsPerPass;
      remainder = current & ((std::uint64_t{1} << kBitsPerPass) - 1);
    }
    // Each pass writes all thirty digits, since zeros inside the number count. The last pass
    // therefore leaves surplus zeros at the end of reversed, which are dropped before it is turned
    // round: "10" goes from "0101" and 26 zeros to "1010".
    for (int bit = 0; bit < kBitsPerPass; ++bit)
      reversed.push_back(((remainder >> bit) & 1U) != 0 ? '1' : '0');
    while (first < limbs.size() && limbs[first] == 0) ++first;
  }
  while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
  if (reversed.empty()) reversed = "0";
  std::reverse(reversed.begin(), reversed.end());
  return reversed;
}

std::string StrJoinLimited(const List<std::string>* list, std::string_view separator, std::string_view prefix,
                           std::size_t width) {
  constexpr std::size_t kLimit = 1024;
  std::string result(prefix);
  std::size_t line = prefix.size();  // length of the current line
  const int count = list == nullptr ? 0 : list->count();
  for (int pos = 1; pos <= count; ++pos) {
    const std::string& text = list->at(pos);
    // Measured against the whole result, not the current line; the "..." itself comes on top of
    // the limit.
    if (text.size() + result.size() + separator.size() > kLimit) {
      result += "...";
      break;
    }
    // A text at least as wide as the line gains nothing from another break, so it stays on the
    // line it would start.
    const bool alone = line == prefix.size() && text.size() >= width;
    // The separator counts towards the width even after the last text. With width 10, separator ",
    // " and no prefix, "abcd", "efgh" and "ij" need 6, then 12, then 10 columns: the line breaks
    // before "efgh" only, and the separator after "abcd" stays at the end of the first line.
    if (line + text.size() + separator.size() > width && !alone) {
      result += '\n';
      result += prefix;
      line = prefix.size();
    }
    result += text;
    line += text.size();
    if (pos < count) {
      result += separator;
      line += separator.size();
    }
  }
  return result;
}

}  // namespace drom::fitkit
