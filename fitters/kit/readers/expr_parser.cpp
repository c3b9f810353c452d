#include "fitters/kit/readers/expr_parser.hpp"

#include <string>
#include <utility>
#include <vector>

namespace drom::fitkit {
namespace {

TreePtr NewNode(char selector) {
  auto node = std::make_unique<FctTree>();
  node->selector = selector;
  return node;
}

// A node over `sons`, or null when the error flag is set or a son is missing.
TreePtr Node(const Lexer& lex, char selector, std::vector<TreePtr> sons) {
  if (lex.error_flag()) return nullptr;
  auto node = NewNode(selector);
  for (TreePtr& son : sons) {
    if (!son) return nullptr;
    node->sons.add(std::move(son));
  }
  return node;
}

// The parse of one expression. Each nesting level (a parenthesis, a NOT, an operand of a
// right-associative XOR chain) is one more level of recursion here and in every pass that
// later walks the tree, so the nesting is bounded: past kMaxExprDepth the expression is
// refused with a message and the rest of the statement is skipped, never a stack overflow.
class ExprParser {
 public:
  explicit ExprParser(Lexer& lex) : lex_(lex) {}

  TreePtr Expression() {
    std::vector<TreePtr> sons;
    sons.push_back(Term());
    while (!too_deep_ && lex_.token_type() == lex_token::kPlus) {
      lex_.LexNextToken();
      sons.push_back(Term());
    }
    if (sons.size() == 1) return lex_.error_flag() ? nullptr : std::move(sons.front());
    return Node(lex_, kOr, std::move(sons));
  }

 private:
  // Enters one nesting level; false (after the message) past the bound.
  bool Enter() {
    if (too_deep_) return false;
    if (++depth_ <= kMaxExprDepth) return true;
    too_deep_ = true;
    lex_.LexErrorMsg("Expression nested too deeply (more than " + std::to_string(kMaxExprDepth) + " levels)",
                     {lex_token::kSemicolon});
    return false;
  }

  TreePtr XorTerm() {
    TreePtr left = Factor();
    const int type = lex_.token_type();
    if (too_deep_ || (type != lex_token::kCaret && type != lex_token::kEqual))
      return lex_.error_flag() ? nullptr : std::move(left);
    lex_.LexNextToken();
    if (!Enter()) return nullptr;
    std::vector<TreePtr> sons;
    sons.push_back(std::move(left));
    sons.push_back(XorTerm());
    --depth_;
    return Node(lex_, type == lex_token::kCaret ? kXor : kXnor, std::move(sons));
  }

  TreePtr Term() {
    std::vector<TreePtr> sons;
    sons.push_back(XorTerm());
    while (!too_deep_ && (lex_.token_type() == lex_token::kDot || lex_.token_type() == lex_token::kStar)) {
      lex_.LexNextToken();
      sons.push_back(XorTerm());
    }
    if (sons.size() == 1) return lex_.error_flag() ? nullptr : std::move(sons.front());
    return Node(lex_, kAnd, std::move(sons));
  }

  TreePtr Factor() {
    if (too_deep_) return nullptr;
    switch (lex_.token_type()) {
      case lex_token::kBang: {
        lex_.LexNextToken();
        if (!Enter()) return nullptr;
        std::vector<TreePtr> sons;
        sons.push_back(Factor());
        --depth_;
        return Node(lex_, kNot, std::move(sons));
      }
      case lex_token::kLParen: {
        lex_.LexNextToken();
        if (!Enter()) return nullptr;
        TreePtr inner = Expression();
        --depth_;
        if (too_deep_) return nullptr;
        lex_.LexAccept(lex_token::kRParen);
        return lex_.error_flag() ? nullptr : std::move(inner);
      }
      case lex_token::kWord: {
        VarPtr var = LexParseVar(lex_);
        if (!var || lex_.error_flag()) return nullptr;
        TreePtr leaf = NewNode(kParsedVar);
        leaf->var = std::move(var);
        return leaf;
      }
      case lex_token::kEnd:
        return nullptr;
      default:
        lex_.LexErrorMsg("(, ! or variable expected",
                         {lex_token::kWord, lex_token::kLParen, lex_token::kBang});
        return nullptr;
    }
  }

  Lexer& lex_;
  int depth_ = 0;
  bool too_deep_ = false;
};

}  // namespace

TreePtr LexParseExpr(Lexer& lex) { return ExprParser(lex).Expression(); }

VarPtr LexParseVar(Lexer& lex) {
  if (lex.token_type() != lex_token::kWord) {
    lex.LexErrorMsg("Variable expected", {lex_token::kWord});
    return nullptr;
  }
  auto var = std::make_unique<Var>();
  var->kind = kVarSimple;
  var->name = lex.token_text();
  var->id = -1;
  lex.LexNextToken();
  if (lex.token_type() != lex_token::kLBracket) return var;

  // "[" index ( { "," index } | ":" index ) "]"
  var->kind = kVarRange;
  var->element_texts.emplace();
  lex.LexNextToken();
  var->element_texts->add(lex.token_text());
  lex.LexNextToken();
  if (lex.token_type() == lex_token::kComma) {
    var->kind = kVarIndexList;
    while (lex.token_type() == lex_token::kComma) {
      lex.LexNextToken();
      var->element_texts->add(lex.token_text());
      lex.LexNextToken();
    }
  } else if (lex.token_type() == lex_token::kColon) {
    lex.LexNextToken();
    var->element_texts->add(lex.token_text());
    lex.LexNextToken();
  }
  if (!lex.LexAccept(lex_token::kRBracket)) return nullptr;
  return var;
}

}  // namespace drom::fitkit
