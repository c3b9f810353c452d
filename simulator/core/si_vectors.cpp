// The VECTORS section: vector lines of test values, quoted numbers spread over columns,
// and "$" statements between the lines.
#include <array>
#include <cctype>
#include <string_view>

#include "simulator/core/engine_utils.hpp"
#include "simulator/core/si_reader.hpp"
#include "simulator/core/si_tables.hpp"

namespace drom::sim {
namespace {

constexpr std::string_view kRepeatedLetters = "HLZXPKN*R";

// The node of the vector rules that reads the next token of a vector line.
constexpr int kVectorLineNode = 110;

// The token codes of the test letters the vector rules enter one per column (nodes 111 to
// 122): a line of these and blanks alone can be read whole.
constexpr std::array<bool, 256> plain_letter_codes() {
  std::array<bool, 256> takes{};
  for (int code : {42, 47, 48, 39, 40, 41, 44, 43, 46, 45, 49, 83}) takes[static_cast<std::size_t>(code)] = true;
  return takes;
}
constexpr std::array<bool, 256> kPlainLetterCodes = plain_letter_codes();

}  // namespace

void SiReader::define_vector_rules() {
  using K = NodeKind;
  using namespace si_code;
  const SiHandler value = act(&SiReader::vector_test_value);
  const SiHandler quote = act(&SiReader::quoted_value_start);
  const SiHandler number = act(&SiReader::quoted_number);
  const SiHandler number_end = act(&SiReader::quoted_number_end);
  network_.define_rule(si_rule::kVectors,
                       {
                           {K::First, 12, 109},                                                 // 108
                           {K::Required, kColon, 110, act(&SiReader::vectors_start)},           // 109
                           {K::Plain, kBlankRun, 110},                                          // 110
                           {K::Plain, 42, 110, value},                                          // 111 X
                           {K::Plain, 47, 110, value},                                          // 112 0
                           {K::Plain, 48, 110, value},                                          // 113 1
                           {K::Plain, 39, 110, value},                                          // 114 H
                           {K::Plain, 40, 110, value},                                          // 115 L
                           {K::Plain, 41, 110, value},                                          // 116 Z
                           {K::Plain, 44, 110, value},                                          // 117 C
                           {K::Plain, 43, 110, value},                                          // 118 P
                           {K::Plain, 46, 110, value},                                          // 119 N
                           {K::Plain, 45, 110, value},                                          // 120 K
                           {K::Plain, 49, 110, value},                                          // 121 *
                           {K::Plain, 83, 110, value},                                          // 122 R
                           {K::Plain, kEndOfLine, 110, act(&SiReader::vector_line_end)},        // 123
                           {K::Plain, kDollar, 129, act(&SiReader::vector_statement_start)},    // 124
                           {K::Plain, kSingleQuote, 133, quote},                                // 125
                           {K::Plain, kDoubleQuote, 135, quote},                                // 126
                           {K::Plain, kLineChar, 128, act(&SiReader::vector_other_char)},       // 127
                           {K::Accept},                                                         // 128
                           {K::Optional, 0, 130, {}, si_rule::kDollarStatement},                // 129
                           {K::Plain, kDelimited, 132},                                         // 130
                           {K::Plain, kColon, 132},                                             // 131
                           {K::Plain, kEndOfLine, 110, act(&SiReader::statement_end_of_line)},  // 132
                           {K::Restart, kWord, 134, number},                                    // 133
                           {K::Restart, kSingleQuote, 110, number_end},                         // 134
                           {K::Plain, kWord, 137, number},                                      // 135
                           {K::Plain, kStar, 136, act(&SiReader::quoted_star)},                 // 136
                           {K::Restart, kDoubleQuote, 110, number_end},                         // 137
                       });
  engine_.set_read_ahead(kVectorLineNode, [this] { read_plain_vector_line(); });
}

void SiReader::read_plain_vector_line() {
  // Plain lines one after another: each line's end is taken here and its vector run as the
  // line end's rule runs it, until a line that is not plain (left to the tokens) or a
  // vector that ends the reading (the grammar engine stops after this hook then, as it
  // stops after the rule's action).
  while (read_one_plain_line()) {
    if (!scanner_.take_line_end()) return;
    TokenNode line_end;
    line_end.kind = si_code::kEndOfLine;
    vector_line_end(std::move(line_end));
    if (abort_) return;
  }
}

bool SiReader::read_one_plain_line() {
  if (!plain_vector_lines_ || abort_ || state_.entered != 0 || state_.quote != QuoteKind::None) return false;
  auto& columns = columns_.columns;
  if (columns.empty() || !statement_executes()) return false;
  // the letters go straight into the columns' test values (those of a line left to the
  // tokens are stored again by them)
  if (!scanner_.read_plain_vector_line(kPlainLetterCodes, columns.size(), columns.data())) return false;
  state_.entered = static_cast<int>(columns.size());
  ++plain_lines_read_;
  return true;
}

void SiReader::vectors_start(TokenNode) {
  if (messages_.listing_on()) sink_.write_vector_header();
  state_.vector_section = true;
  scanner_.push_parser_state(SiMode::Chars);
}

void SiReader::vector_test_value(TokenNode token) {
  auto& columns = columns_.columns;
  if (static_cast<std::size_t>(state_.entered) >= columns.size()) {
    messages_.msg_error(kExcessiveTestValue, text_of(token));
    return;
  }
  if (!statement_executes()) return;
  columns[static_cast<std::size_t>(state_.entered)].test = token.kind;
  ++state_.entered;
}

void SiReader::vector_line_end(TokenNode) {
  if (state_.entered == 0 || !statement_executes()) return;
  if (static_cast<std::size_t>(state_.entered) < columns_.columns.size())
    messages_.msg_fatal(kInsufficientTestValues);
  do {
    const int number = ++state_.vector_number;
    sink_.simulate_vector(number);
    sink_.write_result_line(number);
    sink_.write_jedec_vector(number);
  } while (repeat_again() && !abort_);
  state_.entered = 0;
  state_.quote = QuoteKind::None;
}

// A last vector line without its line end is a vector line all the same: simulated when
// it has a value for every column, else "insufficient test values" as anywhere else, so
// that a test program cut off inside a vector never passes.
void SiReader::vector_file_end(TokenNode token) {
  if (state_.vector_section) vector_line_end(std::move(token));
}

// A character that cannot start a vector line ends the section: it goes back into the
// input and the statement rules read it again as a word.
void SiReader::vector_other_char(TokenNode) {
  scanner_.unget_char();
  scanner_.pop_parser_state();
}

void SiReader::vector_statement_start(TokenNode) { scanner_.push_parser_state(SiMode::Line); }

void SiReader::statement_end_of_line(TokenNode) { scanner_.pop_parser_state(); }

// ---- quoted numbers ----------------------------------------------------------------

void SiReader::quoted_value_start(TokenNode token) {
  state_.quote = static_cast<QuoteKind>(token.kind);
  state_.star_text.clear();
  scanner_.pop_parser_state();
}

void SiReader::quoted_star(TokenNode) { state_.star_text += '*'; }

void SiReader::quoted_number(TokenNode token) {
  const auto& columns = columns_.columns;
  const std::size_t next = static_cast<std::size_t>(state_.entered);
  const int width = next < columns.size() ? columns[next].width : 1;
  TokenList letters = expand_number_value(state_.base, state_.quote, text_of(token), width);
  quoted_list_.concat(std::move(letters));
  state_.quote = QuoteKind::None;
}

void SiReader::quoted_number_end(TokenNode) {
  if (!state_.star_text.empty()) {
    TokenNode stars;
    stars.kind = si_code::kWord;
    stars.text = pool_.intern_name(state_.star_text);
    state_.star_text.clear();
    quoted_number(std::move(stars));
  }
  scanner_.push_parser_state(SiMode::Chars);
  scanner_.push_back_queue().prepend_list(std::move(quoted_list_));
  quoted_list_.clear();
}

TokenList SiReader::expand_number_value(std::uint8_t base, QuoteKind quote, std::string_view text,
                                        int width) {
  int bits = 0;
  switch (base) {
    case si_code::kHex:
    case si_code::kDecimal:
      bits = 4;
      break;
    case si_code::kOctal:
      bits = 3;
      break;
    case si_code::kBinary:
      bits = 1;
      break;
    default:
      messages_.msg_fatal(kInternalBadBase,
                          messages_.text_set() == SimTextSet::DesignSymbols ? "module SUP" : "parser");
  }
  if (quote != QuoteKind::Single && quote != QuoteKind::Double)
    messages_.msg_fatal(kInvalidSyntax, "bad number");
  if (width < 2) width = static_cast<int>(text.size()) * bits;

  TokenList list;
  const char first =
      text.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (first != '\0' && kRepeatedLetters.find(first) != std::string_view::npos) {
    const SiTableRow* row = find_test_value(first);
    for (int i = 0; i < width; ++i) {
      TokenNode letter;
      letter.kind = row->code;
      list.append(std::move(letter));
    }
  } else {
    const bool single = quote == QuoteKind::Single;
    const std::uint8_t zero = single ? 47 : 40;  // "0" or "L"
    const std::uint8_t one = single ? 48 : 39;   // "1" or "H"
    std::string digits(text);
    const std::uint32_t value = parse_number_by_base(digits, base, messages_);
    list_from_bits(list, value, zero, one, messages_);
    list_pad(list, static_cast<std::size_t>(std::max(width, 0)), zero);
  }
  for (TokenNode& letter : list) letter.text = pool_.intern_name(test_value_letter(letter.kind));
  return list;
}

}  // namespace drom::sim
