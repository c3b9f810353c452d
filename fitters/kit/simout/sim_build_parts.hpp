#pragma once
// The model build's inner steps, shared by the files of the build: cells, the literal cells
// of a tree, signal groups, and the connection and timing of one site's records.
#include <string>
#include <string_view>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/simout/sim_model.hpp"

namespace drom::fitkit::sim_build {

// A record and what its connection needs to know about it.
struct Record {
  SimMacrocell cell;
  const FctTree* sum = nullptr;  // the sum the record's OR implements (constant: OR inputs gnd)
  bool chained = false;          // its OR takes a chained sum on its last input
  bool node_register = false;    // the node register record of a site with pin and node
  const Gate* gate = nullptr;    // the register of the record
};

// What one site's connection reads beyond its records.
struct Site {
  const McSite* mc = nullptr;
  std::string signal;  // the pin signal, else the node name
  bool has_pin = false;
  const Gate* driver_gate = nullptr;  // the gate whose output enable drives the pin
  const FctTree* equation = nullptr;  // the ON tree the first record implements
  std::vector<Record> records;
};

// Case-insensitive equality of two names.
bool SameName(std::string_view a, std::string_view b);

// The value (0 or 1) of a constant tree (FctTreeIsConst): a constant, or a NOT over one.
int ConstantValue(const FctTree* tree);

// The literal a tree is, under any number of NOTs: the leaf, or the innermost NOT over it
// when the NOTs complement it (complemented says which); none when no leaf is below them.
const FctTree* LiteralLeaf(const FctTree* tree, bool& complemented);

// A new cell numbered from the run's instance counter.
SimCell NewCell(KitRun& run, int kind, int inputs, const FctTree* tree);

// A copy of tree (or a new node) held by the model.
const FctTree* Keep(KitRun& run, SimModel& model, const FctTree* tree);
const FctTree* KeepNew(SimModel& model, TreePtr tree);

// Appends the literal cells of a product term: AND sons, or the term itself; a constant
// gives none.
void AddLiterals(KitRun& run, const FctTree* term, List<SimCell>& literals);

// An AND cell over a product term: its son count for an AND, else one input.
SimCell NewAndCell(KitRun& run, const FctTree* term);

// A group over tree: an AND cell (unless the signal is a global input) and the literal
// cells; nothing for a constant tree.
SimTermGroup NewGroup(KitRun& run, const FctTree* tree, const std::string& signal, bool global_input);

// The product terms of a fit as the device programs them (sim_device_terms.cpp).
class DeviceTerms {
 public:
  DeviceTerms(KitRun& run, const Fct& fct, const std::vector<McSite>& table, SimModel& model)
      : run_(run), fct_(fct), table_(table), model_(model) {}

  // true when the signal has a macrocell of its own (at a pin, as a buried node or as a
  // foldback): the model drives it there.
  bool Placed(const std::string& name) const;

  // A product term as the device programs it: its literals, where a literal of a variable
  // that has no macrocell of its own and stands for a single product is that product's
  // literals, programmed in its place (a product-term control or foldback local the fit
  // moved into its users), and its complement is the complemented literal of a product of
  // one literal; doubly complemented literals are plain ones. The term itself when it is no
  // product of literals or nothing in it changes.
  const FctTree* Term(const FctTree* term);

  // The complement of a literal, of a product of literals (a sum of complemented literals)
  // or of a sum of literals (a product); none for any other tree.
  const FctTree* Complemented(const FctTree* tree);

  // Sum and second input of a signal implemented with the macrocell XOR, as the fit
  // programs them: the equation is (a * b) + ..., a and b literals. Literals of the same
  // kind (both plain or both complemented) are an XNOR: the operand that is a literal (the
  // second when both are) goes complemented to the XOR's second input and the other is the
  // sum. Otherwise the operand that is an OR is the sum and the other the second input
  // (neither an OR: the first is the sum). Any other shape is warned about and the ON tree
  // becomes a plain sum (second none).
  void XorOperands(const std::string& name, const FctTree* on, const FctTree*& sum, const FctTree*& second);

  // The macrocell XOR has no output polarity of its own: an equation held inverted (its
  // site's polarity -1) whose XOR takes a second input gets one operand complemented, the
  // second input when it is a literal, else the sum when its complement is a product or a sum
  // of literals (else a warning).
  void InvertXor(const std::string& name, const FctTree*& sum, const FctTree*& second);

 private:
  bool AppendLiterals(const FctTree* tree, bool inverted, std::vector<TreePtr>& literals, int depth,
                      bool& expanded);

  KitRun& run_;
  const Fct& fct_;
  const std::vector<McSite>& table_;
  SimModel& model_;
};

// Connects and times the records of one site, in the order the views expect.
void ConnectSite(KitRun& run, const Fct& fct, SimModel& model, Site& site);

}  // namespace drom::fitkit::sim_build
