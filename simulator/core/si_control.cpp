// The rules of the control statements in the reader's network, the hooks the reader
// asks, and the variables each ORDER creates.
#include "simulator/core/si_control.hpp"

#include "simulator/core/si_tables.hpp"
#include "simulator/core/sim_messages.hpp"

namespace drom::sim {
namespace {

// Keyword codes.
constexpr std::uint8_t kKeyIf = 62, kKeyElse = 84, kKeyEndif = 85, kKeyDo = 86, kKeyUntil = 87,
                       kKeyWhile = 29, kKeyFor = 30, kKeyVar = 88, kKeySet = 89, kKeyEndf = 90, kKeyEndw = 95,
                       kKeyComp = 96, kKeyOut = 97, kKeyCall = 99, kKeyMacro = 15, kKeyMend = 16;
// Punctuation codes not named by the reader's tables.
constexpr std::uint8_t kGreater = 31, kLess = 32, kHash = 33;

// The name of a column's variable is a list item: an indexed identifier when it ends in
// a digit.
TokenNode member_token(NamePool& pool, std::string_view name, bool not_negated) {
  TokenNode token;
  // Only the last character counts: Q3 is indexed, Q and Q3A are plain identifiers. The empty test
  // must come first, as back() is undefined on an empty name.
  token.kind =
      (!name.empty() && name.back() >= '0' && name.back() <= '9') ? si_code::kIndexed : si_code::kIdentifier;
  token.flags = not_negated ? kTokenPolarity : 0;
  token.text = pool.intern_name(name);
  return token;
}

}  // namespace

// The rules defined here hold handlers that capture this object, so it must stay at its address
// and outlive any use of them by the reader's network.
SiControl::SiControl(SiReader& reader) : reader_(reader), messages_(reader.messages()) { define_rules(); }

// The reader gets only a raw pointer; the caller owns the object and must keep it for as long as
// the reader may call it. Because it lives on the heap, moving the returned pointer does not
// disturb the handlers.
std::unique_ptr<SiControl> install_control_statements(SiReader& reader) {
  auto control = std::make_unique<SiControl>(reader);
  reader.set_control(control.get());
  return control;
}

// Turns a member function into a handler for the rule tables. It captures this and moves the token
// on, so an action receives the token as its own.
SiHandler SiControl::act(Action action) {
  return [this, action](TokenNode token) { (this->*action)(std::move(token)); };
}

void SiControl::syntax_fatal(std::string_view text) { messages_.msg_fatal(kInvalidSyntax, text); }

void SiControl::internal_fatal(int code) { messages_.msg_fatal(code, "parser actions"); }

// ---- hooks -------------------------------------------------------------------------

bool SiControl::statement_executes() const {
  // Outside any structure statements run unconditionally.
  if (nesting_.empty()) return true;
  // Only the innermost structure is looked at, so an enclosing branch that is not taken has to
  // show already in the active flag of whatever is nested in it.
  const Structure& top = nesting_.back();
  if (!top.active) return false;
  // DO and FOR have no condition that guards their body, so being active is enough; for the other
  // types the stored condition decides.
  if (top.type == StructureType::Do || top.type == StructureType::For) return true;
  return top.condition;
}

// Drops all that the control statements gathered, macros and open structures included, so nothing
// carries over into the next ORDER. The rules in the network stay, since they are defined once in
// the constructor.
void SiControl::order_reset() {
  nesting_.clear();
  variables_.clear();
  column_names_.clear();
  macros_.clear();
  pending_call_.reset();
  defining_macro_ = -1;
  target_ = -1;
  condition_ = ConditionState{};
}

void SiControl::column_added(int index, std::string_view name, bool not_negated) {
  if (index < 0) return;
  // Columns may arrive in any order, so the list grows to reach the index: index 4 on an empty
  // list makes five entries, and 0 to 3 have empty names until they are set. A repeated index
  // overwrites its entry.
  if (column_names_.size() <= static_cast<std::size_t>(index))
    column_names_.resize(static_cast<std::size_t>(index) + 1);
  column_names_[static_cast<std::size_t>(index)] = ColumnEntry{std::string(name), not_negated};
}

// Rebuilds the variables from the reader's fields and then the columns, so any variable declared
// before the call is gone. Equal names are not merged; the field's entry comes first.
void SiControl::section_variables() {
  variables_.clear();
  for (const FieldNode& field : reader_.fields()) {
    if (!field.name) continue;
    SiVar var;
    var.name = *field.name;
    // A copy, because the field still belongs to the reader and the variable's list must not take
    // its members away.
    var.members = field.members.copy();
    variables_.push_back(std::move(var));
  }
  for (const ColumnEntry& column : column_names_) {
    // Skips the gaps that column_added left when it grew the list.
    if (column.name.empty()) continue;
    SiVar var;
    var.name = column.name;
    // A column's variable is a list with one member, always entered as not negated; the column's
    // own not_negated is not consulted.
    var.members.append(member_token(reader_.pool(), column.name, true));
    variables_.push_back(std::move(var));
  }
}

// ---- rules -------------------------------------------------------------------------

void SiControl::define_rules() {
  using namespace si_rule;
  // The start action runs on the keyword and the last one on the end token, so a condition is
  // evaluated only after the whole statement has matched.
  define_condition_rule(kIf, kKeyIf, &SiControl::if_start, si_code::kColon, &SiControl::eval_condition);
  define_condition_rule(kWhile, kKeyWhile, &SiControl::while_start, si_code::kColon,
                        &SiControl::while_condition);
  // UNTIL closes a loop instead of opening a body, so it ends with the delimiter where the other
  // two end with a colon.
  define_condition_rule(kUntil, kKeyUntil, &SiControl::until_start, si_code::kDelimited,
                        &SiControl::until_end);
  define_structure_rules();
  define_variable_rules();
  define_macro_rules();
}

// IF, WHILE and UNTIL share one form: keyword, signal list, relation, value, end token.
void SiControl::define_condition_rule(int head, std::uint8_t keyword, Action start, std::uint8_t final_token,
                                      Action final_action) {
  using K = NodeKind;
  using namespace si_code;
  // Targets are counted from the head, which lets one table serve three rules. The entry marked +1
  // is the first in the list, so b + 2 names the second; inserting an entry shifts all targets
  // behind it.
  const int b = head;
  const SiHandler signal = act(&SiControl::condition_signal);
  const SiHandler rel = act(&SiControl::condition_relation);
  const SiHandler quote = act(&SiControl::quote_open);
  const SiHandler count = act(&SiControl::set_count_operand);
  const SiHandler drop = act(&SiControl::token_drop);
  // Alternatives stand next to each other, with a Required entry closing the group. A relation may
  // take two tokens: for >= the first matches at +5 and the second at +9, so condition_relation
  // runs twice and has to combine them. The value is either bare letters at +12 or a quoted count,
  // and each kind of opening quote leads to its own closing one, so the two cannot be mixed.
  reader_.network().define_rule(
      head, {
                {K::First, keyword, b + 2, act(start)},  // +1
                {K::RequiredRule, 0, b + 3, [this](TokenNode t) { reader_.list_to_input(std::move(t)); },
                 si_rule::kSignalList},                                            // +2
                {K::Plain, kIndexed, b + 3, signal},                               // +3
                {K::Plain, kIdentifier, b + 3, signal},                            // +4
                {K::Plain, kGreater, b + 9, rel},                                  // +5
                {K::Plain, kLess, b + 9, rel},                                     // +6
                {K::Plain, kHash, b + 9, rel},                                     // +7
                {K::Required, kEquals, b + 10, rel},                               // +8
                {K::Plain, kEquals, b + 10, rel},                                  // +9
                {K::Plain, kSingleQuote, b + 13, quote},                           // +10
                {K::Plain, kDoubleQuote, b + 15, quote},                           // +11
                {K::Required, kWord, b + 17, act(&SiControl::condition_letters)},  // +12
                {K::Expected, kWord, b + 14, count},                               // +13
                {K::Required, kSingleQuote, b + 17, drop},                         // +14
                {K::Expected, kWord, b + 16, count},                               // +15
                {K::Required, kDoubleQuote, b + 17, drop},                         // +16
                {K::Final, final_token, -1, act(final_action)},                    // +17
            });
}

void SiControl::define_structure_rules() {
  using K = NodeKind;
  using namespace si_code;
  using namespace si_rule;
  RuleNetwork& net = reader_.network();
  // The targets here and in the rules below are absolute node numbers, so adding an entry means
  // renumbering the later targets of that rule. The ELSE action runs on the keyword, before the
  // colon has been seen.
  net.define_rule(kElse, {{K::First, kKeyElse, 224, act(&SiControl::else_statement)}, {K::Final, kColon}});
  net.define_rule(kEndif,
                  {{K::First, kKeyEndif, 227, act(&SiControl::endif_statement)}, {K::Final, kDelimited}});
  // Unlike ELSE and ENDIF, DO acts on its last token, so the loop is opened only once the
  // statement is complete.
  net.define_rule(kDo, {{K::First, kKeyDo, 230}, {K::Final, kColon, -1, act(&SiControl::do_start)}});
  // The action waits for the end of the line after the delimiter, while ENDF below already acts on
  // the delimiter itself.
  net.define_rule(kEndw, {
                             {K::First, kKeyEndw, 292},                                    // 291
                             {K::Required, kDelimited, 293},                               // 292
                             {K::Final, kEndOfLine, -1, act(&SiControl::endw_statement)},  // 293
                         });
  // For a header such as FOR i = 1..8: the name goes to for_index, 1 to for_from and 8 to for_to;
  // the two dots arrive as separate tokens, hence two nodes. for_body runs on the colon, when
  // index and both bounds are known.
  net.define_rule(kFor, {
                            {K::First, kKeyFor, 60, act(&SiControl::for_start)},         // 59
                            {K::Required, kIdentifier, 61, act(&SiControl::for_index)},  // 60
                            {K::Expected, kEquals, 62},                                  // 61
                            {K::Required, kWord, 63, act(&SiControl::for_from)},         // 62
                            {K::Required, kDot, 64},                                     // 63
                            {K::Required, kDot, 65},                                     // 64
                            {K::Required, kWord, 66, act(&SiControl::for_to)},           // 65
                            {K::Final, kColon, -1, act(&SiControl::for_body)},           // 66
                        });
  net.define_rule(kEndf,
                  {{K::First, kKeyEndf, 296}, {K::Final, kDelimited, -1, act(&SiControl::endf_statement)}});
  net.define_rule(kOut, {{K::First, kKeyOut, 299, act(&SiControl::out_statement)}, {K::Final, kDelimited}});
}

void SiControl::define_variable_rules() {
  using K = NodeKind;
  using namespace si_code;
  using namespace si_rule;
  RuleNetwork& net = reader_.network();
  const SiHandler declare = act(&SiControl::var_declare);
  // The name is declared at node 251 or 252, before the signal list is read, so var_members can
  // rely on the variable that var_declare has just handled. The list itself is parsed by the
  // shared kSignalList rule, and its result arrives as the token.
  net.define_rule(kVar, {
                            {K::First, kKeyVar, 251},                                              // 250
                            {K::Plain, kIdentifier, 253, declare},                                 // 251
                            {K::Required, kIndexed, 253, declare},                                 // 252
                            {K::Expected, kEquals, 254},                                           // 253
                            {K::RequiredRule, 0, 255, act(&SiControl::var_members), kSignalList},  // 254
                            {K::Final, kDelimited},                                                // 255
                        });
  const SiHandler target = act(&SiControl::set_target);
  const SiHandler quote = act(&SiControl::quote_open);
  const SiHandler letters = act(&SiControl::set_letters);
  const SiHandler number = act(&SiControl::set_number);
  // Two forms of value share this rule. Bare letters and stars loop through nodes 263 and 264,
  // with set_letters called for each piece, until the delimiter at 265 runs set_apply. A quoted
  // number goes 261, 266, 267, 270 and ends without an action, so set_number must do the whole
  // assignment itself.
  net.define_rule(kSet, {
                            {K::First, kKeySet, 258},                                // 257
                            {K::Plain, kIdentifier, 260, target},                    // 258
                            {K::Required, kIndexed, 260, target},                    // 259
                            {K::Required, kEquals, 261},                             // 260
                            {K::Plain, kSingleQuote, 266, quote},                    // 261
                            {K::Plain, kDoubleQuote, 268, quote},                    // 262
                            {K::Plain, kStar, 263, letters},                         // 263
                            {K::Plain, kWord, 263, letters},                         // 264
                            {K::Final, kDelimited, -1, act(&SiControl::set_apply)},  // 265
                            {K::Expected, kWord, 267, number},                       // 266
                            {K::Required, kSingleQuote, 270},                        // 267
                            {K::Expected, kWord, 269, number},                       // 268
                            {K::Required, kDoubleQuote, 270},                        // 269
                            {K::Final, kDelimited},                                  // 270
                        });
  const SiHandler op = act(&SiControl::comp_operator);
  const SiHandler operand = act(&SiControl::comp_operand);
  const SiHandler comp_target_action = act(&SiControl::comp_target);
  // Each operator leads back to node 276, so an operand has to follow it. For A & (B # C) the path
  // is 277, 288, 280, 277, 286, 277, 281 and then the delimiter at 289, which runs comp_assign.
  // The rule imposes no precedence: it accepts the operators as a flat sequence, and ordering them
  // is left to comp_operator and the two parenthesis actions.
  net.define_rule(kComp, {
                             {K::First, kKeyComp, 273},                                         // 272
                             {K::Plain, kIdentifier, 275, comp_target_action},                  // 273
                             {K::First, kIndexed, 275, comp_target_action},                     // 274
                             {K::Required, kEquals, 276},                                       // 275
                             {K::Plain, kBang, 277, op},                                        // 276
                             {K::Plain, kIdentifier, 281, operand},                             // 277
                             {K::Plain, kIndexed, 281, operand},                                // 278
                             {K::Plain, kNumber, 281, act(&SiControl::comp_number)},            // 279
                             {K::Required, kOpenParen, 276, act(&SiControl::comp_open_paren)},  // 280
                             {K::Plain, kCloseParen, 282, act(&SiControl::comp_close_paren)},   // 281
                             {K::Plain, 91, 276, op},                                           // 282 +
                             {K::Plain, 92, 276, op},                                           // 283 -
                             {K::Plain, kStar, 276, op},                                        // 284 *
                             {K::Plain, 94, 276, op},                                           // 285 /
                             {K::Plain, kHash, 276, op},                                        // 286 #
                             {K::Plain, kDollar, 276, op},                                      // 287 $
                             {K::Plain, 98, 276, op},                                           // 288 &
                             {K::Final, kDelimited, -1, act(&SiControl::comp_assign)},          // 289
                         });
}

void SiControl::define_macro_rules() {
  using K = NodeKind;
  using namespace si_code;
  using namespace si_rule;
  RuleNetwork& net = reader_.network();
  const SiHandler name = act(&SiControl::macro_name);
  // An empty parameter list jumps from node 27 straight to 31; otherwise each comma at 29 returns
  // to 28 for another name. The action at 31 has to move the reader past the whole body, because
  // the very next token the rule accepts is MEND. The definition thus consumes its own MEND.
  net.define_rule(kMacro, {
                              {K::First, kKeyMacro, 24, act(&SiControl::macro_start)},           // 23
                              {K::Plain, kIdentifier, 26, name},                                 // 24
                              {K::Required, kIndexed, 26, name},                                 // 25
                              {K::Required, kOpenParen, 27},                                     // 26
                              {K::Plain, kCloseParen, 31},                                       // 27
                              {K::Required, kIdentifier, 29, act(&SiControl::macro_parameter)},  // 28
                              {K::Plain, kComma, 28},                                            // 29
                              {K::Required, kCloseParen, 31},                                    // 30
                              {K::Required, kDelimited, 32, act(&SiControl::macro_skip_body)},   // 31
                              {K::Required, kKeyMend, 33},                                       // 32
                              {K::Final, kDelimited},                                            // 33
                          });
  // Serves a MEND that heads a statement of its own, as the one that ends a definition is taken by
  // the MACRO rule.
  net.define_rule(kMend,
                  {{K::First, kKeyMend, 321}, {K::Final, kDelimited, -1, act(&SiControl::mend_statement)}});
  const SiHandler start = act(&SiControl::call_start);
  // Runs at the opening parenthesis as well as at each comma, so it marks the start of every
  // argument, the first included.
  const SiHandler separator = act(&SiControl::call_separator);
  // Attached to all three closing parentheses, after no argument, a bare one or a quoted one, so
  // no form of call gets past the count check.
  const SiHandler count = act(&SiControl::call_check_count);
  const SiHandler quote = act(&SiControl::call_quote);
  const SiHandler argument = act(&SiControl::call_argument);
  const SiHandler quoted = act(&SiControl::call_quoted_argument);
  // A bare argument may consist of several tokens, so nodes 308 and 309 loop and call_argument has
  // to collect the pieces; a quoted one is a single word between matching quotes. A comma leads to
  // node 306, where either form can follow, so the two may be mixed in one call. call_execute
  // waits for the delimiter, after the count has been checked.
  net.define_rule(kCall, {
                             {K::First, kKeyCall, 302},                                  // 301
                             {K::Plain, kIdentifier, 304, start},                        // 302
                             {K::Required, kIndexed, 304, start},                        // 303
                             {K::Required, kOpenParen, 305, separator},                  // 304
                             {K::Plain, kCloseParen, 318, count},                        // 305
                             {K::Plain, kSingleQuote, 312, quote},                       // 306
                             {K::Plain, kDoubleQuote, 314, quote},                       // 307
                             {K::Plain, kStar, 308, argument},                           // 308
                             {K::Plain, kWord, 308, argument},                           // 309
                             {K::Plain, kComma, 306, separator},                         // 310
                             {K::Required, kCloseParen, 318, count},                     // 311
                             {K::Expected, kWord, 313, quoted},                          // 312
                             {K::Required, kSingleQuote, 316},                           // 313
                             {K::Expected, kWord, 315, quoted},                          // 314
                             {K::Required, kDoubleQuote, 316},                           // 315
                             {K::Plain, kComma, 306, separator},                         // 316
                             {K::Required, kCloseParen, 318, count},                     // 317
                             {K::Final, kDelimited, -1, act(&SiControl::call_execute)},  // 318
                         });
}

}  // namespace drom::sim
