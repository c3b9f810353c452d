#pragma once
// The state of one decision-graph build: the node pool and its free list, the unique table,
// the computed table and its memo pool, the records of the outputs and locals, the step and
// node counts. The build wrappers of bdd.hpp make one, run Build and keep only the graph;
// tests use FindOrAdd and Apply directly.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "fitters/kit/bdd/bdd.hpp"

namespace drom::fitkit {

// One entry of the computed table: an apply step and its result.
struct BddMemo {
  int op = 0;
  BddNode* first = nullptr;
  int first_pol = kBddDirect;
  BddNode* second = nullptr;
  int second_pol = kBddDirect;
  BddNode* result = nullptr;
  int result_pol = kBddDirect;
};

class BddContext {
 public:
  // Sizes the tables from fct (which must outlive the context) and makes the terminal and
  // one node per input.
  BddContext(KitRun& run, const Fct& fct, int node_limit, long step_limit, int block_size);
  // The same, with the tables sized for `leaves` leaves instead of fct's own: for a graph
  // built from a cover, whose system need not hold the tree (a copy of a wide sum).
  BddContext(KitRun& run, const Fct& fct, int leaves, int node_limit, long step_limit, int block_size);
  BddContext(const BddContext&) = delete;
  BddContext& operator=(const BddContext&) = delete;
  ~BddContext();

  // Builds the locals, then the outputs, and hands the graph over (call once).
  BddGraph Build();

  // The node of (level, first edge, second edge), made when the table has none; an edge to
  // it. Two equal edges give that edge and no node.
  BddEdge FindOrAdd(int level, BddEdge first, BddEdge second);
  // The AND ('*') or OR ('+') of two edges; false once the step limit is passed.
  bool Apply(int op, BddEdge a, BddEdge b, BddEdge& result);

  BddNode* terminal() const { return graph_.terminal; }
  // The node of the input at that position of the input list (1-based).
  BddNode* input_node(int level) const { return input_nodes_.at(static_cast<std::size_t>(level - 1)); }
  int node_count() const { return node_count_; }
  long steps() const { return steps_; }
  // Nodes in the unique table (the terminal included).
  int table_size() const;

 private:
  struct Record {
    BddOutput* out = nullptr;
    bool local = false;
    bool building = false;
  };

  BddNode* NewNode();
  std::size_t Bucket(const BddNode* s1, const BddNode* s2, std::size_t size) const;
  void Grow();
  bool FromTree(const FctTree* tree, BddEdge& result);
  bool FromVar(int id, BddEdge& result);
  bool BuildRecord(int id, Record& record);
  void Hold(BddNode* node);
  void Count(BddNode* node);
  void ClearComputed();
  void ClearComputedWhenFull();
  void Collect();

  KitRun& run_;
  const Fct& fct_;
  BddGraph graph_;
  int node_limit_;
  long step_limit_;
  int block_size_;
  long steps_ = 0;
  int node_count_ = 1;
  int unique_nodes_ = 0;  // nodes in the unique table
  std::uint32_t next_ident_ = 0;

  BddNode* next_node_ = nullptr;
  BddNode* node_block_end_ = nullptr;
  List<BddNode*> free_nodes_;

  List<List<BddMemo*>> computed_;
  std::vector<std::unique_ptr<BddMemo[]>> memo_blocks_;
  BddMemo* next_memo_ = nullptr;
  BddMemo* memo_block_end_ = nullptr;

  std::vector<BddNode*> input_nodes_;
  std::unordered_map<int, BddNode*> input_by_id_;
  std::vector<BddOutputPtr> local_records_;
  std::unordered_map<int, Record> records_;
};

}  // namespace drom::fitkit
