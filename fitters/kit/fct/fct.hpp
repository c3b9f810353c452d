#pragma once
// The boolean function system (Fct): named input, output and local variables, one equation
// per output or local, and the extra wiring. Every reader of the kit makes one and every
// algorithm and writer takes one. An Fct owns its variables, equations and wiring; an
// equation (SingleFct) owns its three trees.
#include <memory>
#include <optional>
#include <string>

#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct_tree.hpp"
#include "fitters/kit/fct/var.hpp"
#include "fitters/kit/fct/wiring.hpp"

namespace drom::fitkit {

// One equation: the ON, OFF and don't-care sets of the variable Id (each may be absent).
struct SingleFct {
  int Id = 0;
  TreePtr On, Off, Dc;
  int user = 0;  // scratch word of the algorithms
};
using SingleFctPtr = std::unique_ptr<SingleFct>;

struct Fct {
  std::optional<std::string> name;
  int kind = 0;
  std::optional<std::string> text;
  int nIn = 0, nOut = 0, nLocal = 0;  // kept equal to the lengths of In, Out and Local
  VarList In, Out, Local;
  List<SingleFctPtr> Eqs;
  std::unique_ptr<ExtraWiring> Wiring;
  int flagA = 0, flagB = 0;
};
using FctPtr = std::unique_ptr<Fct>;

}  // namespace drom::fitkit
