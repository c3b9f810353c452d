#pragma once
// The decision graph of a function system: shared, reduced and ordered, with complemented
// edges. Each node tests one input (its level: the input's 1-based position in the Fct's
// input list) and has two outgoing edges, the first for the input at 1, the second for 0.
// An edge is a node and a polarity ('D' direct, 'I' inverted); the single terminal node is
// TRUE, so (terminal, 'I') is the constant 0. A node and its complement never both exist in
// one table, so within one table every function has exactly one node.
//
// A build takes one Fct and gives one root per output (through the equations of the locals)
// together with the storage that holds the nodes: a BddGraph, which the caller owns and
// releases by dropping it. Equivalence checking, XOR detection and factorisation build such
// graphs; a graph can be turned back into a Fct of Shannon expansions (BddLevels, then
// BddToFct), and two graphs built in separate tables can be compared (BddSameFunction).
//
// A build that passes its node limit gives status -1, one that passes its step limit or
// meets a tree it cannot build gives -2; the caller then skips the item (limits never fail a
// command). Memory exhaustion ends the command through the kit's error path.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

inline constexpr int kBddDirect = 'D';
inline constexpr int kBddInverted = 'I';

// Marks of a node: fresh; counted (reachable from a finished output root); held (reachable
// from a finished local's root, or an input's node); and those of the walks after a build.
inline constexpr int kBddFresh = 0;
inline constexpr int kBddCounted = 1;
inline constexpr int kBddHeld = 11;
inline constexpr int kBddWalked = 3;     // BddLevels gave it a level record
inline constexpr int kBddLevelled = 10;  // BddLevels worked out its level
inline constexpr int kBddConverted = 7;  // BddToFct made it a local

struct BddLevelRec;

struct BddNode {
  int var = 0;  // the level of its input; 0 for the terminal
  int pol1 = kBddDirect;
  BddNode* son1 = nullptr;  // the terminal has no sons
  int pol2 = kBddDirect;
  BddNode* son2 = nullptr;
  int mark = kBddFresh;
  int refs = 0;                 // references met by the counting walk (output roots and parent edges)
  BddLevelRec* user = nullptr;  // the level record once BddLevels has run
  int slot = 0;                 // 0-based position in its unique-table bucket
  std::uint32_t ident = 0;      // the node's identity for the hash, fixed for the node's life
};

struct BddEdge {
  BddNode* node = nullptr;
  int pol = kBddDirect;
};

inline int BddInvert(int pol) { return pol == kBddDirect ? kBddInverted : kBddDirect; }

// One bucket of the unique table; `kept` leading nodes are no longer examined by garbage
// collection.
struct BddBucket {
  List<BddNode*> nodes{10};
  int kept = 0;
};

// The root of one output (or, while the build runs, of one local).
struct BddOutput {
  int polarity = kBddDirect;
  BddNode* root = nullptr;
  std::string name;  // the variable's name, at most 255 characters
};
using BddOutputPtr = std::unique_ptr<BddOutput>;

// What a build hands back: the output records in the Fct's output order, the node blocks,
// the unique table, the terminal and the status (the number of counted nodes, at least 1
// for the terminal; -1 past the node limit; -2 when the build failed).
struct BddGraph {
  List<BddOutputPtr> outputs;
  std::vector<std::unique_ptr<BddNode[]>> node_blocks;
  List<BddBucket> unique;
  BddNode* terminal = nullptr;
  int status = 0;

  BddEdge root(int pos) const { return {outputs.at(pos)->root, outputs.at(pos)->polarity}; }
};

// Step limit 5000000 and block size 500, as equivalence checking builds.
BddGraph BddBuildForEquiv(KitRun& run, const Fct& fct, int node_limit);
// Step limit 5000000 and block size 100, as XOR detection builds.
BddGraph BddBuildForXor(KitRun& run, const Fct& fct, int node_limit);
BddGraph BddBuildWithLimits(KitRun& run, const Fct& fct, int node_limit, long step_limit, int block_size);

// The level record of a node after BddLevels.
struct BddLevelRec {
  int state = 0;
  void* link = nullptr;
  int level = 0;           // 0 without parents, else 1 + the greatest level of a parent
  List<BddNode*> parents;  // one entry per edge that points to the node
  int local = 0;           // BddToFct: the Id of the local the node became (0: none yet)
  int kind = 'N';          // 'O' for an output root
};
// The level records of one walk; a node's `user` points into it, so it must live as long as
// the walk's results are read.
using BddLevelRecs = std::deque<BddLevelRec>;

// Gives every node reachable from an output root (the terminal alone when there is none) a
// level record with its parents, then works out the levels; the terminal's level is the
// graph's depth.
BddLevelRecs BddLevels(const List<BddOutputPtr>& outputs, BddNode* terminal);

// A new Fct of Shannon expansions: the source's name and counts, copies of its inputs and
// outputs, one equation per output; a node with more than one parent becomes a local "SF<n>".
// Runs after BddLevels on the graph built from source.
FctPtr BddToFct(KitRun& run, const List<BddOutputPtr>& outputs, const Fct& source);

// True when the two edges, from graphs built in separate tables over the same input order,
// denote the same function.
bool BddSameFunction(BddEdge a, BddEdge b);

// The given names of the outputs whose graphs differ: the first records of both builds
// (first_name), then the second records when both builds have one (second_name).
List<std::string> BddDiffOutputs(const List<BddOutputPtr>& a, const List<BddOutputPtr>& b,
                                 const std::string& first_name,
                                 const std::optional<std::string>& second_name);

}  // namespace drom::fitkit
