#include "fitters/kit/readers/expr_parser.hpp"

#include <utility>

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

TreePtr ParseFactor(Lexer& lex);

TreePtr ParseXorTerm(Lexer& lex) {
  TreePtr left = ParseFactor(lex);
  const int type = lex.token_type();
  if (type != lex_token::kCaret && type != lex_token::kEqual)
    return lex.error_flag() ? nullptr : std::move(left);
  lex.LexNextToken();
  std::vector<TreePtr> sons;
  sons.push_back(std::move(left));
  sons.push_back(ParseXorTerm(lex));
  return Node(lex, type == lex_token::kCaret ? kXor : kXnor, std::move(sons));
}

TreePtr ParseTerm(Lexer& lex) {
  std::vector<TreePtr> sons;
  sons.push_back(ParseXorTerm(lex));
  while (lex.token_type() == lex_token::kDot || lex.token_type() == lex_token::kStar) {
    lex.LexNextToken();
    sons.push_back(ParseXorTerm(lex));
  }
  if (sons.size() == 1) return lex.error_flag() ? nullptr : std::move(sons.front());
  return Node(lex, kAnd, std::move(sons));
}

TreePtr ParseExpression(Lexer& lex) {
  std::vector<TreePtr> sons;
  sons.push_back(ParseTerm(lex));
  while (lex.token_type() == lex_token::kPlus) {
    lex.LexNextToken();
    sons.push_back(ParseTerm(lex));
  }
  if (sons.size() == 1) return lex.error_flag() ? nullptr : std::move(sons.front());
  return Node(lex, kOr, std::move(sons));
}

TreePtr ParseFactor(Lexer& lex) {
  switch (lex.token_type()) {
    case lex_token::kBang: {
      lex.LexNextToken();
      std::vector<TreePtr> sons;
      sons.push_back(ParseFactor(lex));
      return Node(lex, kNot, std::move(sons));
    }
    case lex_token::kLParen: {
      lex.LexNextToken();
      TreePtr inner = ParseExpression(lex);
      lex.LexAccept(lex_token::kRParen);
      return lex.error_flag() ? nullptr : std::move(inner);
    }
    case lex_token::kWord: {
      VarPtr var = LexParseVar(lex);
      if (!var || lex.error_flag()) return nullptr;
      TreePtr leaf = NewNode(kParsedVar);
      leaf->var = std::move(var);
      return leaf;
    }
    case lex_token::kEnd:
      return nullptr;
    default:
      lex.LexErrorMsg("(, ! or variable expected", {lex_token::kWord, lex_token::kLParen, lex_token::kBang});
      return nullptr;
  }
}

}  // namespace

TreePtr LexParseExpr(Lexer& lex) { return ParseExpression(lex); }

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
