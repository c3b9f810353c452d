#pragma once
// The equation reader's working state, shared by its two halves: the declarations and
// equations (eqn_reader.cpp) and the extra wiring (eqn_wiring.cpp).
#include <string>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/readers/lexer.hpp"

namespace drom::fitkit {

struct EqnReader {
  EqnReader(KitRun& r) : run(r), lex(r) {}

  KitRun& run;
  Lexer lex;
  FctPtr fct;
  int next_id = 1;

  // True when the current token is the word `word` (ignoring case).
  bool AtWord(const char* word) const;

  void EqnReadWiring();
  void EqnReadGates();
  void EqnReadGate();
  void EqnReadUnknownGate();
  void EqnReadAliases();
  std::string EqnReadName();
  std::string EqnReadPhasedName(int& phase);
  int EqnReadClockKind();
  int EqnReadBufferKind();
};

}  // namespace drom::fitkit
