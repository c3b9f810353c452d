// The actors of header items and declarations (PIN, PINNODE, NODE, FIELD, GROUP, MIN,
// DEMORGAN, REGISTER_SELECT), and the dispatch of every actor this unit gives meaning to.
#include "compiler/phases/parser/parser_actors.hpp"

#include <algorithm>
#include <cctype>

#include "compiler/common/text_format.hpp"
#include "compiler/phases/parser/number_literals.hpp"

namespace drom::parser {
namespace {

// These three codes are passed to fatal() when a list actor is called with an empty token list.
constexpr int kInternalEmptyLevelList = 1002;
constexpr int kInternalEmptyPinList = 1004;
constexpr int kInternalEmptyNodeList = 1025;

// Takes the first word in lower case, so "ABC12 rev" gives "abc12". A value that is empty or
// starts with white space gives an empty name.
std::string device_from_value(std::string_view value) {
  std::string name;
  for (char c : value) {
    if (std::isspace(static_cast<unsigned char>(c)) != 0) break;
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

// "unknown" stands in until a DEVICE item names the device; the PIN keyword actor tests for it so
// that it does not try to load such a device.
std::string device_of_option(const std::string& option) { return option == "&" ? "unknown" : option; }

}  // namespace

// The order of the tests matters: pin 0 and kind 9 give 0 without a look at the cells. As 0 is
// also the index of the first cell, the result alone does not tell a match from these cases or
// from the na[8] fallback.
int cell_index(const DeviceFacts& device, std::uint32_t pin, int ext_code, bool na8) {
  if (pin == 0 || device.arch_kind == 9) return 0;
  for (std::size_t i = 0; i < device.cells.size(); ++i) {
    const DeviceFacts::Cell& cell = device.cells[i];
    if (cell.pin == pin && cell.type == ext_code) return static_cast<int>(i);
  }
  return na8 ? 0 : -1;
}

// The table, messages and devices are held by reference and must outlive this object. A group is
// created when there is none because group() is used without a check from here on; a device
// already set in the group is kept.
DeclarationActors::DeclarationActors(SymbolTable& table, ParserMessages& messages, DeviceProvider& devices,
                                     ActorOptions options)
    : table_(table), messages_(messages), devices_(devices), options_(std::move(options)) {
  highest_min_level_ = options_.min_level;
  if (table_.groups().empty()) table_.new_group("no_name");
  if (group().device.empty()) group().device = device_of_option(options_.device_option);
}

// The function and sequence handlers are asked first and claim their actors by returning true, so
// a case added below is reached only for ids that both decline. An id without a case is ignored,
// and the result is still true.
bool DeclarationActors::act(ActorId id, Token& token, GrammarInterpreter& grammar) {
  if (on_function_actor(id, token, grammar)) return true;
  if (on_sequence_actor(id, token, grammar)) return true;
  switch (id) {
    case ActorId::HeaderKeyword:
      on_header_keyword(token);
      break;
    case ActorId::HeaderValue:
      on_header_value(token);
      break;
    case ActorId::StatementStart:
      start_statement();
      break;

    case ActorId::PinKeyword:
      // Pin numbers are read in decimal, unlike the default base. The switch lasts until
      // start_statement() runs at PinEnd or in recovery.
      statement_keyword_ = token.code;
      base_ = 'd';
      numbers_.clear();
      collecting_numbers_ = true;
      // A virtual device takes pin lists without numbers, so a device named on the
      // command line is loaded before the first pin statement, not only at DEVICE.
      if (!na8_ && !group().device.empty() && group().device != "unknown" &&
          devices_.device_of(group()).sets_na8())
        na8_ = true;
      break;
    case ActorId::PinNumbers:
      // Collecting stops here, but numbers_ keeps its content: on_pin_vars pairs it with the names
      // that follow.
      collecting_numbers_ = false;
      break;
    case ActorId::PinVars:
      on_pin_vars(grammar);
      break;
    case ActorId::NodeVars:
      on_node_vars(grammar);
      break;
    case ActorId::FieldKeyword:
      statement_keyword_ = token.code;
      break;
    case ActorId::FieldName:
      on_field_name(token);
      break;
    case ActorId::FieldMembers:
      on_field_members(grammar);
      break;
    case ActorId::LevelKeyword:
      statement_keyword_ = token.code;
      break;
    case ActorId::LevelVars:
      on_level_vars(grammar);
      break;
    case ActorId::LevelEquals:
      // Levels are decimal as well, and clearing numbers_ makes the first number read after this
      // point the one on_level_value takes.
      base_ = 'd';
      numbers_.clear();
      collecting_numbers_ = true;
      break;
    case ActorId::LevelValue:
      on_level_value();
      break;
    case ActorId::PinEnd:
    case ActorId::NodeEnd:
    case ActorId::FieldEnd:
    case ActorId::LevelEnd:
      start_statement();
      break;

    case ActorId::Append:
      append_ = true;
      break;
    case ActorId::EquationLeft:
      on_equation_left(token, grammar);
      break;
    case ActorId::EquationEnd:
      // The comparison is finished before the equation is closed, and both come before
      // flush_pending(), because statements generated by calls are read after the statement that
      // holds them.
      finish_comparison();
      on_equation_end();
      flush_pending(grammar);
      break;
    case ActorId::CallStatementEnd:
      start_statement();
      flush_pending(grammar);
      break;

    case ActorId::Negate:
      on_negate();
      break;
    case ActorId::BracketOpen:
      on_bracket_open(grammar);
      break;
    case ActorId::BracketClose:
      on_bracket_close(grammar);
      break;
    case ActorId::Name:
      on_name(token, grammar);
      break;
    case ActorId::IndexedName:
      on_indexed_name(token, grammar);
      break;
    case ActorId::Extension:
      on_extension(token, grammar);
      break;
    case ActorId::RangeEnd:
      on_range_end(token, grammar);
      break;
    case ActorId::BasePrefix:
      on_base_prefix(token);
      break;
    case ActorId::Number:
      on_number(token, grammar);
      break;
    case ActorId::VarObjectEnd:
      on_var_object_end(grammar);
      break;
    case ActorId::NumberRangeEnd:
      on_number_range_end(token);
      break;

    case ActorId::Delimiter:
      on_delimiter(token);
      break;
    case ActorId::Operator:
      on_operator(token);
      break;
    case ActorId::OpenParen:
      on_open_paren(token);
      break;
    case ActorId::CloseParen:
      on_operator(token);
      break;
    case ActorId::OperandVars:
      // The comparison handler gets the first chance at the list; the list is treated as an
      // ordinary operand when that handler returns false.
      if (!on_comparison_right(grammar)) on_operand_vars(token, grammar);
      break;
    case ActorId::RangeColon:
      on_range_colon();
      break;
    case ActorId::Reduce:
      on_reduce(token, grammar);
      break;
    case ActorId::Match:
      on_match(grammar);
      break;
    case ActorId::TableKeyword:
      on_table_keyword();
      break;
    case ActorId::TableInputs:
      on_table_list(true, grammar);
      break;
    case ActorId::TableOutputs:
      on_table_list(false, grammar);
      break;
    case ActorId::TableOpen:
    case ActorId::TableRowEnd:
      on_table_row_start();
      break;
    case ActorId::GeneratedStatementDone:
      // Generated statements can also end outside a table, where there is no row to start.
      if (in_table_) on_table_row_start();
      break;
    case ActorId::TableInValues:
      on_table_in_values();
      break;
    case ActorId::TableOutValue:
      on_table_out_value(grammar);
      break;
    case ActorId::TableClose:
      on_table_close();
      break;
    case ActorId::DeclareEntity:
    case ActorId::DeclareMember:
    case ActorId::DeclareVars:
    case ActorId::DeclareInit:
    case ActorId::DeclareInitToken:
    case ActorId::DeclareInitClose:
    case ActorId::DeclareEnd:
    case ActorId::PropertyName:
    case ActorId::PropertyToken:
    case ActorId::PropertyClose:
      on_property_statement(id, token, grammar);
      break;
    default:
      break;
  }
  return true;
}

// start_statement() does not touch the table, state machine or header state, so these are reset
// separately. Groups, symbols, na8_ and the node count survive, which lets parsing go on with what
// was already declared.
void DeclarationActors::on_recovery(GrammarInterpreter&) {
  start_statement();
  reset_tables();
  reset_sequences();
  header_keyword_ = -1;
}

// Runs both before and after statements, so it must be harmless to repeat. An index of -1 means
// that nothing is selected. State that outlives one statement, such as header_keyword_,
// node_count_ and in_table_, is left alone.
void DeclarationActors::start_statement() {
  base_ = kDefaultBase;
  statement_keyword_ = -1;
  collecting_numbers_ = false;
  numbers_.clear();
  level_symbols_.clear();
  field_symbol_ = -1;
  left_.clear();
  append_ = false;
  in_delimiters_ = false;
  negations_ = 0;
  pending_not_ = false;
  levels_.clear();
  range_first_ = -1;
  field_expansion_ = true;
  call_args_.clear();
}

// --- header items ---

void DeclarationActors::on_header_keyword(const Token& token) {
  header_keyword_ = token.code;
  // The first NAME fills the group that already exists, along with header items read before it. A
  // further NAME opens a new group, whose device starts again from the option.
  if (token.code == kName && group().header_item(kName) != nullptr) {
    table_.new_group("no_name");
    group().device = device_of_option(options_.device_option);
  }
}

void DeclarationActors::on_header_value(const Token& token) {
  const std::string& value = token.text;
  switch (header_keyword_) {
    case kName: {
      if (value.empty()) {
        messages_.queue_error(kInvalidHeaderName, {});
        messages_.fatal(-1);
      }
      const auto& groups = table_.groups();
      // The last group is left out, as it is the one being named and must not be compared with
      // itself. Groups without a name are skipped.
      for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i].name != nullptr && *groups[i].name == value) {
          messages_.queue_error(kInvalidHeaderName, value);
          messages_.fatal(-1);
        }
      }
      group().name = table_.texts().intern(value);
      group().add_header_item(kName, value);
      break;
    }
    case kDevice: {
      // A device given by the option wins over the one in the source. The name has to be set
      // before device_of(), which loads the device at its first call for the group.
      if (options_.device_option == "&") group().device = device_from_value(value);
      if (devices_.device_of(group()).sets_na8()) na8_ = true;
      break;
    }
    case kFormat:
      // A repeated FORMAT replaces the earlier one without a message, while the items under
      // default keep their first value and report the repeat.
      group().format = value;
      break;
    case -1:
      break;
    default:
      if (group().header_item(header_keyword_) != nullptr) {
        messages_.queue_error(kHeaderAlreadyDeclared, {});
      } else {
        group().add_header_item(header_keyword_, value);
      }
      break;
  }
  // The keyword is used up, so a further value without a new keyword falls into the -1 case and
  // does nothing.
  header_keyword_ = -1;
}

// --- PIN, PINNODE, NODE ---

void DeclarationActors::on_pin_vars(GrammarInterpreter& grammar) {
  const TokenList list = take_list(grammar);
  const std::vector<int> symbols = list_symbols(list, true, kDpol);
  // An empty list is an internal error, while a list with tokens but no symbols comes from the
  // source and takes the quiet return below.
  if (list.empty()) messages_.fatal(kInternalEmptyPinList);
  if (symbols.empty()) return;  // nothing but numbers, already reported
  // PINNODE takes its numbers from the statement like PIN and differs in the type; NODE gets its
  // numbers in on_node_vars.
  const std::uint8_t type = statement_keyword_ == kPinnode ? kNodeVariable : kPinVariable;
  // The mismatch does not stop the pairing: with numbers 1, 2 and names A, B, C, A gets 1, B gets
  // 2 and C is left as it was. With na[8] the counts may differ, and names left over become pin 0
  // with the type set.
  if (numbers_.size() != symbols.size() && !na8_) {
    messages_.queue_error(kVectorSizeMismatch,
                          common::format("lhs size = %d, rhs size = %d", static_cast<int>(numbers_.size()),
                                         static_cast<int>(symbols.size())));
  }
  // A pin number is 16 bits wide in the intermediate file: a larger one is refused, as
  // its low bits would name another pin.
  for (const Token& number : numbers_) {
    if (number.number.value > 0xFFFFu) {
      messages_.queue_error(kInvalidNumber, number.text);
      // One message is enough for the statement, so the check ends at the first number that is too
      // large.
      break;
    }
  }
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    Symbol& s = table_.symbol(symbols[i]);
    if (i < numbers_.size()) {
      s.pin = static_cast<std::uint16_t>(numbers_[i].number.value & 0xFFFFu);
      s.type = type;
    } else if (na8_) {
      s.pin = 0;
      s.type = type;
    }
  }
}

void DeclarationActors::on_node_vars(GrammarInterpreter& grammar) {
  const TokenList list = take_list(grammar);
  const std::vector<int> symbols = list_symbols(list, true, kDpol);
  if (list.empty()) messages_.fatal(kInternalEmptyNodeList);
  if (symbols.empty()) return;  // nothing but numbers, already reported
  const DeviceFacts& device = devices_.device_of(group());
  if (device.sets_na8()) na8_ = true;
  for (int index : symbols) {
    Symbol& s = table_.symbol(index);
    // Nodes are numbered after the device's pins: with 24 pins and two nodes so far, the next gets
    // 24 + 1 + 2 = 27. node_count_ is not reset for a new statement or group, so the numbering
    // runs on.
    s.pin = static_cast<std::uint16_t>(device.pin_count + 1 + node_count_);
    ++node_count_;
    s.type = kNodeVariable;
  }
}

// --- FIELD and GROUP ---

void DeclarationActors::on_field_name(const Token& token) {
  field_symbol_ = table_.find_or_create(token.text, {}, true);
  // The keyword was saved by the FieldKeyword actor; a keyword other than GROUP or GRP makes a
  // field. field_symbol_ must be set here before on_field_members can store the list.
  const bool is_group = statement_keyword_ == kGroup || statement_keyword_ == kGrp;
  table_.symbol(field_symbol_).type = is_group ? kGroupVariable : kFieldVariable;
}

void DeclarationActors::on_field_members(GrammarInterpreter& grammar) {
  TokenList members = take_list(grammar);
  if (field_symbol_ < 0 || members.empty()) return;  // only the field itself was listed
  Symbol& field = table_.symbol(field_symbol_);
  // The member list is kept in the place of an equation and replaces one that was there before.
  field.equation = std::move(members);
  field.has_equation = true;
}

// --- MIN, DEMORGAN, REGISTER_SELECT ---

void DeclarationActors::on_level_vars(GrammarInterpreter& grammar) {
  const TokenList list = take_list(grammar);
  // The symbols wait in level_symbols_ until the value has been read. Unlike in PIN and NODE,
  // names that already exist are accepted and a negation sets no flag.
  level_symbols_ = list_symbols(list, false, 0);
  if (list.empty()) messages_.fatal(kInternalEmptyLevelList);
}

// Uses the first number and applies it to each symbol from on_level_vars. A level out of range
// returns before a symbol is changed, and without a number nothing happens.
void DeclarationActors::on_level_value() {
  collecting_numbers_ = false;
  if (numbers_.empty()) return;
  const std::uint32_t level = numbers_.front().number.value;
  switch (statement_keyword_) {
    case kMin:
      if (level > 4) {
        messages_.queue_error(kInvalidMinimizationLevel, {});
        return;
      }
      for (int index : level_symbols_) {
        Symbol& s = table_.symbol(index);
        // kMinlSet is added even for level 0, which by itself would set no bit.
        s.flags = static_cast<std::uint8_t>(s.flags | level | kMinlSet);
      }
      // Starts from option m and can only rise, so MIN 0 on one symbol does not lower it. Rejected
      // levels do not get this far.
      highest_min_level_ = std::max(highest_min_level_, static_cast<int>(level));
      break;
    case kDemorgan:
      if (level > 2) {
        messages_.queue_error(kInvalidDemorganLevel, {});
        return;
      }
      for (int index : level_symbols_)
        table_.symbol(index).demorg = static_cast<std::uint8_t>(level | kDemorgGiven);
      break;
    case kRegisterSelect:
      if (level > 5) {
        messages_.queue_error(kInvalidRegisterSelectLevel, {});
        return;
      }
      for (int index : level_symbols_) table_.symbol(index).ff = static_cast<std::uint16_t>(level);
      break;
    default:
      break;
  }
}

}  // namespace drom::parser
