// The statements that describe the test: header items, FIELD, ORDER, BASE and the small
// statements that steer the run (REPEAT, PRELOAD, TRACE, SIMOFF, SIMON, STUCKL, STUCKH,
// MSG, EXIT), with the "$" statement rule that vector sections use.
#include <cctype>
#include <limits>

#include "simulator/core/engine_utils.hpp"
#include "simulator/core/si_reader.hpp"
#include "simulator/core/si_tables.hpp"

namespace drom::sim {
namespace {

// The decimal value of a digit text, saturating at 32 bits.
std::uint32_t decimal_value(std::string_view text) {
  // Reading stops at the first character that is not a digit: "12ab" gives 12 and an empty text
  // gives 0.
  std::uint64_t value = 0;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) break;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps value below ten times the 32-bit range, so the 64-bit sum
    // can't overflow. "4294967296" comes back as 4294967295.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(value);
}

bool is_blank_or_line_end(char c) {
  // Line ends count as blanks here, since a header value is read up to ";" and may span lines.
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool same_ignoring_blanks(std::string_view a, std::string_view b) {
  // Blanks are skipped on both sides before each comparison, so "AB 1" equals " A B1", and two
  // texts of blanks alone are equal.
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    while (i < a.size() && is_blank_or_line_end(a[i])) ++i;
    while (j < b.size() && is_blank_or_line_end(b[j])) ++j;
    // Equal only when both texts run out together: "AB" against "ABC" ends with one side left over
    // and gives false.
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (a[i++] != b[j++]) return false;
  }
}

// Bit of a header item keyword; -1 for DEVICE and FORMAT, which are not compared.
int header_bit(std::uint8_t code) {
  // The result serves twice: as the bit in state_.header_bits and as the index passed to
  // design_.header_text. The eight values 0 to 7 fill one byte, which check_header_items compares
  // with 0xFF.
  switch (code) {
    case 3:
      return 0;  // name
    case 4:
      return 1;  // partno
    case 5:
      return 2;  // revision
    case 6:
      return 3;  // date
    case 7:
      return 4;  // designer
    case 8:
      return 5;  // company
    case 9:
      return 6;  // assembly
    case 77:
      return 7;  // location
    default:
      return -1;
  }
}

}  // namespace

void SiReader::define_statement_rules() {
  using K = NodeKind;
  using namespace si_code;
  using namespace si_rule;
  // The third value of a row is the number of the row to go on with, counted as in the comments at
  // the row ends, so adding or moving a row means renumbering. Row 37 reads the signal list and
  // list_to_input puts it back in front of the input; rows 38 to 41 then take it token by token,
  // each returning to 38, until the delimiter reaches row 42.
  network_.define_rule(kOrder,
                       {
                           {K::First, 10, 36, act(&SiReader::order_start)},                       // 35
                           {K::Expected, kColon, 37},                                             // 36
                           {K::RequiredRule, 0, 38, act(&SiReader::list_to_input), kSignalList},  // 37
                           {K::Plain, kIndexed, 38, act(&SiReader::order_add_column)},            // 38
                           {K::Plain, kIdentifier, 38, act(&SiReader::order_add_column)},         // 39
                           {K::Plain, kListText, 38, act(&SiReader::order_add_text)},             // 40
                           {K::Plain, kListSpacing, 38, act(&SiReader::order_add_text)},          // 41
                           {K::Final, kDelimited, -1, act(&SiReader::order_end)},                 // 42
                       });
  // Only "$PRELOAD;" is reachable; registers are preloaded by the test value "P".
  network_.define_rule(kPreload, {
                                     {K::First, 14, 45},                         // 44
                                     {K::Final, kDelimited},                     // 45
                                     {K::RequiredRule, 0, 46, {}, kSignalList},  // 46
                                     {K::Required, kEquals, 47},                 // 47
                                     {K::Required, kWord, 43},                   // 48
                                     {K::Final, kDelimited},                     // 49
                                 });
  // The four base keywords in rows 53 to 56 share this handler and all go on to row 57; base_set
  // tells them apart by the token's kind.
  const SiHandler base = act(&SiReader::base_set);
  network_.define_rule(kBase, {
                                  {K::First, 11, 52},                // 51
                                  {K::Expected, kColon, 53},         // 52
                                  {K::Plain, kHex, 57, base},        // 53
                                  {K::Plain, kOctal, 57, base},      // 54
                                  {K::Plain, kDecimal, 57, base},    // 55
                                  {K::Required, kBinary, 57, base},  // 56
                                  {K::Final, kDelimited},            // 57
                              });
  network_.define_rule(kRepeat, {
                                    {K::First, 34, 105},                                        // 104
                                    {K::Required, kNumber, 106, act(&SiReader::repeat_start)},  // 105
                                    {K::Final, kDelimited},                                     // 106
                                });
  // The handler sits on the list row, so the text is printed as soon as the list is complete,
  // before the delimiter is matched.
  network_.define_rule(kMsg, {
                                 {K::First, 58, 159},                                                 // 158
                                 {K::RequiredRule, 0, 160, act(&SiReader::expr_reset), kSignalList},  // 159
                                 {K::Final, kDelimited},                                              // 160
                             });
  // Unlike MSG, the list row has no handler: the list waits on the operand stack until the
  // delimiter, where exit_statement pops it.
  network_.define_rule(kExit, {
                                  {K::First, 59, 163},                                         // 162
                                  {K::RequiredRule, 0, 164, {}, kSignalList},                  // 163
                                  {K::Final, kDelimited, -1, act(&SiReader::exit_statement)},  // 164
                              });
  // The "$" statements of a vector section, tried in this order. The control-flow group
  // fills the rules that are placeholders here; a word that starts none of them is left
  // to the vector line rule.
  network_.define_rule(kDollarStatement,
                       {
                           {K::Optional, 0, 191, {}, kCall},    {K::Optional, 0, 191, {}, kSet},
                           {K::Optional, 0, 191, {}, kComp},    {K::Optional, 0, 191, {}, kOut},
                           {K::Optional, 0, 191, {}, kFor},     {K::Optional, 0, 191, {}, kEndf},
                           {K::Optional, 0, 191, {}, kWhile},   {K::Optional, 0, 191, {}, kEndw},
                           {K::Optional, 0, 191, {}, kIf},      {K::Optional, 0, 191, {}, kElse},
                           {K::Optional, 0, 191, {}, kEndif},   {K::Optional, 0, 191, {}, kDo},
                           {K::Optional, 0, 191, {}, kUntil},   {K::Optional, 0, 191, {}, kRepeat},
                           {K::Optional, 0, 191, {}, kMacro},   {K::Optional, 0, 191, {}, kMend},
                           {K::Optional, 0, 191, {}, kMsg},     {K::Optional, 0, 191, {}, kExit},
                           {K::Optional, 0, 191, {}, kTrace},   {K::Optional, 0, 191, {}, kSimOff},
                           {K::Optional, 0, 191, {}, kSimOn},   {K::Optional, 0, 191, {}, kOrder},
                           {K::Optional, 0, 191, {}, kBase},    {K::Optional, 0, 191, {}, kVectors},
                           {K::Optional, 0, 191, {}, kPreload}, {K::Accept},  // 166..190, 191
                       });
  // field_start selects the entry, the signal list leaves its members on the operand stack, and
  // field_take_members moves them into that entry. Row 196 handles a "!" before the bracket, and
  // the closing bracket restores the negation flags.
  network_.define_rule(kField,
                       {
                           {K::First, 61, 194},                                                         // 193
                           {K::Required, kIdentifier, 195, act(&SiReader::field_start)},                // 194
                           {K::Expected, kEquals, 196},                                                 // 195
                           {K::Plain, kBang, 197, act(&SiReader::field_negate)},                        // 196
                           {K::Expected, kOpenBracket, 198},                                            // 197
                           {K::RequiredRule, 0, 199, act(&SiReader::field_take_members), kSignalList},  // 198
                           {K::Expected, kCloseBracket, 200, act(&SiReader::field_end)},                // 199
                           {K::Final, kDelimited},                                                      // 200
                       });
  // Two keywords share this rule: code 73 goes to row 209 and stuck_low, code 72 to row 210 and
  // stuck_high, and both meet at the delimiter in row 211.
  network_.define_rule(kStuck, {
                                   {K::Plain, 73, 209},                                      // 207 stuckl
                                   {K::First, 72, 210},                                      // 208 stuckh
                                   {K::Expected, kNumber, 211, act(&SiReader::stuck_low)},   // 209
                                   {K::Expected, kNumber, 211, act(&SiReader::stuck_high)},  // 210
                                   {K::Final, kDelimited},                                   // 211
                               });
  network_.define_rule(kTrace, {
                                   {K::First, 78, 214},                                     // 213
                                   {K::Expected, kNumber, 215, act(&SiReader::trace_set)},  // 214
                                   {K::Final, kDelimited},                                  // 215
                               });
  // The handler runs on the keyword itself, ahead of the delimiter, as in the SIMON rule below.
  network_.define_rule(kSimOff, {{K::First, 82, 218, act(&SiReader::sim_off)}, {K::Final, kDelimited}});
  network_.define_rule(kSimOn, {{K::First, 81, 221, act(&SiReader::sim_on)}, {K::Final, kDelimited}});
}

// ---- header items ------------------------------------------------------------------

void SiReader::header_item_start(TokenNode token) {
  // The keyword's kind is kept because the value arrives as a separate token that does not tell
  // which item it belongs to. The Text mode pushed next makes everything up to ";" one token;
  // header_item_value pops it again, and the two calls have to stay paired.
  header_item_ = token.kind;
  scanner_.push_parser_state(SiMode::Text);
}

void SiReader::header_item_value(TokenNode token) {
  const int bit = header_bit(header_item_);
  if (bit >= 0) {
    // The bit records that the item was given, so it is set even when the text differs from the
    // design's and a warning follows.
    state_.header_bits = static_cast<std::uint8_t>(state_.header_bits | (1u << bit));
    if (!same_ignoring_blanks(text_of(token), design_.header_text(bit)))
      messages_.msg_warning(kInconsistentHeader, "");
  }
  scanner_.pop_parser_state();
}

void SiReader::check_header_items() {
  // 0xFF means that all eight items of header_bit were seen. order_start asks for this at the
  // first ORDER, so an item given later doesn't count as present.
  if (state_.header_bits != 0xFF) messages_.msg_warning_now(kMissingHeaderItems, "");
}

// ---- FIELD -------------------------------------------------------------------------

void SiReader::field_start(TokenNode token) {
  // true is the state without a "!"; field_negate clears list_negation_ when one precedes the
  // bracket, and field_end sets both flags back.
  item_negation_ = list_negation_ = true;
  const std::string_view name = text_of(token);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name && *fields_[i].name == name) {
      // A second definition is reported but still takes effect: current_field_ points to the
      // existing entry, and field_take_members replaces its members.
      messages_.msg_error(kFieldAlreadyDefined, name);
      current_field_ = static_cast<int>(i);
      return;
    }
  }
  current_field_ = add_field_node(name, TokenList{});
}

void SiReader::field_negate(TokenNode) { list_negation_ = false; }

void SiReader::field_take_members(TokenNode) {
  // Popped before the index is checked, so the operand stack stays balanced even when there is no
  // current field.
  TokenList members = operands_.pop();
  if (current_field_ >= 0 && static_cast<std::size_t>(current_field_) < fields_.size())
    fields_[static_cast<std::size_t>(current_field_)].members = std::move(members);
}

void SiReader::field_end(TokenNode) { item_negation_ = list_negation_ = true; }

// ---- ORDER -------------------------------------------------------------------------

void SiReader::order_start(TokenNode) {
  state_.vector_section = false;
  if (control_->structure_open()) messages_.msg_fatal(kInvalidSyntax, "misplaced ORDER command");
  // Saved before the flag is set, because order_started at the end still needs to know whether
  // this was the first ORDER.
  const bool first = !state_.first_order_seen;
  if (first) {
    state_.first_order_seen = true;
    check_header_items();
  }
  order_reset();
  // The limit covers all FIELD expansions of one ORDER statement. As members go back through the
  // input and may name fields again, it also ends an expansion that leads back to itself.
  field_expansions_ = 0;
  sink_.order_started(first);
}

void SiReader::order_reset() {
  columns_.columns.clear();
  columns_.trailing_texts.clear();
  pending_ = OrderColumn{};
  // Width 0 in pending_ means that no FIELD has set one; order_add_column turns it into 1.
  pending_.width = 0;
  control_->order_reset();
  // Tokens still queued from an earlier list would otherwise be read as part of the new ORDER.
  scanner_.push_back_queue().clear();
  sink_.forget_vector_header();
}

// Put in front of anything queued, so the list is read next and in its own order.
void SiReader::list_to_input(TokenNode) { scanner_.push_back_queue().prepend_list(operands_.pop()); }

void SiReader::order_add_column(TokenNode token) {
  const std::string name(text_of(token));
  if (const FieldNode* field = find_field(name)) {
    // A FIELD stands for its members, added as columns in turn.
    if (++field_expansions_ > kMaxFieldExpansions) messages_.msg_fatal(kTooManySymbols);
    // A FIELD without members adds no column and leaves pending_ unchanged, so texts collected so
    // far go to the next column.
    if (field->members.empty()) return;
    // The width and the name go to the first column made from the members, after which pending_
    // starts again. A FIELD of four plain signals gives one column of width 4 that carries the
    // name, then three of width 1.
    pending_.width = static_cast<std::int16_t>(field->members.count());
    pending_.field_name = name;
    // A copy, because the definition must keep its members for later uses of the FIELD.
    scanner_.push_back_queue().prepend_list(field->members.copy());
    return;
  }
  const int count = static_cast<int>(columns_.columns.size());
  // With a symbol count of 41, 40 columns fit and the next one is fatal.
  if (count >= design_.symbol_count() - 1) messages_.msg_fatal(kTooManySymbols);
  const int symbol = design_.find_column_symbol(name);
  // symbol is used as an index into the design below, so a negative one must not get past this
  // line.
  if (symbol < 0) messages_.msg_fatal(kUnknownSymbol, name);

  OrderColumn column;
  column.field_name = std::move(pending_.field_name);
  column.pin = design_.symbol_pin(symbol);
  column.index = static_cast<std::int16_t>(count);
  column.symbol = static_cast<std::int16_t>(symbol);
  // Exclusive or: polarity is 1 when just one of the design's inversion and bit 0 of the token
  // flags is set. An inverted symbol whose name carries the bit gives 1 ^ 1 = 0.
  column.polarity = static_cast<std::uint8_t>((design_.symbol_inverted(symbol) ? 1 : 0) ^ (token.flags & 1));
  column.width = pending_.width != 0 ? pending_.width : 1;
  column.position = 0;
  // The texts gathered since the previous column belong in front of this one. Those after the last
  // column stay in pending_ until order_end takes them as trailing texts.
  column.texts = std::move(pending_.texts);
  columns_.columns.push_back(std::move(column));
  control_->column_added(count, name, (token.flags & 1) != 0);
  pending_ = OrderColumn{};
  pending_.width = 0;

  // order_reset does not clear this flag, so a later ORDER does not start the initial evaluation
  // again. The call comes after the push because the first column has to be in place.
  if (!state_.first_column_seen) {
    state_.first_column_seen = true;
    sink_.initial_evaluation();
  }
}

void SiReader::order_add_text(TokenNode token) { pending_.texts.append(std::move(token)); }

void SiReader::order_end(TokenNode) {
  columns_.trailing_texts = std::move(pending_.texts);
  // A list that was moved from has no guaranteed contents, so it is emptied explicitly before the
  // next ORDER.
  pending_.texts.clear();
  // Layout, header and section variables depend on the finished column list, so they wait for the
  // delimiter.
  sink_.layout_result_line();
  sink_.build_vector_header();
  control_->section_variables();
}

// ---- small statements --------------------------------------------------------------

void SiReader::base_set(TokenNode token) {
  // Statements are parsed even where they must not take effect, so the handler asks
  // statement_executes itself. The base is stored as the token code of its keyword.
  if (statement_executes()) state_.base = token.kind;
}

void SiReader::repeat_start(TokenNode token) {
  if (!statement_executes()) return;
  state_.repeat_count = decimal_value(text_of(token));
  // Starts from zero, so a new REPEAT does not inherit the progress of an earlier one.
  state_.repeat_done = 0;
}

// After each simulation of a vector line: true while the repeat count asks for more.
bool SiReader::repeat_again() {
  // For a count of 3, repeat_done becomes 1 and 2 (true both times), then 3 (false): three
  // simulations in all. Counts 0 and 1 fail the first test, so the line is simulated once. When
  // the repeats are done both values are cleared, so the next vector line runs once.
  if (state_.repeat_count > 1 && ++state_.repeat_done < state_.repeat_count) return true;
  state_.repeat_count = 0;
  state_.repeat_done = 0;
  return false;
}

void SiReader::trace_set(TokenNode token) {
  std::uint32_t level = decimal_value(text_of(token));
  // Levels 0 to 4 are accepted; a 7 is reported and becomes 0. The report comes before the
  // statement_executes test, so it is given in a skipped statement too.
  if (level > 4) {
    messages_.msg_error(kInvalidTraceLevel, text_of(token));
    level = 0;
  }
  if (statement_executes()) state_.trace_level = static_cast<int>(level);
}

void SiReader::sim_off(TokenNode) {
  if (statement_executes()) state_.simulate = false;
}

void SiReader::sim_on(TokenNode) {
  if (statement_executes()) state_.simulate = true;
}

void SiReader::stuck_low(TokenNode token) { stuck(token, false); }
void SiReader::stuck_high(TokenNode token) { stuck(token, true); }

void SiReader::stuck(const TokenNode& token, bool high) {
  // force_fault decides whether the number names a fault, and a refusal is reported with the
  // number as written. Since decimal_value saturates, an oversized number can't wrap round to a
  // small one.
  if (!sink_.force_fault(decimal_value(text_of(token)), high))
    messages_.msg_error(kBadFaultId, text_of(token));
}

// The literal texts and spacings of a list as one line; a name in it is reported.
std::string SiReader::list_line(const TokenList& list) {
  // A token that is neither a text nor a spacing adds nothing to the line, and the rest of the
  // list is still used.
  std::string line;
  for (const TokenNode& token : list) {
    if (token.kind == si_code::kListText)
      line += text_of(token);
    else if (token.kind == si_code::kListSpacing)
      line += fill_text(static_cast<int>(trailing_number(text_of(token))), ' ');
    else
      messages_.msg_error(kInvalidOutputFormat, text_of(token));
  }
  return line;
}

void SiReader::expr_reset(TokenNode) {
  // The list is popped and checked even when the statement does not execute, so the operand stack
  // stays balanced and a bad item is still reported; only the printing is held back.
  const TokenList list = operands_.pop();
  const std::string line = list_line(list);
  if (statement_executes()) sink_.print_text_line(line);
}

void SiReader::exit_statement(TokenNode) {
  // With no list on the stack there is nothing to pop, and the statement has no effect.
  if (operands_.depth() == 0) return;
  const TokenList list = operands_.pop();
  const std::string line = list_line(list);
  if (!statement_executes()) return;
  sink_.print_text_line(line);
  // Set only after the text has been printed, and only when the statement executes, so an EXIT in
  // a skipped branch does not stop the run.
  abort_ = true;
}

}  // namespace drom::sim
