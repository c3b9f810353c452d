/*
 * Turns an equation text into a function system of inputs, outputs, locals, equations and extra
 * wiring. EqnReadSpec runs one reader, whose Read takes an optional name, the input list, the
 * output list, the equations and then the wiring, in that order. Variables draw their Ids from one
 * running counter, next_id, and an undeclared name met in an equation becomes a local. Many errors
 * are reported while reading goes on; the lexer's error flag and a count of equations per output
 * and local decide at the end whether the result is handed over.
 */
#include "fitters/kit/readers/eqn_reader.hpp"

#include <optional>
#include <vector>

#include "fitters/kit/core/bit_vector.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/readers/eqn_reader_state.hpp"
#include "fitters/kit/readers/expr_parser.hpp"

namespace drom::fitkit {

bool EqnReader::AtWord(const char* word) const {
  return lex.token_type() == lex_token::kWord && StrEqual(lex.token_text().c_str(), word) == 1;
}

// Read calls this before it gives the lexer its text. With braces, equals sign and semicolon as
// delimiters, x={DC}a; arrives as the separate tokens that EqnReadEquation tests in turn.
void EqnSetLexTables(Lexer& lex) {
  lex.LexSetKeyWordTable({{1, "VELK_NEVER_HAPPENING_KW"}});
  lex.LexSetComment('#', '\n');
  lex.LexSetDelimitorTable({'{', '}', '+', '.', '^', ')', '(', ':', ';', '!', '?', '=', '*', ',', '"', '\''});
  lex.LexSetExtraCharTable({'%', '_', 255, '#', '$', '&', '[', ']', '<', '>', '/', '~'});
}

namespace {

bool IsUnsigned(const std::string& text) { return !text.empty() && StrIsDec(text); }

// The value of a name that reads as a number (decimal digits, or '%' followed by B, D, H or
// O and digits of that radix): 0 or 1 for a single binary digit, 2 for any larger number.
// None for any other name.
std::optional<int> NumberValue(const std::string& name) {
  std::vector<Word> words;
  int w = 0;
  if (StrToBitVector(name, words, w, 0) == 0) return std::nullopt;
  // A nonzero word after the first already makes the number larger than 1, whatever the first word
  // holds.
  for (int i = 1; i < w; ++i) {
    if (words[static_cast<std::size_t>(i)] != 0) return 2;
  }
  return words[0] > 1 ? 2 : static_cast<int>(words[0]);
}

int EquationCount(const Fct& fct, int id) {
  int n = 0;
  for (const SingleFctPtr& eq : fct.Eqs) n += eq->Id == id ? 1 : 0;
  return n;
}

// The reader of the declarations and the equations.
class EqnTextReader : public EqnReader {
 public:
  using EqnReader::EqnReader;

  int Read(std::string input);

 private:
  bool EqnCheckVar(Var& var);
  void EqnAssignIds(std::vector<VarPtr>& vars, VarList& target);
  void EqnReadVarList(VarList& target);
  std::vector<int> EqnVarIds(const Var& var);
  bool EqnCheckExpr(FctTree& tree);
  void EqnReadEquation();
  bool EqnCheckEquations();
  bool ReadSection(const char* section, VarList& target);
};

// Reports every fault it finds instead of stopping at the first, and fills elements from the index
// texts on the way.
bool EqnTextReader::EqnCheckVar(Var& var) {
  bool ok = true;
  if (var.element_texts) {
    var.elements.emplace();
    for (const std::string& text : *var.element_texts) {
      if (!IsUnsigned(text)) {
        lex.LexError("Unsigned Index expected in expression", "");
        ok = false;
      } else {
        // Nine decimal digits fit any long, so the cut keeps std::stol from throwing on a long
        // index.
        var.elements->add(std::stol(text.substr(0, 9)));
      }
    }
  }
  const char first = var.name.empty() ? '\0' : var.name[0];
  if (!(StrStartsWithLetter(var.name) || first == '$' || first == '&' || first == '_' || first == '~')) {
    lex.LexError("Incorrect variable near ", var.name);
    ok = false;
  }
  if (var.kind == kVarRange && var.element_texts && var.element_texts->count() > 2) {
    lex.LexError("Incorrect variable indices near ", var.name);
    ok = false;
  }
  if (var.kind != kVarSimple) {
    lex.LexError("Incorrect variable (complex variable not allowed) near ", var.name);
    ok = false;
  }
  return ok;
}

// Hands out consecutive Ids in list order: with next_id at 5, two simple variables get 5 and 6 and
// leave it at 7. A duplicate is reported but still gets an Id.
void EqnTextReader::EqnAssignIds(std::vector<VarPtr>& vars, VarList& target) {
  for (std::size_t i = 0; i < vars.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (StrEqual(vars[i]->name.c_str(), vars[j]->name.c_str()) == 1)
        lex.LexError("Incorrect variable list (variable duplication)", "");
    }
  }
  for (VarPtr& var : vars) {
    var->id = next_id;
    if (var->kind == kVarSimple) {
      ++next_id;
    } else if (var->kind == kVarRange && var->elements && var->elements->count() == 2) {
      next_id += static_cast<int>(var->elements->at(2) - var->elements->at(1)) + 1;
    } else {
      continue;  // an index list has no Ids
    }
    target.add(std::move(var));
  }
}

void EqnTextReader::EqnReadVarList(VarList& target) {
  std::vector<VarPtr> vars;
  // The end of the text also stops the loop, so a list without its semicolon is reported by
  // LexExpect below instead of being read on.
  while (lex.token_type() != lex_token::kSemicolon && lex.token_type() != lex_token::kEnd) {
    VarPtr var = LexParseVar(lex);
    if (var && EqnCheckVar(*var)) vars.push_back(std::move(var));
  }
  lex.LexExpect(lex_token::kSemicolon);
  EqnAssignIds(vars, target);
}

bool EqnTextReader::ReadSection(const char* section, VarList& target) {
  if (!AtWord(section)) {
    lex.LexError(std::string(section) + " expected - compilation aborted", "");
    return false;
  }
  lex.LexNextToken();
  lex.LexExpect(lex_token::kEqual);
  EqnReadVarList(target);
  return true;
}

// Yields the Id of a known name, looked up in inputs, outputs and locals in that order, or of a
// local created here. An empty result means an error was reported, which is why callers test for
// exactly one Id.
std::vector<int> EqnTextReader::EqnVarIds(const Var& var) {
  for (const VarList* list : {&fct->In, &fct->Out, &fct->Local}) {
    if (const Var* known = VarFromNameInList(list, var.name)) return {known->id};
  }
  if (var.kind != kVarSimple) {
    lex.LexError("Incorrect sub-function (must be simple)", "");
    return {};
  }
  auto local = std::make_unique<Var>();
  local->name = var.name;
  local->id = next_id++;
  fct->Local.add(std::move(local));
  fct->nLocal = fct->Local.count();
  // The list counts from 1, so this is the entry just added; the pointer local was moved from and
  // can no longer be read.
  return {fct->Local.at(fct->Local.count())->id};
}

// Rewrites the parsed tree in place: each variable node becomes a constant or a leaf holding an
// Id. After a false result the tree may be only partly converted, and EqnReadEquation discards it.
bool EqnTextReader::EqnCheckExpr(FctTree& tree) {
  switch (tree.selector) {
    case kNot:
    case kAnd:
    case kOr:
    case kXor: {
      bool ok = true;
      // The call stands before ok so that the remaining sons are still checked, and their errors
      // reported, after one has failed.
      for (TreePtr& son : tree.sons) ok = EqnCheckExpr(*son) && ok;
      return ok;
    }
    case kXnor:
      lex.LexError("EQUAL operator not allowed in expressions", "");
      return false;
    case kParsedVar: {
      Var& var = *tree.var;
      // Numbers are recognised first because EqnCheckVar would refuse a name such as 1, which does
      // not start with a letter.
      if (const std::optional<int> number = NumberValue(var.name)) {
        if (*number > 1) {
          lex.LexError("Incorrect constant (must be 0 or 1) in expression", "");
          return false;
        }
        if (var.kind != kVarSimple) {
          lex.LexError("Incorrect expression (incorrect constant) near ", var.name);
          return false;
        }
        tree.selector = kConst;
        tree.value = *number;
        tree.var.reset();
        return true;
      }
      if (!EqnCheckVar(var)) return false;
      const std::vector<int> ids = EqnVarIds(var);
      if (ids.size() != 1) return false;
      tree.selector = kVarLeaf;
      tree.value = ids.front();
      // The reference var points into this object, so it is released only after the Id has been
      // taken.
      tree.var.reset();
      return true;
    }
    default:
      MsgPrint(run, "Illegal Operator in Fct.\n");
      return true;
  }
}

// Reads one equation, optionally marked with the set it defines: x={DC}a; fills the Dc set, while
// x=a; fills On. The left side is resolved first, so an undeclared x becomes a local before the
// names on the right are looked up.
void EqnTextReader::EqnReadEquation() {
  VarPtr left = LexParseVar(lex);
  std::vector<int> ids;
  if (left) ids = EqnVarIds(*left);
  lex.LexExpect(lex_token::kEqual);
  int slot = 0;  // 0 ON, 1 OFF, 2 DC
  if (lex.token_type() == lex_token::kLBrace) {
    lex.LexNextToken();
    if (AtWord("TRUE") || AtWord("FALSE") || AtWord("DC")) {
      slot = AtWord("TRUE") ? 0 : AtWord("FALSE") ? 1 : 2;
      lex.LexNextToken();
    } else {
      lex.LexErrorMsg("TRUE/FALSE/DC expected", {lex_token::kRBrace});
    }
    lex.LexAccept(lex_token::kRBrace);
  }
  TreePtr tree = LexParseExpr(lex);
  const bool valid = tree && EqnCheckExpr(*tree) && ids.size() == 1;
  if (valid) {
    const int id = ids.front();
    // Equations for one variable share a SingleFct: x={TRUE}a; followed by x={DC}b; fills two sets
    // of the same entry, whereas a second {TRUE} for x is an error.
    SingleFct* eq = SingleFctOfVar(*fct, id);
    SingleFctPtr fresh;
    if (eq == nullptr) {
      fresh = std::make_unique<SingleFct>();
      fresh->Id = id;
      eq = fresh.get();
    }
    static constexpr const char* kSetNames[] = {"ON", "OFF", "DC"};
    TreePtr& target = slot == 0 ? eq->On : slot == 1 ? eq->Off : eq->Dc;
    if (target) {
      lex.LexError(std::string("Multiple definition of the ") + kSetNames[slot] + " Set of variable ",
                   FctVarName(fct.get(), id));
    } else {
      target = std::move(tree);
    }
    // Until this point fresh owns the new entry and eq only points to it. After any error the
    // entry is dropped, since Read is going to fail anyway.
    if (fresh && !lex.error_flag()) fct->Eqs.add(std::move(fresh));
  }
  lex.LexExpect(lex_token::kSemicolon);
}

// Requires one equation for each local and at most one for each output. An output without an
// equation is removed when nothing uses it, and otherwise stays in the list with a message.
bool EqnTextReader::EqnCheckEquations() {
  bool accepted = true;
  for (int i = 1; i <= fct->Out.count();) {
    const Var& out = *fct->Out.at(i);
    const int n = EquationCount(*fct, out.id);
    if (n == 0) {
      MsgPrint(run, "No equation associated with output variable " + out.name + ".\n");
      if (FctNbUses(*fct, out.id) == 0) {
        // The last output fills the gap and i stays put, so the moved one is checked next. With
        // outputs a, b, c and a removed, the list becomes c, b; the order is not kept.
        fct->Out.at(i) = std::move(fct->Out.at(fct->Out.count()));
        fct->Out.items().pop_back();
        continue;
      }
    } else if (n > 1) {
      MsgPrint(run, "More than one equation associated with output variable " + out.name + ".\n");
      accepted = false;
    }
    ++i;
  }
  for (const VarPtr& local : fct->Local) {
    const int n = EquationCount(*fct, local->id);
    if (n == 0) {
      MsgPrint(run, "No equation associated with local variable : " + local->name + " will be deleted.\n");
      accepted = false;
    } else if (n > 1) {
      MsgPrint(run, "More than one equation associated with local variable " + local->name + ".\n");
      accepted = false;
    }
  }
  return accepted;
}

int EqnTextReader::Read(std::string input) {
  EqnSetLexTables(lex);
  lex.LexSetStreams(std::move(input), *run.console);
  lex.LexStart();
  lex.LexNextToken();
  fct = std::make_unique<Fct>();
  // The wiring exists even when the text has no EXTRA_WIRING part, so it is then empty rather than
  // null.
  fct->Wiring = std::make_unique<ExtraWiring>();

  if (AtWord("NAME")) {
    lex.LexNextToken();
    lex.LexExpect(lex_token::kEqual);
    if (VarPtr name = LexParseVar(lex)) fct->name = name->name;
    lex.LexExpect(lex_token::kSemicolon);
  }
  if (!ReadSection("INORDER", fct->In) || !ReadSection("OUTORDER", fct->Out)) return 0;
  for (const VarPtr& out : fct->Out) {
    if (VarFromNameInList(&fct->In, out->name) != nullptr)
      lex.LexError("Incorrect declarations (multiply defined variables)", "");
  }
  while (lex.token_type() != lex_token::kEnd && !AtWord("EXTRA_WIRING")) EqnReadEquation();
  if (AtWord("EXTRA_WIRING")) EqnReadWiring();

  // The equations are checked only when no error was flagged, because entries dropped after an
  // error would be reported as missing.
  if (lex.error_flag() || !EqnCheckEquations()) return 0;
  fct->nIn = fct->In.count();
  fct->nOut = fct->Out.count();
  fct->nLocal = fct->Local.count();
  return 1;
}

}  // namespace

// The caller's fct is cleared first and set only on success, so a result of 0 leaves it null.
int EqnReadSpec(KitRun& run, std::string input, FctPtr& fct) {
  EqnTextReader reader(run);
  fct.reset();
  if (reader.Read(std::move(input)) == 0) return 0;
  fct = std::move(reader.fct);
  return 1;
}

}  // namespace drom::fitkit
