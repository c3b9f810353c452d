#pragma once
// Buses of the simulation views: the design's port names that end in "_" and one or two
// digits (Q_0, Q_1, Q_2) are declared as one vector port (Q) by the VHDL and Verilog views,
// and their members written as elements of it (Q(1), Q[1]). A group is formed only where the
// vector is well formed: at least two members, consecutive distinct numbers, one direction,
// and a prefix that names no other port. Anything else stays scalar ports.
#include <string>
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// Direction of a port of the views' entity or module.
enum class SimPortMode { In, Out, InOut };

struct SimBusGroup {
  std::string prefix;         // the text before the members' last "_"
  List<std::string> members;  // by length, then character by character
  int first = 0;              // the first member's number; the others follow it
  SimPortMode mode = SimPortMode::In;
  bool descending = false;  // the prefix is a bus of the run's bus table
  int last() const { return first + members.count() - 1; }
};

// A port of the design: an input or output without alias pair, named once (a name met as
// input and output is one bidirectional port).
struct SimDesignPort {
  std::string name;
  SimPortMode mode = SimPortMode::In;
};

// The design's ports in order: inputs, then outputs, each without alias pair. An output on
// the fitter's bidirectional-buffer list or among inouts (a model's inout pins) is InOut.
List<SimDesignPort> SimDesignPorts(KitRun& run, const Fct& fct, const List<std::string>* inouts = nullptr);

// The bus groups of the design's ports, in the order their first name was met.
List<SimBusGroup> SimBusGroups(KitRun& run, const Fct& fct, const List<std::string>* inouts = nullptr);

// The group that has name as a member (ignoring case), and the member's number; none when
// name is no member.
const SimBusGroup* SimBusGroupOf(const List<SimBusGroup>& groups, std::string_view name, int& number);

// The member count of the run's bus table record with that base name (ignoring case), 0
// when none.
int BusTableWidth(const KitRun& run, std::string_view name);

}  // namespace drom::fitkit
