/*
 * Reads a test program by walking numbered grammar nodes whose matches call SiReader actions, and
 * builds the signal lists that statements use. The constructor fills the network once; each run
 * then clears its working state, opens the input and gives the first token to the engine, which
 * calls the actions as it walks the file rule. List actions share a stack: starting a list pushes
 * one, item actions append to the top, and whoever called the list rule takes the result. Negation
 * and range details pass from one action to the next in members, because an action sees a single
 * token.
 */
#include "simulator/core/si_reader.hpp"

#include "simulator/core/engine_utils.hpp"
#include "simulator/core/si_tables.hpp"

namespace drom::sim {
namespace {

constexpr std::uint8_t kListItem = 0x04;  // flag bit 2: the token came from a signal list

}  // namespace

// engine_ keeps references to network_, scanner_ and abort_, so these must stay declared before it
// in the class. The rules are placed in the body, when all members that the actions use exist.
SiReader::SiReader(MessageQueue& messages, NamePool& pool, const SiDesign& design, VectorSink& sink,
                   OrderColumns& columns)
    : messages_(messages),
      pool_(pool),
      design_(design),
      sink_(sink),
      columns_(columns),
      scanner_(messages, pool),
      operands_(messages),
      engine_(network_, scanner_, messages_, abort_) {
  define_network();
}

// The handler captures this, so the rules stored in network_ work only while this reader exists;
// with copying deleted they cannot end up in another reader.
SiHandler SiReader::act(void (SiReader::*action)(TokenNode)) {
  return [this, action](TokenNode token) { (this->*action)(std::move(token)); };
}

void SiReader::read_si_file(const std::string& name) { run(name, nullptr); }

void SiReader::read_si_text(const std::string& name, std::string text) { run(name, &text); }

// A null text means that name is a file to open, so an empty string is still read as text. State
// is cleared at the start, not the end, because a fatal error may leave the previous run halfway.
// fields_ is kept: the design's fields are added before reading.
void SiReader::run(const std::string& name, std::string* text) {
  scanner_.reset();
  operands_.reset();
  if (text != nullptr)
    scanner_.open_text(name, std::move(*text));
  else
    scanner_.open_input(name);
  state_ = SiVectorState{};
  columns_.columns.clear();
  columns_.trailing_texts.clear();
  pending_ = OrderColumn{};
  // The engine refers to this flag and returns at once while it is set, so it must be cleared
  // before parsing.
  abort_ = false;
  item_negation_ = list_negation_ = true;
  in_range_ = false;
  active_ = true;
  // The destructor clears active_ on a normal return and also when a fatal error throws out of the
  // parse.
  struct Inactive {
    bool& active;
    ~Inactive() { active = false; }
  } inactive{active_};
  engine_.parse_input(si_rule::kFile, scanner_.next_token());
  scanner_.finish_pending_line();
  scanner_.close_input();
}

// A known name gets its members replaced in the same slot, so indexes handed out earlier stay
// valid.
int SiReader::add_field_node(std::string_view name, TokenList members) {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name && *fields_[i].name == name) {
      fields_[i].members = std::move(members);
      return static_cast<int>(i);
    }
  }
  fields_.push_back(FieldNode{pool_.intern_name(name), std::move(members)});
  return static_cast<int>(fields_.size() - 1);
}

// The pointer refers into fields_, so adding a new field may invalidate it; keep the index for
// longer use.
const FieldNode* SiReader::find_field(std::string_view name) const {
  for (const FieldNode& field : fields_)
    if (field.name && *field.name == name) return &field;
  return nullptr;
}

// ---- the network -------------------------------------------------------------------

void SiReader::define_network() {
  using namespace si_rule;
  // Placeholders go in first because define_placeholder() overwrites the head and the node after
  // it without checking for a defined rule. Until a group defines them, an optional call such as
  // kVar in the file rule fails and the next alternative is tried.
  for (int head : {kMacro, kFor, kWhile, kIf, kElse, kEndif, kDo, kUntil, kVar, kSet, kComp, kEndw, kEndf,
                   kOut, kCall, kMend})
    network_.define_placeholder(head);
  define_file_rules();
  define_list_rules();
  define_statement_rules();
  define_vector_rules();
}

void SiReader::define_file_rules() {
  using K = NodeKind;
  using namespace si_rule;
  const SiHandler start = act(&SiReader::header_item_start);
  const SiHandler end = act(&SiReader::vector_file_end);
  // A node's position in the table is its index, so inserting one shifts the targets of all later
  // nodes. A header keyword jumps to 21 for its delimited value, then back to 1; a wrong value
  // token is reported, still passed to the action, and reading goes on at 1.
  network_.define_rule(kFile,
                       {
                           {K::Optional, 0, 1, {}, kMsg},             // 1
                           {K::Plain, 3, 21, start},                  // 2 name
                           {K::Plain, 4, 21, start},                  // 3 partno
                           {K::Plain, 5, 21, start},                  // 4 revision
                           {K::Plain, 6, 21, start},                  // 5 date
                           {K::Plain, 7, 21, start},                  // 6 designer
                           {K::Plain, 8, 21, start},                  // 7 company
                           {K::Plain, 9, 21, start},                  // 8 assembly
                           {K::Plain, 77, 21, start},                 // 9 location
                           {K::Plain, 79, 21, start},                 // 10 device
                           {K::Plain, 80, 21, start},                 // 11 format
                           {K::Optional, 0, 1, {}, kExit},            // 12
                           {K::Optional, 0, 1, {}, kOrder},           // 13
                           {K::Optional, 0, 1, {}, kBase},            // 14
                           {K::Optional, 0, 1, {}, kVectors},         // 15
                           {K::Optional, 0, 1, {}, kField},           // 16
                           {K::Optional, 0, 1, {}, kStuck},           // 17
                           {K::Optional, 0, 1, {}, kVar},             // 18
                           {K::Final, si_code::kEndOfFile, -1, end},  // 19
                           {K::Report},                               // 20
                           {K::Restart, si_code::kDelimited, 1, act(&SiReader::header_item_value)},  // 21
                       });
}

void SiReader::define_list_rules() {
  using K = NodeKind;
  using namespace si_code;
  const SiHandler negate = act(&SiReader::list_item_negate);
  const SiHandler indexed = act(&SiReader::list_add_indexed);
  const SiHandler name = act(&SiReader::list_add_name);
  // For "!A1..4, B" the path is 139 (negate), 140 (A1), 147 and 154 (the dots), 151 to 152 (4),
  // 148 (comma), then 141 (B). A token that fits nowhere reaches 145 or 150, which puts it back
  // for the calling statement, so an empty list and a trailing comma are accepted.
  network_.define_rule(si_rule::kSignalList,
                       {
                           {K::Plain, kBang, 140, negate},                                  // 139
                           {K::Plain, kIndexed, 147, indexed},                              // 140
                           {K::Plain, kIdentifier, 148, name},                              // 141
                           {K::Plain, kNumber, 148, name},                                  // 142
                           {K::Plain, kDoubleQuote, 155, act(&SiReader::list_text_start)},  // 143
                           {K::Plain, kPercent, 156},                                       // 144
                           {K::Accept},                                                     // 145
                           {K::Report},                                                     // 146
                           {K::Plain, kDot, 154},                                           // 147
                           {K::Plain, kComma, 139},                                         // 148
                           {K::Optional, 0, 148, {}, si_rule::kSubList},                    // 149
                           {K::Accept},                                                     // 150
                           {K::Plain, kBang, 152, negate},                                  // 151
                           {K::Plain, kNumber, 148, indexed},                               // 152
                           {K::Required, kIndexed, 148, indexed},                           // 153
                           {K::Required, kDot, 151, act(&SiReader::list_range_start)},      // 154
                           {K::Required, kDelimited, 148, act(&SiReader::list_add_text)},   // 155
                           {K::Required, kNumber, 148, act(&SiReader::list_add_spacing)},   // 156
                       },
                       act(&SiReader::list_start));
  // Without "(" the rule fails and the caller goes on with the same token. A missing ")" is only
  // reported, and the token found in its place is put back by 205. Each parenthesis level costs
  // two rule calls of the engine's depth limit, this one and the inner list.
  network_.define_rule(si_rule::kSubList, {
                                              {K::First, kOpenParen, 203},  // 202
                                              {K::Optional, 0, 204, act(&SiReader::list_join_sub_list),
                                               si_rule::kSignalList},           // 203
                                              {K::Expected, kCloseParen, 205},  // 204
                                              {K::Accept},                      // 205
                                          });
}

// ---- signal lists ------------------------------------------------------------------

std::uint8_t SiReader::item_flags() const {
  // Equal flags mean positive polarity, so two negations cancel: "A" in a plain list and "!A"
  // inside "![...]" both get the bit, while "!A" in a plain list and "A" inside "![...]" do not.
  return static_cast<std::uint8_t>((item_negation_ == list_negation_ ? kTokenPolarity : 0) | kListItem);
}

void SiReader::list_start(TokenNode) {
  // Each list rule gets its own stack entry, so a nested list cannot disturb the items already
  // gathered outside it.
  operands_.push();
  in_range_ = false;
}

// Holds until the next name or indexed item, which reads it through item_flags() and sets it back
// to true.
void SiReader::list_item_negate(TokenNode) { item_negation_ = false; }

void SiReader::list_add_name(TokenNode token) {
  token.flags = item_flags();
  // Node 142 also sends plain numbers here; they are stored as identifiers like other names.
  token.kind = si_code::kIdentifier;
  operands_.top().append(std::move(token));
  item_negation_ = true;
}

void SiReader::list_add_indexed(TokenNode token) {
  long value = trailing_number(text_of(token));
  // A missing or unusable number is reported and taken as 0, so the list still gets its item.
  if (value < 0) {
    messages_.msg_error(kInvalidNumber, text_of(token));
    value = 0;
  }
  TokenList& list = operands_.top();
  if (in_range_) {
    // Names from the start towards the end, the start excluded; an end equal to the
    // start adds nothing.
    const std::uint8_t flags = list.empty() ? item_flags() : list.back().flags;
    // For "A2..A5" the start was appended as A2 with prefix "A" and number 2; this adds A3, A4 and
    // A5. Prefix and flags come from the start, so a "!" before the end changes nothing.
    list.concat(list_from_range(pool_, range_prefix_, range_start_, static_cast<int>(value),
                                si_code::kIndexed, flags, messages_));
    in_range_ = false;
  } else {
    range_prefix_ = strip_trailing_number(text_of(token));
    range_start_ = static_cast<int>(value);
    token.flags = item_flags();
    token.kind = si_code::kIndexed;
    list.append(std::move(token));
  }
  item_negation_ = true;
}

void SiReader::list_range_start(TokenNode) { in_range_ = true; }

// Runs before the engine fetches the next token, so the text after the quote is already scanned in
// string mode.
void SiReader::list_text_start(TokenNode) { scanner_.push_parser_state(SiMode::String); }

void SiReader::list_add_text(TokenNode token) {
  // Undoes the push of list_text_start(). This is reached on a mismatch too, because the engine
  // also calls the action of a failed Required node.
  scanner_.pop_parser_state();
  token.flags = kListItem;
  token.kind = si_code::kListText;
  operands_.top().append(std::move(token));
}

void SiReader::list_add_spacing(TokenNode token) {
  const long count = trailing_number(text_of(token));
  // "%1024" passes as written; "%2000" is reported and stored with the text "1024".
  if (count > kMaxSpacing) {
    messages_.msg_error(kInvalidNumber, text_of(token));
    token.text = pool_.intern_name(std::to_string(kMaxSpacing));
  }
  token.flags = kListItem;
  token.kind = si_code::kListSpacing;
  operands_.top().append(std::move(token));
}

// A parenthesised sub-list was read into a list of its own: its items go in place into
// the enclosing list, which the calling statement then takes.
void SiReader::list_join_sub_list(TokenNode) {
  // The inner list must come off first, since only then is top() the enclosing one.
  TokenList inner = operands_.pop();
  operands_.top().concat(std::move(inner));
}

}  // namespace drom::sim
