// The listing and waveform lines: headers, FIELD lines, result, trace and text lines.
#include "simulator/core/sim_listing.hpp"

#include <cstdio>

#include <charconv>

#include "compiler/common/file_names.hpp"
#include "compiler/common/text_format.hpp"
#include "simulator/core/sim_messages.hpp"
#include "simulator/core/sim_value.hpp"

namespace drom::sim {
namespace {

constexpr std::string_view kProgramName = "TVAX(WM)";
constexpr std::string_view kTitle = "DROM Simulation Program";
constexpr std::string_view kVersion = "5.0a";
constexpr std::string_view kNotice = "Simulation listing of the DROM programmable logic suite";
// Six blanks match a four-digit number plus ": "; from vector 10000 on, the numbered lines are one
// character wider.
constexpr std::string_view kIndent = "      ";  // lines up with "%04d: "

// The count of a spacing token: its decimal digits (0 without).
int spacing_count(const TokenNode& node) {
  if (!node.text) return 0;
  int count = 0;
  const std::string& digits = *node.text;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  // Empty or non-numeric text lands here too, since `from_chars` reports an error for it. The
  // result is just past the limit, so `add_texts` rejects it instead of placing nothing silently.
  if (error != std::errc() || count < 0) return kLineLimit + 1;  // too big to place: reported
  (void)end;
  return count;
}

}  // namespace

// ---- layout ------------------------------------------------------------------------------

void LineLayout::place(std::string_view text) {
  // A text goes in whole or not at all. One that does not fit is reported and dropped without
  // setting `full_`, so a shorter text after it can still be placed. Filling the line exactly to
  // the limit is allowed.
  if (listing_.size() + text.size() > static_cast<std::size_t>(kLineLimit)) {
    messages_.msg_error(kInvalidOutputFormat, text);
    reported_ = true;
    return;
  }
  listing_ += text;
}

// Texts and spacing go into the listing line only, so the waveform line holds nothing but the
// letters. Nodes of other kinds are skipped.
void LineLayout::add_texts(const TokenList& texts) {
  if (full_) return;
  for (const TokenNode& node : texts) {
    if (node.kind == kTokenListText) {
      place(node.text ? std::string_view(*node.text) : std::string_view());
    } else if (node.kind == kTokenListSpacing) {
      const int count = spacing_count(node);
      // Testing the count before building the string keeps a huge number from allocating that many
      // blanks. A count within the limit can still overflow what is already on the line, and
      // `place` reports that case.
      if (count > kLineLimit) {
        messages_.msg_error(kInvalidOutputFormat, node.text ? std::string_view(*node.text) : "%");
        reported_ = true;
      } else {
        place(std::string(static_cast<std::size_t>(count), ' '));
      }
    }
  }
}

// Returns the letter's zero-based position in the listing line, or -1 when it was not placed. The
// first letter that does not fit sets `full_`, so the error is reported once and later letters and
// texts are ignored without a message.
int LineLayout::add_letter(char letter) {
  if (full_) return -1;
  if (listing_.size() >= static_cast<std::size_t>(kLineLimit)) {
    full_ = true;
    reported_ = true;
    messages_.msg_error(kInvalidOutputFormat, "line too long");
    return -1;
  }
  const int position = static_cast<int>(listing_.size());
  listing_ += letter;
  waveform_ += letter;
  return position;
}

void lay_out_columns(LineLayout& line, OrderColumns& order, const ColumnLetter& letter) {
  line.clear();
  for (OrderColumn& column : order.columns) {
    if (!column.texts.empty()) line.add_texts(column.texts);
    // Once the line is full the callback is no longer asked; the '?' is only a filler that
    // `add_letter` discards, returning -1 as the column's position.
    const int position = line.add_letter(line.full() ? '?' : letter(column));
    column.position = static_cast<std::int16_t>(position);
  }
  line.add_texts(order.trailing_texts);
}

// Works on a layout of its own, leaving `line_`, which `write_result_line_laid_out` reuses,
// untouched. The column positions in `order` are still overwritten.
LaidOutLine lay_out_columns(OrderColumns& order, const ColumnLetter& letter, MessageQueue& messages) {
  LineLayout line(messages);
  lay_out_columns(line, order, letter);
  return {line.listing(), line.waveform()};
}

namespace {

// "%04d" of a vector number, in `digits` (written at every vector: digits by hand, not by
// snprintf, but for a negative number).
std::string_view number_text(int number, char (&digits)[16]) {
  // The sign counts towards the width of four, so -5 becomes "-005". The returned view points into
  // the caller's buffer and is valid only as long as that buffer.
  if (number < 0) {
    const int n = std::snprintf(digits, sizeof digits, "%04d", number);
    return {digits, static_cast<std::size_t>(n)};
  }
  // Digits are filled from the end of the buffer backwards, so the view usually starts in its
  // middle. For 42 the loop writes '2' then '4', and the padding adds two zeros: "0042". The
  // do-while gives 0 one digit before padding.
  char* end = digits + sizeof digits;
  char* at = end;
  auto left = static_cast<unsigned>(number);
  do {
    *--at = static_cast<char>('0' + left % 10);
    left /= 10;
  } while (left != 0);
  while (end - at < 4) *--at = '0';
  return {at, static_cast<std::size_t>(end - at)};
}

void append_number(std::string& out, int number) {
  char digits[16];
  out.append(number_text(number, digits));
}

}  // namespace

std::string field_text(const FieldText& field) {
  std::string text = field.name + " = [";
  for (std::size_t i = 0; i < field.members.size(); ++i) {
    if (i > 0) text += ',';
    text += field.members[i];
  }
  text += "];";
  // An overlong field is cut at the limit, which can lose its last members and the closing "];".
  if (text.size() > static_cast<std::size_t>(kLineLimit)) text.resize(kLineLimit);
  return text;
}

std::string created_text(std::time_t when) {
  char buffer[64] = {};
  std::tm local{};
  // The text carries its own line end, and a failed conversion yields just that line end, so
  // callers get a complete line either way.
  if (localtime_r(&when, &local) == nullptr ||
      std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y\n", &local) == 0) {
    return "\n";
  }
  return buffer;
}

// ---- the writer --------------------------------------------------------------------------

void SimListing::write_output_headers(std::string_view source, std::string_view created) {
  TextStream* listing = messages_.listing();
  TextStream* waveform = messages_.waveform();
  if (listing == nullptr || waveform == nullptr) return;
  const std::string base = common::split_path(source).name;
  std::string text = std::string(kProgramName) + ": " + std::string(kTitle) + "\n";
  text += "Version " + std::string(kVersion) + "\n";
  text += std::string(kNotice) + "\n";
  text += "CREATED " + std::string(created) + "\n";
  text += "LISTING FOR SIMULATION FILE: " + base + ".si\n\n";
  messages_.write(*listing, text);
  messages_.write(*waveform, "#WAVEFORM\n");
}

void SimListing::write_field_lines(const std::vector<FieldText>& fields) {
  TextStream* listing = messages_.listing();
  TextStream* waveform = messages_.waveform();
  if (fields.empty() || listing == nullptr || waveform == nullptr) return;
  // This is a reference into the message queue's position, so the lines written here move the
  // shared line counter. With two fields starting at 5, the FIELD lines are 5 and 6, the bare
  // number is 7 and the counter is left at 8.
  int& line = messages_.position().line;
  for (const FieldText& field : fields) {
    const std::string text = field_text(field);
    messages_.write(*listing, common::format("%4d: FIELD %s\n", line, text.c_str()));
    ++line;
    messages_.write(*waveform, "#F " + text + "\n");
  }
  messages_.write(*listing, common::format("%4d:\n", line));
  ++line;
  messages_.write(*waveform, "\n");
}

LaidOutLine SimListing::write_vector_line(OrderColumns& order, VectorLineKind kind, int vector_number,
                                          const ColumnLetter& letter) {
  LaidOutLine line = lay_out_columns(order, letter, messages_);
  // All kinds lay the line out first, so the column positions are refreshed even when nothing is
  // written.
  if (kind == VectorLineKind::Layout) return line;
  if (kind == VectorLineKind::Trace) {
    write_trace(std::string(kIndent) + line.listing + "\n");
    return line;
  }
  write_numbered_lines(vector_number, line.listing, line.waveform);
  return line;
}

void SimListing::write_result_line_laid_out(OrderColumns& order, int vector_number, const ColumnLetter& letter) {
  // Cleared first so that the early return below leaves no stale layout marked as usable.
  kept_layout_ = false;
  lay_out_columns(line_, order, letter);
  write_numbered_lines(vector_number, line_.listing_text(), line_.waveform());
  // A line with a layout error is not kept: some text may be absent and a column's position may be
  // -1, which would give a wrong index in `letter_at_`.
  if (line_.reported()) return;
  // Both kept lines begin with `kNumberRoom` blanks, into which `write_kept_lines` later sets the
  // number flush right. The text after them then stays at a fixed offset however many digits the
  // number has.
  kept_listing_.assign(kNumberRoom, ' ');
  kept_listing_ += ": ";
  kept_listing_ += line_.listing_text();
  kept_listing_ += '\n';
  kept_waveform_.assign(kNumberRoom, ' ');
  kept_waveform_ += ' ';
  kept_waveform_ += line_.waveform();
  kept_waveform_ += '\n';
  letter_at_.clear();
  // The added 2 is the length of ": ", making each entry an index into `kept_listing_`.
  for (const OrderColumn& column : order.columns)
    letter_at_.push_back(static_cast<std::uint16_t>(kNumberRoom + 2 + static_cast<std::size_t>(column.position)));
  kept_side_by_side_ = !letter_at_.empty();
  // True only when every letter directly follows the one before: listing positions 4, 5, 6
  // qualify, while 4, 6 do not because a text or blank lies between.
  for (std::size_t i = 1; i < letter_at_.size(); ++i)
    if (letter_at_[i] != letter_at_[i - 1] + 1) kept_side_by_side_ = false;
  // Only the address of the column array is held, so it goes stale if the vector reallocates.
  kept_columns_ = order.columns.data();
  kept_layout_ = true;
  kept_number_ = -1;  // no number in the new lines yet
}

void SimListing::write_kept_lines(int vector_number) {
  // The order of these tests matters: `count_up_kept_number` changes the digits in place, so it
  // may run only once the new number is known to be the direct successor. Widening to 64 bits
  // keeps the + 1 from overflowing at the largest int.
  if (kept_number_ < 0 || vector_number != static_cast<std::int64_t>(kept_number_) + 1 || !count_up_kept_number()) {
    // "%04d" of the number, put right before the kept texts
    char digits[16];
    const std::string_view number = number_text(vector_number, digits);
    number.copy(kept_listing_.data() + (kNumberRoom - number.size()), number.size());
    // The extra 3 leaves room for "#V " before the number, so `kNumberRoom` must be at least three
    // more than the longest number. Going from 9999 to 10000 moves the whole prefix one place
    // left, over the old one.
    char* waveform_start = kept_waveform_.data() + (kNumberRoom - number.size() - 3);
    waveform_start[0] = '#';
    waveform_start[1] = 'V';
    waveform_start[2] = ' ';
    number.copy(waveform_start + 3, number.size());
    kept_number_size_ = number.size();
  }
  kept_number_ = vector_number;
  // The views start at the number or at "#V ", so the unused room in front is never written out.
  const char* listing_start = kept_listing_.data() + (kNumberRoom - kept_number_size_);
  const char* waveform_start = kept_waveform_.data() + (kNumberRoom - kept_number_size_ - 3);
  write_lines(std::string_view(listing_start, kept_listing_.data() + kept_listing_.size() - listing_start),
              std::string_view(waveform_start, kept_waveform_.data() + kept_waveform_.size() - waveform_start));
}

// The kept number's digits (in both lines) counted up by one; false, nothing changed,
// when every digit is a 9 (the number needs a digit more) or the number is negative.
bool SimListing::count_up_kept_number() {
  char* listing_digits = kept_listing_.data() + (kNumberRoom - kept_number_size_);
  char* waveform_digits = kept_waveform_.data() + (kNumberRoom - kept_number_size_);
  // Trailing nines are skipped, the digit before them is raised and the nines become zeros: "0199"
  // stops at the '1' and turns into "0200". "9999" leaves `at` at 0, and the caller then writes
  // the longer number afresh.
  std::size_t at = kept_number_size_;
  while (at > 0 && listing_digits[at - 1] == '9') --at;
  if (at == 0 || listing_digits[at - 1] < '0' || listing_digits[at - 1] > '8') return false;
  ++listing_digits[at - 1];
  ++waveform_digits[at - 1];
  for (std::size_t k = at; k < kept_number_size_; ++k) {
    listing_digits[k] = '0';
    waveform_digits[k] = '0';
  }
  return true;
}

void SimListing::write_numbered_lines(int vector_number, const std::string& listing, const std::string& waveform) {
  // The numbered text is built even with the listing off, because verbose mode sends it to the
  // console. The waveform text has no other destination and is built only when the listing is on.
  numbered_.clear();
  append_number(numbered_, vector_number);
  numbered_ += ": ";
  numbered_ += listing;
  numbered_ += '\n';
  waveform_line_.clear();
  if (messages_.listing_on()) {
    waveform_line_.assign("#V ");
    append_number(waveform_line_, vector_number);
    waveform_line_ += ' ';
    waveform_line_ += waveform;
    waveform_line_ += '\n';
  }
  write_lines(numbered_, waveform_line_);
}

void SimListing::write_lines(std::string_view numbered, std::string_view waveform_line) {
  if (messages_.listing_on()) {
    messages_.write(*messages_.listing(), numbered);
    messages_.write(*messages_.waveform(), waveform_line);
  }
  if (verbose_) messages_.write(messages_.console(), numbered);
  messages_.flush_to_outputs();
}

void SimListing::write_vector_header() {
  TextStream* listing = messages_.listing();
  // The empty test also protects `header_.front()` below, which repeats the first header line as
  // the closing one.
  if (!messages_.listing_on() || header_.empty()) return;
  std::string text = "\f\n";
  for (const std::string& line : header_) text += line + "\n";
  text += header_.front() + "\n";
  messages_.write(*listing, text);
}

void SimListing::write_trace(const std::string& line) {
  if (verbose_) messages_.write(messages_.console(), line);
  // Unlike the numbered lines, a trace line needs only an existing listing stream, not
  // `listing_on()`, and it never goes to the waveform.
  if (messages_.listing() != nullptr) messages_.write(*messages_.listing(), line);
}

void SimListing::trace_line(std::string_view text) { write_trace(std::string(text) + "\n"); }

void SimListing::format_register_line(OrderColumns& order, const ColumnLetter& register_letter) {
  const LaidOutLine line = lay_out_columns(order, register_letter, messages_);
  // The prefix is six characters wide, like `kIndent` and the "(%c)   " of the term lines, so a
  // column's letters stand under each other in all of them.
  write_trace("REGS  " + line.listing + "\n");
}

void SimListing::print_marked_symbols(const std::vector<MarkedSymbol>& inputs) {
  std::string text = "----> ";
  for (const MarkedSymbol& input : inputs) {
    text += input.name;
    // The dot appears only with an extension: a name A with extension D and a plain B give "---->
    // A.D B ", with a blank after the last name.
    if (!input.extension.empty()) text += "." + input.extension;
    text += ' ';
  }
  write_trace(text + "\n");
}

void SimListing::format_term_line(OrderColumns& order, char term_letter, const ColumnLetter& input_letter) {
  const LaidOutLine line = lay_out_columns(order, input_letter, messages_);
  write_trace(common::format("(%c)   ", term_letter) + line.listing + "\n");
}

void SimListing::print_text_line(const TokenList& texts) {
  // No letters are added here, so the waveform half of the layout stays unused and only the
  // listing text is written.
  LineLayout line(messages_);
  line.add_texts(texts);
  const std::string text = line.listing() + "\n";
  if (messages_.listing() != nullptr) messages_.write(*messages_.listing(), text);
  if (verbose_) messages_.write(messages_.console(), text);
}

}  // namespace drom::sim
