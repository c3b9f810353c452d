#pragma once
// The rule table of the DROM language: rows that the grammar interpreter walks
// (grammar_interpreter.hpp), the behaviour codes that say what a row does, and the actors
// that the rows name. The rows themselves are in grammar_rules_tables.cpp.
#include <cstdint>
#include <span>

namespace drom::parser {

// What a rule row does with the current token T (the `pflags` of a row).
enum Behaviour : std::int16_t {
  kMatch = 0,                   // T consumed; no match: the next row
  kCall = 1,                    // call the sub-rule psub; no match: the next row
  kPushBackReturn = 2,          // put T back in front of the input, the rule matched
  kReturnFalse = 3,             // the rule did not match
  kSyntaxErrorReturn = 4,       // "invalid syntax:  " with T, the rule did not match
  kMatchElseReturnTrue = 5,     // no match: the rule matched
  kMatchElseReturnFalse = 6,    // no match: the rule did not match
  kMatchElseMissing = 7,        // no match: "missing symbol:  " with ptoken, recovery
  kMatchElseSyntaxRestart = 8,  // no match: "invalid syntax:  " with T, T taken, rule restarts
  kMatchReturnElseMissing = 9,  // as 7; a match ends the rule (matched)
  kRuleHeader = 10,             // the first row of a rule; reaching it is internal error 1010
  kCallElseSyntaxRecover = 11,  // as 1; no match: "invalid syntax:  " with T, recovery
  kMatchElseSyntaxNext = 12,    // no match: "invalid syntax:  " with T, the next row
  kCallElseSyntaxNext = 13,     // as 1; no match: "invalid syntax:  " with T, the next row
  kActorDecides = 14,           // matched when T has code ptoken and the row's actor says so
  kAccept = 15,                 // matched whatever T is
};

// The actors that rule rows call. Each stands for one action of the language's meaning;
// the grammar only says when it happens (GrammarActors in grammar_interpreter.hpp).
enum class ActorId : std::uint8_t {
  None = 0,
  // Header items: the keyword (the input switches to header-text mode), its text value
  // (back to normal mode), and the ";".
  HeaderKeyword,
  HeaderValue,
  HeaderEnd,
  // Every statement is begun by this (header actor of the statement rule).
  StatementStart,
  // PIN and PINNODE: the keyword, the number list, the variables, the ";".
  PinKeyword,
  PinNumbers,
  PinVars,
  PinEnd,
  // NODE.
  NodeKeyword,
  NodeVars,
  NodeEnd,
  // FIELD/FLD and GROUP/GRP: keyword, name, member list, ";".
  FieldKeyword,
  FieldName,
  FieldMembers,
  FieldEnd,
  // MIN, DEMORGAN, REGISTER_SELECT: keyword, variables, "=", the level, ";".
  LevelKeyword,
  LevelVars,
  LevelEquals,
  LevelValue,
  LevelEnd,
  // Equations and call statements.
  Append,
  Global,
  EquationLeft,      // the left-hand variable list is read (T is the token after it)
  EquationEnd,       // ";" of an equation
  CallStatementEnd,  // ";" of a bare variable list
  // Variable lists.
  Negate,         // "!"
  BracketOpen,    // "["
  BracketClose,   // "]"
  Name,           // a name (81)
  IndexedName,    // a name ending in a digit (83)
  Extension,      // the word after a "."
  RangeDots,      // the ".." of a range of indexed names
  RangeEnd,       // the last name or index of such a range
  BasePrefix,     // the letter between the quotes of a number prefix
  Number,         // a number
  VarObjectEnd,   // one var object is complete (T is the token after it)
  CallOpen,       // "(" of a function call
  CallArguments,  // its argument list is read
  FunctionCall,   // its ")": the call is made
  // Number lists.
  NumberListOpen,
  NumberRangeDots,
  NumberRangeEnd,
  NumberListClose,
  // Expressions.
  Delimiter,  // ".odel" or ".fdel"
  Operator,   // "&", "#", "$", "=="
  OpenParen,
  CloseParen,
  OperandVars,  // the variable list of an operand is read (T is the token after it)
  RangeColon,   // ":" after an operand's variable list
  Reduce,       // ":" followed by "&", "#" or "$"
  Match,        // ":" followed by a number list
  // Truth tables.
  TableKeyword,
  TableInputs,
  TableOutputs,
  TableOpen,
  TableInValues,
  TableOutValue,  // the row's output value: its generated equation may follow
  TableRowEnd,    // ";" of a row for which no equation was generated
  TableClose,
  // State machines and condition blocks.
  SequenceKeyword,
  StateVars,
  SequenceOpen,
  Present,
  PresentNumber,
  Next,
  NextNumber,
  Out,
  OutVars,
  If,
  IfCondition,  // the expression after IF is read
  Default,
  ClauseEnd,
  SequenceClose,  // "}" of a state machine or condition block: generation starts
  ConditionKeyword,
  ConditionOpen,
  GeneratedStatementDone,  // a generated statement was parsed: the next may follow
  // User functions.
  FunctionKeyword,
  FunctionName,
  FunctionParams,
  FunctionBodyOpen,
  FunctionBodyToken,
  FunctionBodyClose,
  // DECLARE.
  DeclareKeyword,
  DeclareEntity,
  DeclareMember,
  DeclareVars,
  DeclareInit,
  DeclareInitToken,
  DeclareInitClose,
  DeclareEnd,
  // PROPERTY.
  PropertyKeyword,
  PropertyName,
  PropertyOpen,
  PropertyToken,
  PropertyClose,
  PropertyEnd,
  Count
};

// The name of an actor, for traces and test output.
const char* actor_name(ActorId id);

// One row. In a rule's first row (the header) psub is the row's own index and pflags
// kRuleHeader; psucc is relative to that header row; psub of a calling row is the absolute
// index of the called rule's header row.
struct RuleRow {
  std::int16_t ptoken;
  std::int16_t psucc;
  std::int16_t psub;
  std::int16_t pflags;
  ActorId actor;
};

// The rules of the language, by the index of their header rows.
namespace rule {
inline constexpr int kTop = 0;
inline constexpr int kHeaderItem = kTop + 6;
inline constexpr int kStatement = kHeaderItem + 16;
inline constexpr int kPin = kStatement + 18;
inline constexpr int kPinNode = kPin + 6;
inline constexpr int kNode = kPinNode + 6;
inline constexpr int kField = kNode + 4;
inline constexpr int kGroup = kField + 8;
inline constexpr int kMinimization = kGroup + 8;
inline constexpr int kDemorgan = kMinimization + 6;
inline constexpr int kRegisterSelect = kDemorgan + 6;
inline constexpr int kTable = kRegisterSelect + 6;
inline constexpr int kSequence = kTable + 16;
inline constexpr int kClause = kSequence + 13;
inline constexpr int kCondition = kClause + 18;
inline constexpr int kFunction = kCondition + 14;
inline constexpr int kBraces = kFunction + 13;
inline constexpr int kDeclare = kBraces + 7;
inline constexpr int kProperty = kDeclare + 14;
inline constexpr int kEquation = kProperty + 9;
inline constexpr int kExternal = kEquation + 9;
inline constexpr int kVars = kExternal + 3;
inline constexpr int kVarObject = kVars + 6;
inline constexpr int kCallArgs = kVarObject + 27;
inline constexpr int kPrefix = kCallArgs + 4;
inline constexpr int kNumberList = kPrefix + 4;
inline constexpr int kRange = kNumberList + 13;
inline constexpr int kExpression = kRange + 7;
inline constexpr int kOperand = kExpression + 12;
inline constexpr int kRowCount = kOperand + 11;
}  // namespace rule

// The language's rule table (rule::kRowCount rows).
std::span<const RuleRow> language_rules();

// Checks the shape of a rule table: every header row names itself, every call names a
// header row, every successor lies inside its rule and is not its header. Returns the
// index of the first bad row, or -1.
int find_bad_rule_row(std::span<const RuleRow> rows);

}  // namespace drom::parser
