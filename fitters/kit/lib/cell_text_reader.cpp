// The text form of a cell library: records GATE, PGATE and UGATE, the default maximum
// fanout and the library comment, read through the kit's lexer. The first error ends the
// read; nothing read so far is kept.
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/lib/cell_reader.hpp"
#include "fitters/kit/readers/lexer.hpp"
#include "platform/interruption.hpp"

namespace drom::fitkit {
namespace {

// Keyword indexes of the library language.
enum Keyword : int {
  // These values must equal the numbers in KeywordTable: the lexer hands them back as token types
  // and the parser compares them directly. TG through BUF must also stay contiguous and in this
  // order, since ReadPgate turns that run into an array index.
  kGATE = 1,
  kPIN,
  kINV,
  kNONINV,
  kUNKNOWN,
  kCONST0,
  kCONST1,
  kPGATE,
  kTG,
  kDG,
  kLG,
  kJKG,
  kDMUXG,
  kLMUXG,
  kTHG,
  kITHG,
  kRSG,
  kBUF,
  kRECK,
  kFECK,
  kL0,
  kL1,
  kI_BUF,
  kO_BUF,
  kBI_BUF,
  kTS_BUF,
  kCLK_BUF,
  kUGATE,
  kRELATED_OUTPUT_PIN,
  kDEFAULT,
  kMAX_FANOUT,
  kCOMMENT,
  kRSL,
};

const std::vector<LexKeyWord>& KeywordTable() {
  // A function static, built on the first call and shared by every reader after that.
  static const std::vector<LexKeyWord> table = {{1, "GATE"},
                                                {2, "PIN"},
                                                {3, "INV"},
                                                {4, "NONINV"},
                                                {5, "UNKNOWN"},
                                                {6, "CONST0"},
                                                {7, "CONST1"},
                                                {8, "PGATE"},
                                                {9, "TG"},
                                                {10, "DG"},
                                                {11, "LG"},
                                                {12, "JKG"},
                                                {13, "DMUXG"},
                                                {14, "LMUXG"},
                                                {15, "THG"},
                                                {16, "ITHG"},
                                                {17, "RSG"},
                                                {18, "BUF"},
                                                {19, "RECK"},
                                                {20, "FECK"},
                                                {21, "L0"},
                                                {22, "L1"},
                                                {23, "I_BUF"},
                                                {24, "O_BUF"},
                                                {25, "BI_BUF"},
                                                {26, "TS_BUF"},
                                                {27, "CLK_BUF"},
                                                {28, "UGATE"},
                                                {29, "RELATED_OUTPUT_PIN"},
                                                {30, "DEFAULT"},
                                                {31, "MAX_FANOUT"},
                                                {32, "COMMENT"},
                                                {33, "RSL"}};
  return table;
}

// Deeper expressions are refused, so that neither the parse nor the release of a tree
// recurses without bound.
constexpr int kMaxExprDepth = 200;

// Reals on each PIN line of a GATE or of a BUF cell. The other PGATE kinds and UGATE take
// kPrimitiveParams instead.
constexpr int kGateParams = 6;
constexpr int kPrimitiveParams = 8;

bool SameName(const std::string& a, const std::string& b) { return StrEqual(a.c_str(), b.c_str()) == 1; }

// Compares through SameName, so pin names that differ only in case count as the same pin
// throughout the reader.
bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names) {
    if (SameName(n, name)) return true;
  }
  return false;
}

// The pins of a cell as its related-output sections see them.
struct CellPins {
  // Unconnected pins, written `*`, do not get in here, because Declare passes over empty names.
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

// Recursive descent over one current token. Each Read or Parse method expects the lexer to stand
// on its first token and, on success, leaves it on the token after its last one. Failure is false
// or a null tree and goes straight up to Read, which stops; the tokens consumed until then are not
// given back, so a failed method cannot be retried. A reader serves one text, since the
// constructor hands that text to the lexer.
class CellTextReader {
 public:
  CellTextReader(KitRun& run, std::string text) : lex_(run) {
    lex_.LexSetStreams(std::move(text), *run.console);
    lex_.LexSetKeyWordTable(KeywordTable());
    lex_.LexSetDefaultTables();
    lex_.LexSetComment('#', '\n');
    // Started last, once text, keywords, default tables and the `#` to end-of-line comments are
    // set. No token is current yet; Read fetches the first.
    lex_.LexStart();
  }

  int Read(List<LibCellPtr>& cells, LibHeader& header);

 private:
  int type() const { return lex_.token_type(); }
  const std::string& text() const { return lex_.token_text(); }
  // Keyword types are positive, so this also accepts a keyword. That lets a pin line use a pin
  // whose name happens to be a keyword.
  bool AtWord() const { return type() == lex_token::kWord || type() > 0; }
  void Next() { lex_.LexNextToken(); }
  // Returns false in every case, so that callers can report and leave in one `return Fail(...)`.
  bool Fail(std::string_view message) {
    lex_.LexErrorMsg(message, {});
    return false;
  }
  bool Expect(int token) {
    // Only a mismatch reaches LexAccept, and its result then decides the answer; a matching token
    // is consumed here.
    if (type() != token) return lex_.LexAccept(token) != 0;
    Next();
    return true;
  }

  bool ReadInteger(int& value, std::string_view message);
  // Tells whether a number starts here without consuming anything. ReadGate uses it to decide if
  // the optional fanout is present.
  bool AtReal() const {
    return type() == lex_token::kMinus || (type() == lex_token::kWord && StrIsDec(text()));
  }
  bool ReadReal(double& value);
  bool ReadReal(double& value, std::string_view message) { return ReadReal(value) || Fail(message); }
  bool ReadReals(int n, LibParams& params);
  bool ReadPhase(int& phase);
  bool ReadCellName(std::string& name);
  bool ReadTokenName(std::string& name);
  bool ReadPin(std::string& name, int* phase, bool bang_allowed);
  bool Declare(std::vector<std::string>& names, const std::string& name);

  bool ReadDefault();
  bool ReadComment(LibHeader& header);
  bool ReadGate(LibCell& cell);
  LibExprPtr ParseExpr(int depth);
  LibExprPtr ParseTerm(int depth);
  LibExprPtr ParseFactor(int depth);
  bool ReadGatePins(const std::vector<std::string>& inputs, LibPinList& pins);
  bool ReadPgate(LibCell& cell);
  bool ReadRegister(LibPrimitive& p, int kind, CellPins& pins);
  bool ReadBuffer(LibBuffer& b, CellPins& pins);
  bool ReadUgate(LibCell& cell);
  bool ReadUgateIs(LibUgate& u, bool& ended);
  bool ReadRelated(const CellPins& pins, int n_params, List<LibRelatedOutput>& related);
  bool ReadPinLine(const std::vector<std::string>& inputs, std::vector<std::string>& declared, int n_params,
                   LibPinList& pins);

  Lexer lex_;
  // Current default for gates without a fanout of their own. A DEFAULT record changes it for the
  // GATE records that follow, not for those already read.
  double default_fanout_ = 999.0;
};

bool CellTextReader::ReadInteger(int& value, std::string_view message) {
  if (type() != lex_token::kWord || !StrIsDec(text()) || text().empty()) return Fail(message);
  const auto [end, error] = std::from_chars(text().data(), text().data() + text().size(), value);
  // Conversion must use up the whole word and fit an int; 99999999999 is refused as out of range
  // rather than cut down.
  if (error != std::errc() || end != text().data() + text().size()) return Fail(message);
  Next();
  return true;
}

// The lexer splits a number at its sign and point, so -1.5 arrives as the four tokens `-`, `1`,
// `.`, `5` and is put together again as text for strtod. Digits are required on both sides of a
// point: `.5` and `2.` fail. On failure `value` is unchanged, and no message is given here; the
// two-argument form adds it.
bool CellTextReader::ReadReal(double& value) {
  std::string number;
  if (type() == lex_token::kMinus) {
    number = "-";
    Next();
  }
  if (type() != lex_token::kWord || text().empty() || !StrIsDec(text())) return false;
  number += text();
  Next();
  if (type() == lex_token::kDot) {
    Next();
    if (type() != lex_token::kWord || text().empty() || !StrIsDec(text())) return false;
    number += "." + text();
    Next();
  }
  value = std::strtod(number.c_str(), nullptr);
  return true;
}

bool CellTextReader::ReadReals(int n, LibParams& params) {
  // A new list for each call, so the lines of different pins do not share numbers unless
  // ReadPinLine copies the pointer on purpose.
  params = std::make_shared<List<double>>();
  for (int i = 0; i < n; ++i) {
    double value = 0;
    if (!ReadReal(value, "Timing parameter is not real")) return false;
    params->add(value);
  }
  return true;
}

// The phase is a keyword, not a sign as in ReadPin; any other token is an error, so a PIN line
// cannot leave it out.
bool CellTextReader::ReadPhase(int& phase) {
  switch (type()) {
    case kINV:
      phase = kPinInv;
      break;
    case kNONINV:
      phase = kPinNonInv;
      break;
    case kUNKNOWN:
      phase = kPinUnknown;
      break;
    default:
      return Fail("Unknown Pin Phase (INV, NONINV or UNKNOWN allowed)");
  }
  Next();
  return true;
}

// One word, or one token between double quotes (so that a keyword can name a cell).
bool CellTextReader::ReadCellName(std::string& name) {
  if (type() == lex_token::kWord) {
    name = text();
    Next();
    return true;
  }
  if (type() == lex_token::kQuote) {
    Next();
    // The quoted part is exactly one token of any kind: "TG" gives the name TG, while two words
    // between the quotes fail because the closing quote is missing after the first.
    if (type() != lex_token::kEnd) {
      name = text();
      Next();
      if (type() == lex_token::kQuote) {
        Next();
        return true;
      }
    }
  }
  return Fail("Name must be between '\"'");
}

// The current token's text, whatever its kind; the end of the input names nothing.
bool CellTextReader::ReadTokenName(std::string& name) {
  if (type() == lex_token::kEnd) return Fail("Variable or * expected");
  name = text();
  Next();
  return true;
}

// `*` (no pin, phase 0), a name (phase 1) or, where a phase is kept, `!` name (phase -1).
bool CellTextReader::ReadPin(std::string& name, int* phase, bool bang_allowed) {
  // Cleared first, so that `*` leaves an empty name and phase 0 even if the caller's fields held
  // something.
  name.clear();
  if (phase != nullptr) *phase = 0;
  if (type() == lex_token::kStar) {
    Next();
    return true;
  }
  int sign = 1;
  if (type() == lex_token::kBang) {
    // A null `phase` also rules out `!`, since the inversion would have nowhere to be kept.
    if (!bang_allowed || phase == nullptr) return Fail("! not allowed for this Pin");
    sign = -1;
    Next();
  }
  if (!ReadTokenName(name)) return false;
  if (phase != nullptr) *phase = sign;
  return true;
}

bool CellTextReader::Declare(std::vector<std::string>& names, const std::string& name) {
  // An empty name is an unconnected pin, and several of those may occur in one cell.
  if (name.empty()) return true;
  // Uniqueness holds within one list only. Inputs and outputs are separate lists, so one name may
  // stand in both.
  if (Contains(names, name)) return Fail("Pin already defined or related");
  names.push_back(name);
  return true;
}

bool CellTextReader::ReadDefault() {
  Next();
  if (type() != kMAX_FANOUT) return Fail("DEFAULT VALUE NAME expected - analysis aborted");
  Next();
  // Stores straight into default_fanout_, which ReadGate copies when it starts a gate.
  return ReadReal(default_fanout_, "DEFAULT Real VALUE  expected - analysis aborted");
}

// COMMENT "words": the tokens between the quotes joined with single blanks. The end of the
// input before the closing quote ends the read.
bool CellTextReader::ReadComment(LibHeader& header) {
  Next();
  if (!Expect(lex_token::kQuote)) return false;
  std::string comment;
  while (type() != lex_token::kQuote) {
    if (type() == lex_token::kEnd) return false;
    // Blanks follow token borders, not the original spacing: "rev 1.2" becomes `rev 1 . 2`,
    // because the point is a token of its own.
    if (!comment.empty()) comment += ' ';
    comment += text();
    Next();
  }
  Next();
  // A later COMMENT record replaces an earlier one. An empty pair of quotes still sets the
  // comment, to an empty string.
  header.comment = comment;
  return true;
}

LibExprPtr MakeExpr(std::string text, int type) {
  auto node = std::make_unique<LibExpr>();
  node->text = std::move(text);
  // Names are cut to kLibExprTextMax here, so whatever is later taken from the tree sees the cut
  // name.
  if (node->text.size() > kLibExprTextMax) node->text.resize(kLibExprTextMax);
  node->type = type;
  return node;
}

// Lowest precedence level: terms joined by `+`. A+B+C becomes one OR node with three children, not
// nested pairs, and a single term is returned as it is without a wrapping node. `depth` is passed
// on unchanged, since repeating terms in a loop does not deepen the recursion.
LibExprPtr CellTextReader::ParseExpr(int depth) {
  LibExprPtr first = ParseTerm(depth);
  if (!first || type() != lex_token::kPlus) return first;
  LibExprPtr node = MakeExpr("+", kLibExprOr);
  node->children.add(std::move(first));
  while (type() == lex_token::kPlus) {
    Next();
    LibExprPtr term = ParseTerm(depth);
    if (!term) return nullptr;
    node->children.add(std::move(term));
  }
  return node;
}

// Binds tighter than `+`, so A+B*C is an OR of A and an AND. Both `.` and `*` mean AND and may be
// mixed in one term; the node's text is `*` either way.
LibExprPtr CellTextReader::ParseTerm(int depth) {
  LibExprPtr first = ParseFactor(depth);
  if (!first || (type() != lex_token::kDot && type() != lex_token::kStar)) return first;
  LibExprPtr node = MakeExpr("*", kLibExprAnd);
  node->children.add(std::move(first));
  while (type() == lex_token::kDot || type() == lex_token::kStar) {
    Next();
    LibExprPtr factor = ParseFactor(depth);
    if (!factor) return nullptr;
    node->children.add(std::move(factor));
  }
  return node;
}

LibExprPtr CellTextReader::ParseFactor(int depth) {
  // Depth grows by one for each `!` and each parenthesis. ReadGate starts at 0, so 200 nested
  // levels pass and the 201st is refused.
  if (depth > kMaxExprDepth) {
    Fail("Expression nested too deeply");
    return nullptr;
  }
  // Only a plain word is a variable. A keyword has a positive type and falls through to the error
  // at the end, even where it could name a cell in quotes.
  if (type() == lex_token::kWord) {
    LibExprPtr leaf = MakeExpr(text(), kLibExprVar);
    Next();
    return leaf;
  }
  if (type() == lex_token::kBang) {
    Next();
    // Negation applies to the next factor alone: !A*B is (!A)*B. Recursing into ParseFactor also
    // allows !!A, which stays as two NOT nodes.
    LibExprPtr son = ParseFactor(depth + 1);
    if (!son) return nullptr;
    LibExprPtr node = MakeExpr("!", kLibExprNot);
    node->children.add(std::move(son));
    return node;
  }
  if (type() == lex_token::kLParen) {
    Next();
    // Parentheses leave no node of their own; the inner tree is returned directly.
    LibExprPtr inner = ParseExpr(depth + 1);
    if (!inner || !Expect(lex_token::kRParen)) return nullptr;
    return inner;
  }
  Fail("(, ! or variable expected");
  return nullptr;
}

// The distinct variable names of an expression in order of first appearance.
void CollectInputs(const LibExpr& node, std::vector<std::string>& inputs) {
  if (node.type == kLibExprVar) {
    if (!Contains(inputs, node.text)) inputs.push_back(node.text);
    return;
  }
  for (const LibExprPtr& child : node.children) CollectInputs(*child, inputs);
}

// The expression in the kit's tree form; inputs are 'I' leaves naming their pin.
TreePtr FunctionOf(const LibExpr& node) {
  auto tree = std::make_unique<FctTree>();
  switch (node.type) {
    case kLibExprZero:
    case kLibExprOne:
      tree->selector = kConst;
      tree->value = node.type == kLibExprOne ? 1 : 0;
      return tree;
    case kLibExprVar:
      tree->selector = kVarLeaf;
      tree->var = std::make_unique<Var>();
      tree->var->name = node.text;
      return tree;
    case kLibExprNot:
      tree->selector = kNot;
      break;
    case kLibExprAnd:
      tree->selector = kAnd;
      break;
    // OR is the one operator left once the cases above are taken.
    default:
      tree->selector = kOr;
      break;
  }
  for (const LibExprPtr& child : node.children) tree->sons.add(FunctionOf(*child));
  return tree;
}

bool CellTextReader::ReadGate(LibCell& cell) {
  LibGate& g = cell.body.emplace<LibGate>();
  if (!ReadCellName(g.name) || !ReadReal(g.area, "Area is not real")) return false;
  // The default goes in first and is overwritten only if a number follows the area. `GATE 0 0 INV1
  // 2 Z=!A;` keeps the default, while `GATE 0 0 INV1 2 50 Z=!A;` sets 50.
  g.max_fanout = default_fanout_;
  if (AtReal() && !ReadReal(g.max_fanout, "Max Fanout is not Real")) return false;
  if (!ReadTokenName(g.output) || !Expect(lex_token::kEqual)) return false;
  if (type() == kCONST0 || type() == kCONST1) {
    const bool one = type() == kCONST1;
    Next();
    g.expression = MakeExpr(one ? "CONST1" : "CONST0", one ? kLibExprOne : kLibExprZero);
    // A constant cell counts as area 0 whatever the file says; the number still has to be there,
    // because it was read above. No PIN lines are read for it, as it has no inputs.
    g.area = 0;
    g.function = FunctionOf(*g.expression);
    return Expect(lex_token::kSemicolon);
  }
  g.expression = ParseExpr(0);
  // The semicolon is checked before the function is built, so a malformed expression leaves no
  // function behind.
  if (!g.expression || !Expect(lex_token::kSemicolon)) return false;
  g.function = FunctionOf(*g.expression);
  std::vector<std::string> inputs;
  CollectInputs(*g.expression, inputs);
  return ReadGatePins(inputs, g.pins);
}

// PIN * phase reals, or one line PIN input phase reals for every input, in any order.
bool CellTextReader::ReadGatePins(const std::vector<std::string>& inputs, LibPinList& pins) {
  std::vector<std::string> declared;
  // Ends when every input has its line or a `*` line has covered them all. A further PIN line is
  // not consumed here; Read then meets it as an unknown record and fails.
  while (declared.size() < inputs.size() && !pins.shared) {
    if (type() != kPIN) {
      Fail("PIN expected");
      std::string missing;
      for (const std::string& name : inputs) {
        if (Contains(declared, name)) continue;
        // Lists only the inputs without a line yet: for A, B, C with B declared, the message names
        // `A - C`.
        missing += (missing.empty() ? "" : " - ") + name;
      }
      MsgPrint(lex_.run(), "\tThe following pins are not defined : " + missing + "\n");
      return false;
    }
    if (!ReadPinLine(inputs, declared, kGateParams, pins)) return false;
  }
  return true;
}

// One line PIN (input | `*`) phase reals; `*` is taken only as the first line of a list.
bool CellTextReader::ReadPinLine(const std::vector<std::string>& inputs, std::vector<std::string>& declared,
                                 int n_params, LibPinList& pins) {
  // Skips the PIN keyword without testing it, so callers must check for kPIN first.
  Next();
  if (type() == lex_token::kStar && declared.empty()) {
    Next();
    LibPinTiming line;
    if (!ReadPhase(line.phase) || !ReadReals(n_params, line.params)) return false;
    // Marks the list as given by one line. The line is still expanded below to one entry per
    // input, so users of the list can look pins up by name either way.
    pins.shared = true;
    for (const std::string& name : inputs) {
      line.name = name;
      // The entries are copies of one line and their `params` point to the same list of numbers,
      // so a change made through one entry shows in all of them.
      pins.pins.add(line);
      declared.push_back(name);
    }
    return true;
  }
  if (!AtWord() && type() != lex_token::kStar) return Fail("Variable or * expected");
  // A copy, not a reference: text() refers to the lexer's current token, and Next replaces that
  // before the name is stored.
  const std::string name = text();
  // A `*` that gets here comes after another line of the same list and is refused like an unknown
  // name.
  if (!Contains(inputs, name) || Contains(declared, name) || type() == lex_token::kStar) {
    lex_.LexError("Undefined (or already declared) variable in Pin List : ", name);
    return false;
  }
  Next();
  LibPinTiming line;
  line.name = name;
  if (!ReadPhase(line.phase) || !ReadReals(n_params, line.params)) return false;
  declared.push_back(name);
  pins.pins.add(std::move(line));
  return true;
}

bool CellTextReader::ReadRelated(const CellPins& pins, int n_params, List<LibRelatedOutput>& related) {
  std::vector<std::string> done;
  // The section is optional and repeats, at most once for each output. Unlike ReadGatePins, the
  // inner loop takes whatever PIN lines are present and does not demand one for each input.
  while (type() == kRELATED_OUTPUT_PIN) {
    Next();
    LibRelatedOutput entry;
    if (!ReadTokenName(entry.output)) return false;
    // Checked against the outputs declared by the cell just read, so the pins must be complete
    // before this is called.
    if (!Contains(pins.outputs, entry.output)) return Fail("Undefined OutPut Pin");
    if (Contains(done, entry.output)) return Fail("Pin already defined or related");
    done.push_back(entry.output);
    if (!ReadReal(entry.max_fanout, "Max Fanout is not Real")) return false;
    if (type() != kPIN) return Fail("PIN expected");
    // Fresh for each output: the same input may have a timing line under every output it affects.
    std::vector<std::string> declared;
    while (type() == kPIN) {
      if (!ReadPinLine(pins.inputs, declared, n_params, entry.pins)) return false;
    }
    related.add(std::move(entry));
  }
  return true;
}

// Reads the common layout of the register kinds: name, area, clock, clock type, reset, set,
// enable, oe, then the inputs of the kind, then three outputs. The positions are fixed, so an
// unused pin has to be written as `*`. Only the middle group depends on `kind`.
bool CellTextReader::ReadRegister(LibPrimitive& p, int kind, CellPins& pins) {
  // The clock takes no `!`; its active edge or level comes from the keyword that follows.
  if (!ReadCellName(p.name) || !ReadReal(p.area, "Area is not real") || !ReadPin(p.clock, nullptr, false))
    return false;
  switch (type()) {
    case kRECK:
      p.clock_kind = kClockRECK;
      break;
    case kFECK:
      p.clock_kind = kClockFECK;
      break;
    case kL0:
      p.clock_kind = kClockL0;
      break;
    case kL1:
      p.clock_kind = kClockL1;
      break;
    default:
      return Fail("Type of clock expected");
  }
  Next();
  if (!ReadPin(p.reset, &p.reset_phase, true) || !ReadPin(p.set, &p.set_phase, true) ||
      !ReadPin(p.enable, &p.enable_phase, true) || !ReadPin(p.oe, &p.oe_phase, true))
    return false;
  bool ok = true;
  switch (kind) {
    case kLibJKG:
    case kLibRSG:
    case kLibRSL:
      ok = ReadPin(p.j, &p.j_phase, true) && ReadPin(p.k, &p.k_phase, true);
      break;
    case kLibDMUXG:
    case kLibLMUXG:
      ok = ReadPin(p.select, nullptr, false) && ReadPin(p.a, nullptr, false) && ReadPin(p.b, nullptr, false);
      break;
    default:
      ok = ReadPin(p.data, nullptr, false);
      break;
  }
  if (!ok) return false;
  // Runs over the input fields of all kinds. Those this kind did not read are still empty and are
  // passed over, so no second switch is needed. One name on two inputs is an error.
  for (const std::string* name :
       {&p.clock, &p.reset, &p.set, &p.enable, &p.oe, &p.data, &p.j, &p.k, &p.select, &p.a, &p.b}) {
    if (!Declare(pins.inputs, *name)) return false;
  }
  // Reading and declaring go together here, so a repeated output name stops at the second
  // occurrence.
  for (std::string* name : {&p.out, &p.out_bar, &p.out_z}) {
    if (!ReadPin(*name, nullptr, false) || !Declare(pins.outputs, *name)) return false;
  }
  return true;
}

bool CellTextReader::ReadBuffer(LibBuffer& b, CellPins& pins) {
  switch (type()) {
    case kI_BUF:
      b.buffer_kind = I_BUF;
      break;
    case kO_BUF:
      b.buffer_kind = O_BUF;
      break;
    case kBI_BUF:
      b.buffer_kind = BI_BUF;
      break;
    case kTS_BUF:
      b.buffer_kind = TS_BUF;
      break;
    case kCLK_BUF:
      b.buffer_kind = CLK_BUF;
      break;
    default:
      return Fail("Type Of Buffer expected");
  }
  Next();
  // All four pin positions must be filled for every buffer type, with `*` where there is none.
  // Only the enable may carry `!`.
  if (!ReadTokenName(b.name) || !ReadReal(b.area, "Area is not real") || !ReadPin(b.in, nullptr, false) ||
      !ReadPin(b.out, nullptr, false) || !ReadPin(b.pad, nullptr, false) || !ReadPin(b.en, &b.en_phase, true))
    return false;
  // The pad's side decides where it may appear later: as an input it can have PIN lines in a
  // related-output section, as an output it can head such a section.
  const bool pad_is_input = b.buffer_kind == I_BUF || b.buffer_kind == CLK_BUF;
  return Declare(pins.inputs, b.in) && Declare(pins.inputs, b.en) && Declare(pins.outputs, b.out) &&
         Declare(pad_is_input ? pins.inputs : pins.outputs, b.pad);
}

bool CellTextReader::ReadPgate(LibCell& cell) {
  platform::poll_interruption();
  // Indexed by keyword relative to TG, with slot 0 unused: DMUXG is 13, and 13 - 9 + 1 = 5 gives
  // kLibDMUXG. The order must follow the Keyword enum.
  constexpr int kinds[] = {0,         kLibTG,  kLibDG,   kLibLG,  kLibJKG, kLibDMUXG,
                           kLibLMUXG, kLibTHG, kLibITHG, kLibRSG, kLibBuf};
  if (type() >= kTG && type() <= kBUF) {
    cell.kind = kinds[type() - kTG + 1];
  } else if (type() == kRSL) {
    // RSL is keyword 33, outside the TG to BUF run, and so needs a branch of its own.
    cell.kind = kLibRSL;
  } else {
    return Fail("Type of predefined gate expected");
  }
  Next();
  CellPins pins;
  if (cell.kind == kLibBuf) {
    // The body is put in place before reading, so the reference stays valid while the fields are
    // filled in.
    LibBuffer& b = cell.body.emplace<LibBuffer>();
    return ReadBuffer(b, pins) && ReadRelated(pins, kGateParams, b.related);
  }
  LibPrimitive& p = cell.body.emplace<LibPrimitive>();
  if (cell.kind == kLibTHG || cell.kind == kLibITHG) {
    // THG and ITHG have no clock and a short layout: name, area, data, oe, out. ReadRegister would
    // expect tokens that are not there.
    if (!ReadTokenName(p.name) || !ReadReal(p.area, "Area is not real") || !ReadPin(p.data, nullptr, false) ||
        !ReadPin(p.oe, &p.oe_phase, true) || !ReadPin(p.out, nullptr, false))
      return false;
    if (!Declare(pins.inputs, p.data) || !Declare(pins.inputs, p.oe) || !Declare(pins.outputs, p.out))
      return false;
  } else if (!ReadRegister(p, cell.kind, pins)) {
    return false;
  }
  return ReadRelated(pins, kPrimitiveParams, p.related);
}

// Compares token text, for words that are not in the keyword table. The end of the input matches
// nothing, so loops that wait for a word must test for it themselves.
bool IsWord(const Lexer& lex, const char* word) {
  return lex.token_type() != lex_token::kEnd && StrEqual(lex.token_text().c_str(), word) == 1;
}

bool CellTextReader::ReadUgate(LibCell& cell) {
  LibUgate& u = cell.body.emplace<LibUgate>();
  if (!ReadCellName(u.name) || !ReadReal(u.area, "Area is not real")) return false;
  CellPins pins;
  // Each side is a count followed by that many names, inputs first: `2 A B 1 Z`. A count of 0
  // gives an empty side. A wrong count shifts every later token, and the error may then be
  // reported further on.
  for (auto* side : {&pins.inputs, &pins.outputs}) {
    int n = 0;
    if (!ReadInteger(n, "Number of Pin is not integer")) return false;
    for (int i = 0; i < n; ++i) {
      std::string name;
      if (!ReadTokenName(name) || !Declare(*side, name)) return false;
      (side == &pins.inputs ? u.inputs : u.outputs).add(name);
    }
  }
  if (!ReadRelated(pins, kPrimitiveParams, u.related)) return false;
  // The UGATE_IS section is optional; without it the cell is complete here and `adder` keeps its
  // initial value.
  if (!IsWord(lex_, "UGATE_IS")) return true;
  bool ended = false;
  return ReadUgateIs(u, ended) && ended;
}

// UGATE_IS adder1|adder2 names END_UGATE_IS: the names must be the inputs, then the outputs.
bool CellTextReader::ReadUgateIs(LibUgate& u, bool& ended) {
  Next();
  if (IsWord(lex_, "adder1")) {
    u.adder = 1;
  } else if (IsWord(lex_, "adder2")) {
    u.adder = 2;
  } else {
    return Fail("UGATE_IS must be adder1 or adder2");
  }
  Next();
  std::vector<std::string> names;
  while (!IsWord(lex_, "END_UGATE_IS")) {
    // A missing END_UGATE_IS would otherwise loop for ever at the end of the input. This leaves
    // without a message, and `ended` stays false.
    if (type() == lex_token::kEnd) return false;
    names.push_back(text());
    Next();
  }
  Next();
  ended = true;
  std::vector<std::string> declared(u.inputs.begin(), u.inputs.end());
  declared.insert(declared.end(), u.outputs.begin(), u.outputs.end());
  bool same = names.size() == declared.size();
  // Order matters, case does not: with inputs A, B and output S the section must list A B S. The
  // sizes are compared first, which keeps the index within both lists.
  for (std::size_t i = 0; same && i < names.size(); ++i) same = SameName(names[i], declared[i]);
  if (!same) {
    Fail("Mismatch between UGATE_IS section and pin declaration");
    return Fail("incorrect UGATE_IS specification");
  }
  return true;
}

int CellTextReader::Read(List<LibCellPtr>& cells, LibHeader& header) {
  Next();
  // A text with nothing but blanks and comments counts as a failure, not as an empty library.
  if (type() == lex_token::kEnd) return 0;
  while (type() != lex_token::kEnd) {
    const int record = type();
    bool ok = true;
    if (record == kDEFAULT) {
      ok = ReadDefault();
    } else if (record == kCOMMENT) {
      ok = ReadComment(header);
    } else if (record == kGATE || record == kPGATE || record == kUGATE) {
      auto cell = std::make_unique<LibCell>();
      // Provisional for PGATE: it starts as kLibUgate and ReadPgate sets the real kind from the
      // next keyword.
      cell->kind = record == kGATE ? kLibGate : kLibUgate;
      Next();
      // Both flags come before the record's own fields for all three record types.
      ok = ReadInteger(cell->dont_touch, "Don't Touch is not integer") &&
           ReadInteger(cell->dont_use, "Don't Use is not integer");
      if (ok) ok = record == kGATE ? ReadGate(*cell) : record == kPGATE ? ReadPgate(*cell) : ReadUgate(*cell);
      if (ok) cells.add(std::move(cell));
    } else {
      ok = Fail("GATE, PGATE or UGATE expected - analysis aborted");
    }
    // The flag is tested as well, so an error that the lexer noted stops the read even if the
    // record's method returned true.
    if (!ok || lex_.error_flag()) return 0;
  }
  return 1;
}

}  // namespace

int LibReadCellsText(KitRun& run, std::string text, List<LibCellPtr>& cells, LibHeader& header) {
  // Local results, moved to the caller only after success; a failed read leaves the caller's list
  // and header as they were.
  List<LibCellPtr> read;
  LibHeader read_header;
  CellTextReader reader(run, std::move(text));
  if (reader.Read(read, read_header) == 0) return 0;
  cells = std::move(read);
  header = std::move(read_header);
  return 1;
}

}  // namespace drom::fitkit
