#pragma once
// A signal of the design: an input, an output pin or a buried node, with its register type,
// its pin or node number and its equations. This is the part the equations read; the
// placement passes add the rest.
#include <climits>
#include <memory>
#include <string>

#include "fitters/small/equation.hpp"

namespace drom::small {

class Cluster {
 public:
  Cluster(std::string name, int reg_type, int number, int polarity_mark, int kind);
  ~Cluster();

  bool IsPinSignal() const { return kind == 0; }
  // The node mark: set on nodes, among them every node the design creates.
  bool IsNode() const { return kind == 1; }
  bool IsCombinational() const { return reg_type == 0 || reg_type == 1; }
  // INT_MAX: a pin signal; 0: no number yet; n: the signal is at n.
  bool Matches(int n) const;

  std::string name;
  int reg_type = 0;
  int preassigned = 0;
  int number = 0;
  int polarity_mark = 0;
  int inverted = 0;
  int kind = 0;  // 0 pin signal, 1 node
  int pin_column = -1;
  int feedback_column = -1;
  int expander_column = -1;
  std::unique_ptr<Equation> main;  // "In1" in messages
  std::unique_ptr<Equation> clock;
  std::unique_ptr<Equation> clock_enable;
  std::unique_ptr<Equation> reset;
  std::unique_ptr<Equation> preset;
  std::unique_ptr<Equation> output_enable;
  std::unique_ptr<Equation> x1;
  std::unique_ptr<Equation> x2;
  std::string partner;
};

}  // namespace drom::small
