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

// Connects and times the records of one site, in the order the views expect.
void ConnectSite(KitRun& run, const Fct& fct, SimModel& model, Site& site);

}  // namespace drom::fitkit::sim_build
