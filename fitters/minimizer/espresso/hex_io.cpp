// Sets and set families as text: member lists, the hexadecimal dump and its reader.
#include "fitters/minimizer/espresso/hex_io.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "fitters/minimizer/cube/cube_context.hpp"

namespace drom::espresso {

namespace {

// A cursor over the input text that never moves past its end.
class HexScanner {
 public:
  explicit HexScanner(std::string_view text) : text_(text) {}

  void skip_space() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])) != 0) ++pos_;
  }
  std::size_t remaining() const { return text_.size() - pos_; }

  // A decimal number with an optional sign; saturates far above any valid size.
  bool read_decimal(long long& value) {
    skip_space();
    bool negative = false;
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) negative = text_[pos_++] == '-';
    std::size_t start = pos_;
    value = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])) != 0) {
      value = value < kSaturate ? std::min(value * 10 + (text_[pos_] - '0'), kSaturate) : kSaturate;
      ++pos_;
    }
    if (pos_ == start) return false;
    if (negative) value = -value;
    return true;
  }

  // A hexadecimal word (an optional "0x" prefix); false at the end of the input, on a
  // character that is not a hex digit, or on a value that does not fit 32 bits.
  bool read_hex(cube::Word& value) {
    skip_space();
    if (remaining() >= 3 && text_[pos_] == '0' && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(text_[pos_ + 2])) != 0)
      pos_ += 2;
    std::size_t start = pos_;
    unsigned long long v = 0;
    while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_])) != 0) {
      char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_])));
      int digit = ch <= '9' ? ch - '0' : ch - 'a' + 10;
      v = v * 16 + static_cast<unsigned long long>(digit);
      if (v > 0xFFFFFFFFull) return false;
      ++pos_;
    }
    if (pos_ == start) return false;
    value = static_cast<cube::Word>(v);
    return true;
  }

 private:
  static constexpr long long kSaturate = 1'000'000'000'000LL;
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::string str(long long v) { return std::to_string(v); }

}  // namespace

std::string set_to_text(const cube::Word* s) { return cube::set_to_text(s); }

void set_write_hex(std::ostream& out, const cube::Word* s) { out << cube::set_write_hex(s); }

void sf_write_hex(std::ostream& out, const cube::SetFamily& a) {
  out << cube::sf_write_hex(a);
  out.flush();
}

void sf_debug_print(EspressoRun& run, const cube::SetFamily& a) { run.out << cube::sf_debug_text(a); }

cube::Family sf_read_hex_text(EspressoRun& run, std::string_view text) {
  HexScanner in(text);
  long long count = 0;
  long long sf_size = 0;
  if (!in.read_decimal(count) || !in.read_decimal(sf_size))
    run.fatal("sf_read_hex: cannot read the family size");
  if (count < 0 || sf_size < 0 || sf_size > cube::kMaxSetParts)
    run.fatal("sf_read_hex: bad family size " + str(count) + " " + str(sf_size));
  int n = static_cast<int>(sf_size);
  int wsize = cube::set_word_size(n);
  // Every set takes at least one word and a separator of the input.
  long long can_hold = (static_cast<long long>(in.remaining()) + 1) / 2;
  if (count > can_hold || count * wsize > kHexReadMaxWords)
    run.fatal("sf_read_hex: family of " + str(count) + " sets of " + str(sf_size) + " parts is too large");

  int sets = static_cast<int>(count);
  cube::Family a = cube::sf_create(run.ctx, sets, n);
  const int family_words = wsize - 1;
  for (int i = 0; i < sets; ++i) {
    cube::Word* s = a->set_at(i);
    cube::Word header = 0;
    if (!in.read_hex(header)) run.fatal("sf_read_hex: set " + str(i) + ": cannot read word 0");
    int k = static_cast<int>(header & cube::kWordCountMask);
    if (k > family_words)
      run.fatal("sf_read_hex: set " + str(i) + ": " + str(k) + " data words, the family has " +
                str(family_words));
    for (int w = 1; w <= k; ++w)
      if (!in.read_hex(s[w])) run.fatal("sf_read_hex: set " + str(i) + ": cannot read word " + str(w));
    // Members at or above sf_size would break the invariant every set operation relies on.
    for (int part = n; part < 32 * k; ++part)
      if (cube::set_has_part(s, part))
        run.fatal("sf_read_hex: set " + str(i) + ": member " + str(part) + " is past the set size " + str(n));
    // The words past k are 0; the header is given the family's word count so that every set
    // of the family has the same length (flags and size field as read).
    s[0] = (header & ~cube::kWordCountMask) | static_cast<cube::Word>(family_words);
    ++a->count;
  }
  return a;
}

cube::Family sf_read_hex(EspressoRun& run, std::istream& in) {
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return sf_read_hex_text(run, text);
}

}  // namespace drom::espresso
