// The rule table of the DROM language. Each rule starts with its header row; the other
// rows are tried in order from the first after the header, and a row that matches
// continues at header + psucc. Comments give each rule's form.
#include <array>

#include "compiler/phases/parser/grammar_rules.hpp"
#include "compiler/phases/parser/parser_tokens.hpp"

namespace drom::parser {
namespace {

using A = ActorId;

// Builds the row that opens a rule. Its psub holds the rule's own index in the table, which
// first_bad_row compares with the place where the row really stands, so a rule constant that no
// longer agrees with the layout is caught at compile time. The psucc stays 0 because a header is a
// landing point for calls and the base for the psucc values of its rule, not a step that succeeds.
// An actor is optional here; kStatement is the rule that attaches one to its header.
constexpr RuleRow header(int self, ActorId actor = A::None) {
  return {kNoToken, 0, static_cast<std::int16_t>(self), kRuleHeader, actor};
}
// Builds a row that compares one token. The succ is counted from the header of the same rule, so
// it stays valid when the whole rule moves but changes when a row is inserted above its target. In
// kVarObject, for example, the text A0..7 matches kIndexedWord and goes to row 12, the first dot
// leads to row 15, the second to row 19, and the digits there lead to row 10, which ends the rule.
// Rows with kMatchReturnElseMissing pass 0, since they leave the rule when they match.
constexpr RuleRow row(int token, int succ, Behaviour flags, ActorId actor = A::None) {
  // The casts are needed because the parameters are plain ints and a braced initializer refuses to
  // narrow them silently. Token codes, row indexes and successors therefore have to fit in sixteen
  // signed bits. The psub of 0 is a filler that first_bad_row ignores for rows that are neither
  // headers nor calls.
  return {static_cast<std::int16_t>(token), static_cast<std::int16_t>(succ), 0, flags, actor};
}
// Builds a row that runs another rule in place of comparing a token, hence kNoToken. The two
// numbers use different bases: sub is the index of the called header in the whole table, while
// succ counts from the header of the calling rule. In kStatement, which starts at 22, the row that
// calls kPin has sub 40 and succ 17, so a pin statement is read by the rows from 40 on and then
// continues at 22 + 17 = 39, the row that ends kStatement.
constexpr RuleRow call(int sub, int succ, Behaviour flags, ActorId actor = A::None) {
  return {kNoToken, static_cast<std::int16_t>(succ), static_cast<std::int16_t>(sub), flags, actor};
}
// Builds a row that leaves the rule without looking at a token, so it carries no successor, no
// called rule and no actor. The flags should be one of the values in is_terminal, since for others
// first_bad_row would demand a psucc of at least 1. The table uses kPushBackReturn where the rule
// has already matched enough, as in kVars when no comma follows an object, and kReturnFalse where
// no alternative fitted, as after the first row of kVars.
constexpr RuleRow end(Behaviour flags) { return {kNoToken, 0, 0, flags, A::None}; }

// The rule constants must follow this order: kTop is 0, its six rows put kHeaderItem at 6, and
// that rule's sixteen rows put kStatement at 22. A row added or removed shifts the constants of
// the later rules and the psucc values that point past it in its own rule. Row order is also the
// order of choice. In kFunction the "}" row stands before kAnyToken, which would otherwise swallow
// the closing brace, and in kStatement the rules led by a keyword come before kEquation, which
// starts with plain vars. A psucc pointing backwards makes a loop, as both calls in kTop do.
constexpr std::array<RuleRow, rule::kRowCount> kRules = {{
    // top: { header-item | statement } end-of-file
    header(rule::kTop),
    row(kEndOfFile, 5, kMatch),
    call(rule::kHeaderItem, 1, kCall),
    call(rule::kStatement, 1, kCall),
    end(kSyntaxErrorReturn),
    end(kPushBackReturn),

    // header item: keyword text ";" (the text is read in header-text mode)
    header(rule::kHeaderItem),
    row(kName, 14, kMatch, A::HeaderKeyword),
    row(kPartno, 14, kMatch, A::HeaderKeyword),
    row(kRev, 14, kMatch, A::HeaderKeyword),
    row(kRevision, 14, kMatch, A::HeaderKeyword),
    row(kDate, 14, kMatch, A::HeaderKeyword),
    row(kDesigner, 14, kMatch, A::HeaderKeyword),
    row(kCompany, 14, kMatch, A::HeaderKeyword),
    row(kAssembly, 14, kMatch, A::HeaderKeyword),
    row(kAssy, 14, kMatch, A::HeaderKeyword),
    row(kLoc, 14, kMatch, A::HeaderKeyword),
    row(kLocation, 14, kMatch, A::HeaderKeyword),
    row(kDevice, 14, kMatch, A::HeaderKeyword),
    row(kFormat, 14, kMatchElseReturnFalse, A::HeaderKeyword),
    row(kText, 15, kMatchElseMissing, A::HeaderValue),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::HeaderEnd),

    // statement: one of the statements below; anything else is invalid syntax
    header(rule::kStatement, A::StatementStart),
    call(rule::kPin, 17, kCall),
    call(rule::kPinNode, 17, kCall),
    call(rule::kNode, 17, kCall),
    call(rule::kField, 17, kCall),
    call(rule::kGroup, 17, kCall),
    call(rule::kMinimization, 17, kCall),
    call(rule::kDemorgan, 17, kCall),
    call(rule::kRegisterSelect, 17, kCall),
    call(rule::kTable, 17, kCall),
    call(rule::kSequence, 17, kCall),
    call(rule::kCondition, 17, kCall),
    call(rule::kFunction, 17, kCall),
    call(rule::kDeclare, 17, kCall),
    call(rule::kProperty, 17, kCall),
    call(rule::kEquation, 17, kCall),
    call(rule::kExternal, 17, kCallElseSyntaxRecover),
    end(kPushBackReturn),

    // pin: PIN number-list "=" vars ";"
    header(rule::kPin),
    row(kPin, 2, kMatchElseReturnFalse, A::PinKeyword),
    call(rule::kNumberList, 3, kCallElseSyntaxRecover, A::PinNumbers),
    row(kAssign, 4, kMatchElseMissing),
    call(rule::kVars, 5, kCallElseSyntaxRecover, A::PinVars),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::PinEnd),

    // pin_node: PINNODE number-list "=" vars ";"
    header(rule::kPinNode),
    row(kPinnode, 2, kMatchElseReturnFalse, A::PinKeyword),
    call(rule::kNumberList, 3, kCallElseSyntaxRecover, A::PinNumbers),
    row(kAssign, 4, kMatchElseMissing),
    call(rule::kVars, 5, kCallElseSyntaxRecover, A::PinVars),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::PinEnd),

    // node: NODE vars ";"
    header(rule::kNode),
    row(kNode, 2, kMatchElseReturnFalse, A::NodeKeyword),
    call(rule::kVars, 3, kCallElseSyntaxRecover, A::NodeVars),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::NodeEnd),

    // field: ( FIELD | FLD ) name "=" vars ";"
    header(rule::kField),
    row(kField, 3, kMatch, A::FieldKeyword),
    row(kFld, 3, kMatchElseReturnFalse, A::FieldKeyword),
    row(kIndexedWord, 5, kMatch, A::FieldName),
    row(kWord, 5, kMatchElseMissing, A::FieldName),
    row(kAssign, 6, kMatchElseMissing),
    call(rule::kVars, 7, kCallElseSyntaxRecover, A::FieldMembers),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::FieldEnd),

    // group: ( GROUP | GRP ) name "=" vars ";"
    header(rule::kGroup),
    row(kGroup, 3, kMatch, A::FieldKeyword),
    row(kGrp, 3, kMatchElseReturnFalse, A::FieldKeyword),
    row(kIndexedWord, 5, kMatch, A::FieldName),
    row(kWord, 5, kMatchElseMissing, A::FieldName),
    row(kAssign, 6, kMatchElseMissing),
    call(rule::kVars, 7, kCallElseSyntaxRecover, A::FieldMembers),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::FieldEnd),

    // minimization: MIN vars "=" number ";"
    header(rule::kMinimization),
    row(kMin, 2, kMatchElseReturnFalse, A::LevelKeyword),
    call(rule::kVars, 3, kCallElseSyntaxRecover, A::LevelVars),
    row(kAssign, 4, kMatchElseMissing, A::LevelEquals),
    call(rule::kNumberList, 5, kCallElseSyntaxRecover, A::LevelValue),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::LevelEnd),

    // DEMORGAN vars "=" number ";"
    header(rule::kDemorgan),
    row(kDemorgan, 2, kMatchElseReturnFalse, A::LevelKeyword),
    call(rule::kVars, 3, kCallElseSyntaxRecover, A::LevelVars),
    row(kAssign, 4, kMatchElseMissing, A::LevelEquals),
    call(rule::kNumberList, 5, kCallElseSyntaxRecover, A::LevelValue),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::LevelEnd),

    // REGISTER_SELECT vars "=" number ";"
    header(rule::kRegisterSelect),
    row(kRegisterSelect, 2, kMatchElseReturnFalse, A::LevelKeyword),
    call(rule::kVars, 3, kCallElseSyntaxRecover, A::LevelVars),
    row(kAssign, 4, kMatchElseMissing, A::LevelEquals),
    call(rule::kNumberList, 5, kCallElseSyntaxRecover, A::LevelValue),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::LevelEnd),

    // table: TABLE vars "=" ">" vars "{" { number "=" ">" number ";" } "}"
    // A row's generated equation, when its actor makes one, is announced by ".nsq" and
    // ends with the row's own ";".
    header(rule::kTable),
    row(kTable, 2, kMatchElseReturnFalse, A::TableKeyword),
    call(rule::kVars, 3, kCallElseSyntaxRecover, A::TableInputs),
    row(kAssign, 4, kMatchElseMissing),
    row(kGreater, 5, kMatchElseMissing),
    call(rule::kVars, 6, kCallElseSyntaxRecover, A::TableOutputs),
    row(kLBrace, 7, kMatchElseMissing, A::TableOpen),
    row(kRBrace, 15, kMatch, A::TableClose),
    call(rule::kNumberList, 9, kCallElseSyntaxRecover, A::TableInValues),
    row(kAssign, 10, kMatchElseMissing),
    row(kGreater, 11, kMatchElseMissing),
    call(rule::kNumberList, 12, kCallElseSyntaxRecover, A::TableOutValue),
    row(kDotNsq, 14, kMatch),
    row(kSemicolon, 7, kMatchElseMissing, A::TableRowEnd),
    call(rule::kEquation, 7, kCallElseSyntaxRecover, A::GeneratedStatementDone),
    end(kPushBackReturn),

    // sequence: ( SEQUENCE | SEQUENCED | SEQUENCEJK | SEQUENCERS | SEQUENCET ) vars
    //           "{" { clause } "}", then the generated equations, each after ".nsq"
    header(rule::kSequence),
    row(kSequence, 6, kMatch, A::SequenceKeyword),
    row(kSequenced, 6, kMatch, A::SequenceKeyword),
    row(kSequencejk, 6, kMatch, A::SequenceKeyword),
    row(kSequencers, 6, kMatch, A::SequenceKeyword),
    row(kSequencet, 6, kMatchElseReturnFalse, A::SequenceKeyword),
    call(rule::kVars, 7, kCallElseSyntaxRecover, A::StateVars),
    row(kLBrace, 8, kMatchElseMissing, A::SequenceOpen),
    row(kRBrace, 10, kMatch, A::SequenceClose),
    call(rule::kClause, 8, kCallElseSyntaxRecover),
    row(kDotNsq, 12, kMatch),
    end(kPushBackReturn),
    call(rule::kEquation, 10, kCallElseSyntaxRecover, A::GeneratedStatementDone),

    // clause of a state machine:
    //   PRESENT number [ ":" ]
    //   | [ IF expression | DEFAULT ] ( NEXT number | OUT vars ) { OUT vars } ";"
    header(rule::kClause),
    row(kPresent, 6, kMatch, A::Present),
    row(kNext, 9, kMatch, A::Next),
    row(kOut, 12, kMatch, A::Out),
    row(kIf, 13, kMatch, A::If),
    row(kDefault, 16, kMatchElseReturnFalse, A::Default),
    call(rule::kNumberList, 7, kCallElseSyntaxRecover, A::PresentNumber),
    row(kColon, 8, kMatch),
    end(kPushBackReturn),
    call(rule::kNumberList, 10, kCallElseSyntaxRecover, A::NextNumber),
    row(kOut, 12, kMatch, A::Out),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::ClauseEnd),
    call(rule::kVars, 10, kCallElseSyntaxRecover, A::OutVars),
    call(rule::kExpression, 14, kCallElseSyntaxRecover, A::IfCondition),
    row(kNext, 9, kMatch, A::Next),
    row(kOut, 12, kMatchElseMissing, A::Out),
    row(kNext, 9, kMatch, A::Next),
    row(kOut, 12, kMatchElseMissing, A::Out),

    // condition: CONDITION "{" { IF expression { OUT vars } ";" | DEFAULT { OUT vars } ";" } "}",
    // then the generated equations, each after ".nsq"
    header(rule::kCondition),
    row(kCondition, 2, kMatchElseReturnFalse, A::ConditionKeyword),
    row(kLBrace, 3, kMatchElseMissing, A::ConditionOpen),
    row(kRBrace, 11, kMatch, A::SequenceClose),
    row(kIf, 7, kMatch, A::If),
    row(kDefault, 8, kMatch, A::Default),
    row(kRBrace, 11, kMatchElseMissing, A::SequenceClose),
    call(rule::kExpression, 8, kCallElseSyntaxRecover, A::IfCondition),
    row(kOut, 10, kMatch, A::Out),
    row(kSemicolon, 3, kMatchElseMissing, A::ClauseEnd),
    call(rule::kVars, 8, kCallElseSyntaxRecover, A::OutVars),
    row(kDotNsq, 13, kMatch),
    end(kPushBackReturn),
    call(rule::kEquation, 11, kCallElseSyntaxRecover, A::GeneratedStatementDone),

    // function: FUNCTION name "(" vars ")" "{" body "}"; the body is any tokens with
    // balanced braces
    header(rule::kFunction),
    row(kFunction, 2, kMatchElseReturnFalse, A::FunctionKeyword),
    row(kIndexedWord, 4, kMatch, A::FunctionName),
    row(kWord, 4, kMatchElseMissing, A::FunctionName),
    row(kLParen, 5, kMatchElseMissing),
    call(rule::kVars, 6, kCallElseSyntaxRecover, A::FunctionParams),
    row(kRParen, 7, kMatchElseMissing),
    row(kLBrace, 8, kMatchElseMissing, A::FunctionBodyOpen),
    row(kRBrace, 12, kMatch, A::FunctionBodyClose),
    call(rule::kBraces, 8, kCall),
    row(kAnyToken, 8, kMatch, A::FunctionBodyToken),
    row(kRBrace, 12, kMatchElseMissing, A::FunctionBodyClose),
    end(kPushBackReturn),

    // braces inside a function body: "{" { token | braces } "}"
    header(rule::kBraces),
    row(kLBrace, 2, kMatchElseReturnFalse, A::FunctionBodyToken),
    call(rule::kBraces, 2, kCall),
    row(kRBrace, 6, kMatch, A::FunctionBodyToken),
    row(kAnyToken, 2, kMatch, A::FunctionBodyToken),
    row(kRBrace, 6, kMatchElseMissing, A::FunctionBodyToken),
    end(kPushBackReturn),

    // DECLARE entity member vars [ "=" "(" { token } ")" ] ";"
    header(rule::kDeclare),
    row(kDeclare, 2, kMatchElseReturnFalse, A::DeclareKeyword),
    row(kIndexedWord, 4, kMatch, A::DeclareEntity),
    row(kWord, 4, kMatchElseMissing, A::DeclareEntity),
    row(kIndexedWord, 6, kMatch, A::DeclareMember),
    row(kWord, 6, kMatchElseMissing, A::DeclareMember),
    call(rule::kVars, 7, kCallElseSyntaxRecover, A::DeclareVars),
    row(kAssign, 9, kMatch, A::DeclareInit),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::DeclareEnd),
    row(kLParen, 10, kMatchElseMissing),
    row(kRParen, 13, kMatch, A::DeclareInitClose),
    row(kAnyToken, 10, kMatch, A::DeclareInitToken),
    row(kRParen, 13, kMatchElseMissing, A::DeclareInitClose),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::DeclareEnd),

    // PROPERTY name "{" { token } "}" ";"
    header(rule::kProperty),
    row(kProperty, 2, kMatchElseReturnFalse, A::PropertyKeyword),
    row(kIndexedWord, 4, kMatch, A::PropertyName),
    row(kWord, 4, kMatchElseMissing, A::PropertyName),
    row(kLBrace, 5, kMatchElseMissing, A::PropertyOpen),
    row(kRBrace, 8, kMatch, A::PropertyClose),
    row(kAnyToken, 5, kMatch, A::PropertyToken),
    row(kRBrace, 8, kMatchElseMissing, A::PropertyClose),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::PropertyEnd),

    // equation: { APPEND | GLOBAL } vars "=" expression ";"
    // call statement: { APPEND | GLOBAL } vars ";"
    header(rule::kEquation),
    row(kAppend, 1, kMatch, A::Append),
    row(kGlobal, 1, kMatch, A::Global),
    call(rule::kVars, 5, kCall, A::EquationLeft),
    end(kReturnFalse),
    row(kAssign, 7, kMatch),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::CallStatementEnd),
    call(rule::kExpression, 8, kCallElseSyntaxRecover),
    row(kSemicolon, 0, kMatchReturnElseMissing, A::EquationEnd),

    // external: EXTERN ... never completes, so every EXTERN is invalid syntax
    header(rule::kExternal),
    row(kExtern, 2, kMatchElseReturnFalse),
    end(kReturnFalse),

    // vars: var-object { "," var-object }
    header(rule::kVars),
    call(rule::kVarObject, 3, kCall, A::VarObjectEnd),
    end(kReturnFalse),
    row(kComma, 5, kMatch),
    end(kPushBackReturn),
    call(rule::kVarObject, 3, kCallElseSyntaxRecover, A::VarObjectEnd),

    // var object: [ "!" ] ( "[" vars "]" [ "." ext ] | prefix number
    //   | indexed-name [ ".." ( digits | indexed-name ) | { "." ext } | call ]
    //   | name [ "." ext | call ] ); after a call its result is read as a var object
    header(rule::kVarObject),
    row(kNot, 2, kMatch, A::Negate),
    row(kLBracket, 7, kMatch, A::BracketOpen),
    call(rule::kPrefix, 11, kCall),
    row(kIndexedWord, 12, kMatch, A::IndexedName),
    row(kWord, 21, kMatch, A::Name),
    end(kReturnFalse),
    call(rule::kVars, 8, kCallElseSyntaxRecover),  // 7
    row(kRBracket, 9, kMatchElseMissing, A::BracketClose),
    row(kDot, 24, kMatch),
    end(kPushBackReturn),  // 10
    row(kNumber, 10, kMatchElseMissing, A::Number),
    row(kDot, 15, kMatch),  // 12: after an indexed name
    call(rule::kCallArgs, 25, kCall, A::FunctionCall),
    end(kPushBackReturn),
    row(kDot, 19, kMatch, A::RangeDots),  // 15
    row(kWord, 17, kMatchElseMissing, A::Extension),
    row(kDot, 16, kMatch),
    end(kPushBackReturn),
    row(kDigits, 10, kMatch, A::RangeEnd),  // 19
    row(kIndexedWord, 10, kMatchElseMissing, A::RangeEnd),
    row(kDot, 24, kMatch),  // 21: after a name
    call(rule::kCallArgs, 25, kCall, A::FunctionCall),
    end(kPushBackReturn),
    row(kWord, 10, kMatchElseMissing, A::Extension),  // 24
    call(rule::kVarObject, 10, kCall),                // 25: the call's result
    end(kPushBackReturn),

    // call: "(" vars ")"
    header(rule::kCallArgs),
    row(kLParen, 2, kMatchElseReturnFalse, A::CallOpen),
    call(rule::kVars, 3, kCallElseSyntaxRecover, A::CallArguments),
    row(kRParen, 0, kMatchReturnElseMissing),

    // prefix: "'" ( b | d | h | o ) "'"
    header(rule::kPrefix),
    row(kQuote, 2, kMatchElseReturnFalse),
    row(kWord, 3, kMatchElseMissing, A::BasePrefix),
    row(kQuote, 0, kMatchReturnElseMissing),

    // number list: [ prefix ] number
    //   | [ prefix ] "[" [ prefix ] number [ ".." [ prefix ] number ] { "," ... } "]"
    header(rule::kNumberList),
    call(rule::kPrefix, 2, kCall),
    row(kLBracket, 5, kMatch, A::NumberListOpen),
    row(kNumber, 4, kMatchElseReturnFalse, A::Number),
    end(kPushBackReturn),
    call(rule::kPrefix, 6, kCall),  // 5
    row(kNumber, 7, kMatchElseMissing, A::Number),
    row(kDot, 10, kMatch),
    row(kComma, 5, kMatch),
    row(kRBracket, 0, kMatchReturnElseMissing, A::NumberListClose),
    row(kDot, 11, kMatchElseMissing, A::NumberRangeDots),  // 10
    call(rule::kPrefix, 12, kCall),
    row(kNumber, 8, kMatchElseMissing, A::NumberRangeEnd),

    // range: ":" ( "&" | "#" | "$" | number-list )
    header(rule::kRange),
    row(kColon, 2, kMatchElseReturnFalse, A::RangeColon),
    row(kAnd, 6, kMatch, A::Reduce),
    row(kOr, 6, kMatch, A::Reduce),
    row(kXor, 6, kMatch, A::Reduce),
    call(rule::kNumberList, 6, kCallElseSyntaxRecover, A::Match),
    end(kPushBackReturn),

    // expression: [ ".odel" ] operand { ( "&" | "#" | "$" | "==" ) [ ".odel" ] operand | ".fdel" }
    header(rule::kExpression),
    row(kDotOdel, 2, kMatch, A::Delimiter),
    call(rule::kOperand, 4, kCall),
    end(kReturnFalse),
    row(kAnd, 10, kMatch, A::Operator),  // 4
    row(kOr, 10, kMatch, A::Operator),
    row(kXor, 10, kMatch, A::Operator),
    row(kCompare, 10, kMatch, A::Operator),
    row(kDotFdel, 4, kMatch, A::Delimiter),
    end(kPushBackReturn),
    row(kDotOdel, 11, kMatch, A::Delimiter),  // 10
    call(rule::kOperand, 4, kCallElseSyntaxRecover),

    // operand (sub-expression): [ "!" ] ( "(" expression ")" | vars [ range ] ); a range
    // rewrites the operand, which is then read again
    header(rule::kOperand),
    row(kNot, 2, kMatch, A::Negate),
    row(kLParen, 7, kMatch, A::OpenParen),
    call(rule::kVars, 5, kCall, A::OperandVars),
    end(kReturnFalse),
    call(rule::kRange, 9, kCall),  // 5
    end(kPushBackReturn),
    call(rule::kExpression, 8, kCallElseSyntaxRecover),  // 7
    row(kRParen, 6, kMatchElseMissing, A::CloseParen),
    call(rule::kOperand, 6, kCall),  // 9: the rewritten operand
    end(kPushBackReturn),
}};

// Tells which flags need no successor. Three of them leave the rule at once and the fourth marks a
// header, so the psucc of such a row is not examined. kMatchReturnElseMissing also leaves the
// rule, but it compares a token first, so first_bad_row exempts it separately.
constexpr bool is_terminal(int flags) {
  return flags == kPushBackReturn || flags == kReturnFalse || flags == kSyntaxErrorReturn ||
         flags == kRuleHeader;
}
// Picks the flags whose psub names another rule, so that first_bad_row checks the target of these
// rows and leaves the filler psub of token rows alone. A new flag that calls a rule has to be
// added here, or a wrong target would pass the compile-time check.
constexpr bool is_call(int flags) {
  return flags == kCall || flags == kCallElseSyntaxRecover || flags == kCallElseSyntaxNext;
}
// Tells which flags can go on to the row directly below when the present row does not match. The
// flags that end in ReturnFalse, Missing or SyntaxRecover are absent because a failure there is
// settled by the row itself. This is why alternatives are written as a run of kMatch or kCall rows
// closed by one of the others: in kField the row for FIELD uses kMatch and the row for FLD, the
// last choice, uses kMatchElseReturnFalse.
constexpr bool falls_through(int flags) {
  return flags == kMatch || flags == kCall || flags == kMatchElseSyntaxNext || flags == kCallElseSyntaxNext ||
         flags == kActorDecides;
}

// Walks the table once and returns the index of the first row that breaks its structure, or -1
// when there is none. It remembers the latest header in base, because successors are relative to
// it, and looks ahead for the next header to learn where the rule stops. It checks shape alone: a
// psucc that lies inside the rule but names the wrong row is accepted, so successors must be
// recounted by hand after an edit. Being constexpr, it serves both the static_assert below and
// find_bad_rule_row.
constexpr int first_bad_row(const RuleRow* rows, int count) {
  // An empty table counts as bad at row 0, and the count is tested first so that rows[0] is not
  // read when there are no rows. Requiring a header in front also guarantees that base belongs to
  // a real rule before the first ordinary row is examined.
  if (count == 0 || rows[0].pflags != kRuleHeader) return 0;
  int base = 0;
  for (int i = 0; i < count; ++i) {
    const RuleRow& r = rows[i];
    if (r.pflags == kRuleHeader) {
      // A header must name its own position. If one row were added to kTop while the constants
      // stayed as they were, the header of kHeaderItem would stand at 7 with psub 6, and 7 would
      // be returned. Without this test the calls to that rule would land on the wrong row.
      if (r.psub != i) return i;
      base = i;
      continue;
    }
    // The flags have to lie within the range that ends at kAccept, so a new enumerator placed
    // after kAccept would be refused until this limit is moved.
    if (r.pflags < 0 || r.pflags > kAccept) return i;
    // After the loop, end is the index one past the last row of the current rule: the next header,
    // or count for the last rule. The tests below use it as an exclusive limit. For kPin, whose
    // header is at 40 and which has five more rows, end is 46 for each of them.
    int end = i + 1;
    while (end < count && rows[end].pflags != kRuleHeader) ++end;
    // The range is tested before the lookup, so a negative or too large psub cannot index outside
    // the table. The target must also be a header, because the successors of the called rule are
    // counted from there; entering a rule in the middle would give them a wrong base.
    if (is_call(r.pflags) && (r.psub < 0 || r.psub >= count || rows[r.psub].pflags != kRuleHeader)) return i;
    // A successor must stay inside its own rule. The lower bound of 1 keeps it off the header, and
    // the sum must be below end. In kPin the value 5 gives 40 + 5 = 45, the semicolon row, and is
    // accepted, while 6 gives 46, the header of kPinNode, and is rejected. Rows that leave the
    // rule are excluded, since their psucc is a filler of 0.
    if (!is_terminal(r.pflags) && r.pflags != kMatchReturnElseMissing &&
        (r.psucc < 1 || base + r.psucc >= end))
      return i;
    // A row that may move to the one below needs such a row in the same rule; otherwise a failed
    // match would run into the next header. The last row of kExpression is allowed because it uses
    // kCallElseSyntaxRecover, which does not fall through.
    if (falls_through(r.pflags) && i + 1 >= end) return i;
  }
  return -1;
}

// Runs the whole check while compiling, so a broken table stops the build before a parse can start
// from it. When this fails after an edit, the likely places are the rule constants, kRowCount and
// the psucc values of the rule that was changed.
static_assert(first_bad_row(kRules.data(), static_cast<int>(kRules.size())) == -1,
              "the language's rule table is malformed");

// The position of a name is the numeric value of its ActorId, so this list has to keep the order
// of the enum, and an actor inserted there needs its name at the same place here. The order of the
// rule table does not matter. The size comes from ActorId::Count, so one name too many does not
// compile.
constexpr std::array<const char*, static_cast<std::size_t>(ActorId::Count)> kActorNames = {
    "None",
    "HeaderKeyword",
    "HeaderValue",
    "HeaderEnd",
    "StatementStart",
    "PinKeyword",
    "PinNumbers",
    "PinVars",
    "PinEnd",
    "NodeKeyword",
    "NodeVars",
    "NodeEnd",
    "FieldKeyword",
    "FieldName",
    "FieldMembers",
    "FieldEnd",
    "LevelKeyword",
    "LevelVars",
    "LevelEquals",
    "LevelValue",
    "LevelEnd",
    "Append",
    "Global",
    "EquationLeft",
    "EquationEnd",
    "CallStatementEnd",
    "Negate",
    "BracketOpen",
    "BracketClose",
    "Name",
    "IndexedName",
    "Extension",
    "RangeDots",
    "RangeEnd",
    "BasePrefix",
    "Number",
    "VarObjectEnd",
    "CallOpen",
    "CallArguments",
    "FunctionCall",
    "NumberListOpen",
    "NumberRangeDots",
    "NumberRangeEnd",
    "NumberListClose",
    "Delimiter",
    "Operator",
    "OpenParen",
    "CloseParen",
    "OperandVars",
    "RangeColon",
    "Reduce",
    "Match",
    "TableKeyword",
    "TableInputs",
    "TableOutputs",
    "TableOpen",
    "TableInValues",
    "TableOutValue",
    "TableRowEnd",
    "TableClose",
    "SequenceKeyword",
    "StateVars",
    "SequenceOpen",
    "Present",
    "PresentNumber",
    "Next",
    "NextNumber",
    "Out",
    "OutVars",
    "If",
    "IfCondition",
    "Default",
    "ClauseEnd",
    "SequenceClose",
    "ConditionKeyword",
    "ConditionOpen",
    "GeneratedStatementDone",
    "FunctionKeyword",
    "FunctionName",
    "FunctionParams",
    "FunctionBodyOpen",
    "FunctionBodyToken",
    "FunctionBodyClose",
    "DeclareKeyword",
    "DeclareEntity",
    "DeclareMember",
    "DeclareVars",
    "DeclareInit",
    "DeclareInitToken",
    "DeclareInitClose",
    "DeclareEnd",
    "PropertyKeyword",
    "PropertyName",
    "PropertyOpen",
    "PropertyToken",
    "PropertyClose",
    "PropertyEnd",
};

// Initializers that are left out become null pointers at the end of the array. One forgotten name,
// wherever it belongs, therefore leaves the last slot null and fails here. Two names in exchanged
// places fill the array and pass, so the order still needs care.
static_assert(kActorNames.back() != nullptr, "every actor needs a name");

}  // namespace

// The span refers to the constexpr table itself, which has static storage, so it stays valid for
// the whole run and callers neither copy nor free anything.
std::span<const RuleRow> language_rules() { return kRules; }

// Applies the compile-time check to a table supplied at run time. The result is an index into the
// given span, or -1 if it is well formed; an empty span gives 0.
int find_bad_rule_row(std::span<const RuleRow> rows) {
  return first_bad_row(rows.data(), static_cast<int>(rows.size()));
}

const char* actor_name(ActorId id) {
  // The id becomes an unsigned index, so one comparison covers each value outside the list,
  // ActorId::Count included, and yields "?". The caller thus gets a printable literal instead of a
  // null pointer.
  auto index = static_cast<std::size_t>(id);
  return index < kActorNames.size() ? kActorNames[index] : "?";
}

}  // namespace drom::parser
