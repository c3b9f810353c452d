/*
 * Turns one input line into new cells in two passes. The first pass only reads the document and
 * collects one letter per column in a string, with take_bus_value expanding each bus value to its
 * members' letters. The second pass hands those letters out to the signals. Format errors and the
 * cell limit are settled before the second pass, so a refused line leaves no signal longer than
 * the others.
 */
#include "waveform/document/vector_line.hpp"

#include <string>

#include "waveform/document/text_utils.hpp"

namespace drom::wavedoc {
namespace {

// A radix other than 16, 8 or 2 counts as decimal, and number_value makes the same choice; the two
// must stay in step. Empty quotes pass the test and yield the number 0.
bool passes_radix(std::string_view digits, int radix) {
  switch (radix) {
    case 16:
      return IsHexString(digits);
    case 8:
      return IsOctalString(digits);
    case 2:
      return IsBinaryString(digits);
    default:
      return IsDigitString(digits);
  }
}

std::uint64_t number_value(std::string_view digits, int radix) {
  const std::uint64_t base = radix == 16 || radix == 8 || radix == 2 ? static_cast<std::uint64_t>(radix) : 10;
  std::uint64_t value = 0;
  for (char c : digits) {
    // Letters must already be upper case, which ParseVector sees to; 'A' gives 10 and 'F' gives
    // 15.
    const std::uint64_t digit =
        c >= '0' && c <= '9' ? static_cast<std::uint64_t>(c - '0') : static_cast<std::uint64_t>(c - 'A' + 10);
    // Tests before multiplying, because an unsigned overflow would wrap silently. In radix 16,
    // sixteen F digits just fit: the first fifteen make 2^60 - 1, which equals the limit for a
    // last digit of 15.
    if (value > (UINT64_MAX - digit) / base)
      throw Failure(kErrTooLarge, "the bus value " + std::string(digits) + " is too large");
    value = value * base + digit;
  }
  return value;
}

// The lowest `width` bits of the value, most significant first.
std::string bits(std::uint64_t value, int width, bool tested) {
  // The cap at 64 keeps ValueToBinaryString from repeating the sign bit: a value with bit 63 set
  // would otherwise fill a wider bus with ones. Width 70 gets six zero letters followed by 64
  // converted ones.
  const int low = width < 64 ? width : 64;
  std::string letters(static_cast<std::size_t>(width - low), tested ? 'L' : '0');
  const auto signed_value = static_cast<std::int64_t>(value);
  letters += tested ? ValueToHLString(signed_value, low) : ValueToBinaryString(signed_value, low);
  return letters;
}

// All the letters must be the same: "XX" is a run, while "XZ" is not and then fails the radix
// test. The length of the run need not match the bus, since the caller repeats the letter to the
// full width.
bool one_letter_run(std::string_view value) {
  if (value.empty() || std::string_view("XPZ*").find(value.front()) == std::string_view::npos) return false;
  return value.find_first_not_of(value.front()) == std::string_view::npos;
}

enum class Taken { Ok, ShortLine, BadBusValue };

// One bus value from `text` at `pos` into `letters`.
Taken take_bus_value(const Document& doc, std::string_view text, std::size_t& pos, int width,
                     std::string& letters) {
  const char quote = text[pos];
  if (quote != '\'' && quote != '"') {
    // The caller has checked that `pos` lies inside the text, so this subtraction cannot wrap.
    if (text.size() - pos < static_cast<std::size_t>(width)) return Taken::ShortLine;
    letters.append(text.substr(pos, static_cast<std::size_t>(width)));
    pos += static_cast<std::size_t>(width);
    return Taken::Ok;
  }
  const std::size_t close = text.find(quote, pos + 1);
  if (close == std::string_view::npos) return Taken::BadBusValue;
  const std::string_view value = text.substr(pos + 1, close - pos - 1);
  pos = close + 1;
  if (one_letter_run(value)) {
    letters.append(static_cast<std::size_t>(width), value.front());
  } else {
    if (!passes_radix(value, doc.Base)) return Taken::BadBusValue;
    letters += bits(number_value(value, doc.Base), width, quote == '"');
  }
  return Taken::Ok;
}

// Only the first format error is reported while bBadSIFile is set; later ones still return Bad.
VectorLine bad(Document& doc, Report& report, FormatError error) {
  if (!doc.bBadSIFile) report.format(error);
  doc.bBadSIFile = true;
  return VectorLine::Bad;
}

}  // namespace

VectorLine ParseVector(Document& doc, Report& report, std::string_view line, int count) {
  // Blanks go first, so "01 XZ" reads as the four letters "01XZ". Upper case lets later tests know
  // only one form of each letter.
  const std::string text = ToUpper(StripComments(StripNonPrintable(line)));
  if (text.empty()) return VectorLine::Empty;
  std::string letters;  // one per column
  letters.reserve(static_cast<std::size_t>(doc.ColumnCount()));
  std::size_t pos = 0;
  for (const cSignal& signal : doc.collSignals) {
    if (pos >= text.size()) return bad(doc, report, FormatError::SIRead);
    if (!signal.Bus) {
      letters += text[pos++];
      continue;
    }
    switch (take_bus_value(doc, text, pos, signal.BusMembers.count(), letters)) {
      case Taken::Ok:
        break;
      case Taken::ShortLine:
        return bad(doc, report, FormatError::SIRead);
      case Taken::BadBusValue:
        return bad(doc, report, FormatError::BusValues);
    }
  }
  if (pos < text.size()) return bad(doc, report, FormatError::SIRead);

  const long columns = static_cast<long>(letters.size());
  // Compared before anything is appended, so a Failure leaves the cells as they were. A bus counts
  // by its members; its own cells are not in `columns`.
  if ((static_cast<long>(doc.nVectors) + count) * columns > kMaxCells)
    throw Failure(kErrOutOfMemory, "more cells than a document holds");
  std::size_t column = 0;
  const auto append = [count](cSignal& signal, char letter) {
    const Letter value = Letter::FromChar(letter);
    signal.Vector.insert(signal.Vector.end(), static_cast<std::size_t>(count), cVector{value, value});
  };
  // Must visit signals and members in the order of the first pass, because `column` simply steps
  // through the collected letters.
  for (cSignal& signal : doc.collSignals) {
    if (signal.Bus) {
      signal.Vector.insert(signal.Vector.end(), static_cast<std::size_t>(count),
                           cVector{Letter::Bus(), Letter::Bus()});
      for (cSignal& member : signal.BusMembers) append(member, letters[column++]);
    } else {
      append(signal, letters[column++]);
    }
  }
  return VectorLine::Added;
}

}  // namespace drom::wavedoc
