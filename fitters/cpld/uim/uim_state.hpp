#pragma once
// The UIM line table of a pass: for each block its 40 lines, each selecting one source, and
// the six global output-enable lines; and the routing of the pass (per block: source names,
// candidate lines per source, signals that failed).
#include <memory>
#include <string>
#include <vector>

#include "fitters/kit/core/list.hpp"

namespace drom::cpld {

// One UIM line of one block (or one global OE line). "--" marks a free line.
struct UimEntry {
  int block = 0;     // block index from 0 during the passes; 1-based after them
  int position = 0;  // 1-based position in the block's source list of the source matched to it
  int line = 0;      // 0..39 (0..5 for a global OE line)
  std::string signal = "--";
  int pin_source = 0;  // set by the report: the source name ends in "p"
  std::string source = "--";
};
using UimEntryPtr = std::unique_ptr<UimEntry>;

using SourceList = fitkit::List<std::string>;
using CandidateList = fitkit::List<UimEntry*>;  // shares the table's entries

// The routing state of a pass, one element per block (index block - 1).
struct Routing {
  std::vector<SourceList> sources;
  std::vector<fitkit::List<CandidateList>> candidates;
  std::vector<fitkit::List<int>> failures;  // variable Ids
};

struct UimState {
  // One list per block (pruned at the end of a pass to the blocks that route something).
  std::vector<std::vector<UimEntryPtr>> lines;
  std::vector<UimEntryPtr> oe_lines;  // the six global OE lines
  bool failure_reporting = false;
  // Line relocations of the routing recovery: counted for the whole run, never reset.
  int relocation_attempts = 0;
};

}  // namespace drom::cpld
