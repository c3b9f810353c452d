#pragma once
// The boolean expression parser of the lexer: a recursive-descent parser that builds
// expression trees from the lexer's tokens, for the equation reader.
//
//   expression = term { "+" term }                       OR node ('+') of two or more terms
//   term       = xorterm { ("." | "*") xorterm }         AND node ('*')
//   xorterm    = factor [ ("^" | "=") xorterm ]          two-son '^' or '=', right-associative
//   factor     = "!" factor | "(" expression ")" | variable
//   variable   = word [ "[" index ( { "," index } | ":" index ) "]" ]
//
// A variable becomes a parsed-variable leaf ('U') holding a Var named by the word with Id -1;
// its index texts are kept as they were read (the reader converts them). Once the lexer's
// error flag is set the parser keeps consuming tokens but builds nothing and gives null.
// Nesting (parentheses, NOTs, XOR chains) is bounded by kMaxExprDepth levels: a deeper
// expression is refused with "Expression nested too deeply (more than 1000 levels)" and the
// statement skipped to its ';'.
#include "fitters/kit/fct/fct_tree.hpp"
#include "fitters/kit/fct/var.hpp"
#include "fitters/kit/readers/lexer.hpp"

namespace drom::fitkit {

inline constexpr int kMaxExprDepth = 1000;

// Parses an expression starting at the current token; the tree, or null.
TreePtr LexParseExpr(Lexer& lex);

// Parses a variable reference starting at the current token; a new Var, or null.
VarPtr LexParseVar(Lexer& lex);

}  // namespace drom::fitkit
