/*
 * Builds the shared decision graph of a function system by walking each equation's tree and
 * combining the edges of its sons. Build makes the locals first, then the outputs; BuildRecord
 * turns one equation into an edge through FromTree, which comes back through FromVar when the tree
 * names another local or output. Apply joins two edges recursively, remembers results in the
 * computed table and takes its nodes from FindOrAdd, which looks in the unique table first. Hold
 * and Count mark what Collect must keep, so a root has to be marked before the next collection.
 */
#include <algorithm>
#include <string>

#include "fitters/kit/bdd/bdd_context.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"

namespace drom::fitkit {

namespace {

// The computed table is cleared before a local or output is built once it holds more memo
// blocks than this; garbage is collected after an output added more counted nodes than this.
constexpr std::size_t kMemoBlocksBeforeClear = 30;
constexpr int kNodesBeforeCollect = 30;
// A computed-table list keeps at most this many entries; the last one is overwritten.
constexpr int kMemoListLength = 5;
// Identities step like the addresses of nine-word records, so the hash spreads them alike.
constexpr std::uint32_t kIdentStep = 36;
// The unique table is sized from the function, but a graph can outgrow any such size by far
// (an order that makes it exponential): once it holds this many nodes per bucket on average
// it is rebuilt with twice the buckets, so a lookup stays short and the step limit bounds the
// build's time, not only its steps.
constexpr int kNodesPerBucket = 4;

// The cofactor of an edge for its node's input at 1 (first) or 0 (second).
BddEdge Cofactor(BddEdge edge, bool first) {
  // An inverted edge passes its inversion on to the son. For an inverted edge to an input's node,
  // the first son (terminal, 'D') comes back as (terminal, 'I'), the constant 0. The edge must not
  // lead to the terminal, which has no sons.
  const int pol = first ? edge.node->pol1 : edge.node->pol2;
  return {first ? edge.node->son1 : edge.node->son2, edge.pol == kBddInverted ? BddInvert(pol) : pol};
}

}  // namespace

BddContext::BddContext(KitRun& run, const Fct& fct, int node_limit, long step_limit, int block_size)
    : BddContext(run, fct, FctNbLeaves(fct), node_limit, step_limit, block_size) {}

// Takes the leaf count separately from the Fct, so a caller that builds from something other than
// the Fct's own trees can still size the tables for its real work.
BddContext::BddContext(KitRun& run, const Fct& fct, int leaves, int node_limit, long step_limit, int block_size)
    : run_(run),
      fct_(fct),
      node_limit_(node_limit),
      step_limit_(step_limit),
      block_size_(std::max(block_size, 1)),
      free_nodes_(std::max(block_size, 1)) {
  // With 100 leaves and 2 locals this gives 25 + 20 + 1 = 46 buckets, and 16 + 40 + 1 = 57
  // computed-table lists. The + 1 keeps both sizes above zero for an empty system, as Bucket
  // divides by them.
  const int buckets = leaves / 4 + fct.nLocal * 10 + 1;
  const int lists = leaves / 6 + fct.nLocal * 20 + 1;
  graph_.unique = List<BddBucket>(buckets);
  for (int k = 0; k < buckets; ++k) graph_.unique.add(BddBucket{});
  computed_ = List<List<BddMemo*>>(lists);
  for (int k = 0; k < lists; ++k) computed_.add(List<BddMemo*>(kMemoListLength));

  BddNode* terminal = NewNode();
  // Marked as counted from the start, so Hold and Count stop here and never follow its null sons.
  terminal->mark = kBddCounted;
  graph_.terminal = terminal;
  graph_.unique.at(1).nodes.add(terminal);
  unique_nodes_ = 1;

  int level = 0;
  for (const auto& var : fct.In) {
    BddNode* node = NewNode();
    node->var = ++level;
    // An input is the node with TRUE at 1 and FALSE at 0. All inputs have the terminal as both
    // sons and so share one bucket, the one FindOrAdd searches for a literal; asking for FALSE at
    // 1 and TRUE at 0 then gives the same node with an inverted edge.
    node->son1 = terminal;
    node->pol1 = kBddDirect;
    node->son2 = terminal;
    node->pol2 = kBddInverted;
    // Held even if no equation reads the input, because input_by_id_ keeps pointing to the node
    // through every collection.
    node->mark = kBddHeld;
    List<BddNode*>& bucket =
        graph_.unique.at(static_cast<int>(Bucket(terminal, terminal, buckets)) + 1).nodes;
    node->slot = bucket.count();
    bucket.add(node);
    ++unique_nodes_;
    input_nodes_.push_back(node);
    input_by_id_.emplace(var->id, node);
  }
}

BddContext::~BddContext() = default;

int BddContext::table_size() const {
  int size = 0;
  for (const BddBucket& bucket : graph_.unique) size += bucket.nodes.count();
  return size;
}

BddNode* BddContext::NewNode() {
  if (!free_nodes_.empty()) {
    BddNode* node = free_nodes_.at(free_nodes_.count());
    free_nodes_.items().pop_back();
    // A reused node keeps its identity while its other fields start afresh. Identities thus stay
    // distinct among the nodes in use, and the hash depends on the order of creation, not on
    // memory addresses.
    const std::uint32_t ident = node->ident;
    *node = BddNode{};
    node->ident = ident;
    return node;
  }
  if (next_node_ == node_block_end_) {
    graph_.node_blocks.push_back(std::make_unique<BddNode[]>(static_cast<std::size_t>(block_size_)));
    next_node_ = graph_.node_blocks.back().get();
    node_block_end_ = next_node_ + block_size_;
  }
  BddNode* node = next_node_++;
  next_ident_ += kIdentStep;
  node->ident = next_ident_;
  return node;
}

std::size_t BddContext::Bucket(const BddNode* s1, const BddNode* s2, std::size_t size) const {
  // Identities 36 and 144 give 9 ^ 18 = 27, so bucket 27 of 46; callers add 1 because the lists
  // count from 1. The two shifts differ, so swapping the sons usually changes the bucket.
  return ((s1->ident / 4) ^ (s2->ident / 8)) % size;
}

BddEdge BddContext::FindOrAdd(int level, BddEdge first, BddEdge second) {
  // A test with equal outcomes is redundant, so no node is made. Together with the search below
  // this keeps the graph reduced.
  if (first.node == second.node && first.pol == second.pol) return first;
  const std::size_t size = static_cast<std::size_t>(graph_.unique.count());
  List<BddNode*>& bucket =
      graph_.unique.at(static_cast<int>(Bucket(first.node, second.node, size)) + 1).nodes;
  for (BddNode* node : bucket) {
    if (node->var != level || node->son1 != first.node || node->son2 != second.node) continue;
    if (node->pol1 == first.pol && node->pol2 == second.pol) return {node, kBddDirect};
    // Both polarities differ, so the stored node is the exact complement of the one asked for and
    // an inverted edge to it serves. If just one differs, the function is another one and the
    // search goes on.
    if (node->pol1 != first.pol && node->pol2 != second.pol) return {node, kBddInverted};
  }
  BddNode* node = NewNode();
  node->var = level;
  node->pol1 = first.pol;
  node->son1 = first.node;
  node->pol2 = second.pol;
  node->son2 = second.node;
  node->slot = bucket.count();
  bucket.add(node);
  // With 46 buckets the 185th node triggers the growth. It comes last because Grow replaces the
  // table and the bucket reference above does not outlive it; node pointers stay valid, since only
  // the buckets are rebuilt.
  if (++unique_nodes_ > kNodesPerBucket * static_cast<int>(size)) Grow();
  return {node, kBddDirect};
}

// Rehashes every node into twice the buckets. The nodes garbage collection must not examine
// (a bucket's leading `kept` ones) stay ahead of the others in their new buckets.
void BddContext::Grow() {
  const int size = graph_.unique.count() * 2 + 1;
  List<BddBucket> grown(size);
  for (int k = 0; k < size; ++k) grown.add(BddBucket{});
  // The first pass moves the kept nodes and then sets each new bucket's kept count; the second
  // appends the rest behind them.
  for (const bool kept : {true, false}) {
    for (const BddBucket& bucket : graph_.unique) {
      const int first = kept ? 0 : bucket.kept;
      const int last = kept ? bucket.kept : bucket.nodes.count();
      for (int pos = first; pos < last; ++pos) {
        BddNode* node = bucket.nodes.items()[static_cast<std::size_t>(pos)];
        // The terminal has no sons; it is never looked up, so any bucket holds it.
        const BddNode* s1 = node == graph_.terminal ? node : node->son1;
        const BddNode* s2 = node == graph_.terminal ? node : node->son2;
        BddBucket& target = grown.at(static_cast<int>(Bucket(s1, s2, static_cast<std::size_t>(size))) + 1);
        node->slot = target.nodes.count();
        target.nodes.add(node);
      }
    }
    if (kept) {
      for (BddBucket& target : grown) target.kept = target.nodes.count();
    }
  }
  graph_.unique = std::move(grown);
}

// Combines two edges with kAnd or kOr. False means only that the step limit is passed, and result
// is then not to be used. The operands are taken by value, so result may be the same variable as
// one of them.
bool BddContext::Apply(int op, BddEdge a, BddEdge b, BddEdge& result) {
  if (++steps_ > step_limit_) return false;
  BddNode* terminal = graph_.terminal;
  if (a.node == b.node) {
    if (a.pol == b.pol) {
      result = a;
    } else {
      // The operands are complements here: x AND !x is 0, x OR !x is 1.
      result = {terminal, op == kAnd ? kBddInverted : kBddDirect};
    }
    return true;
  }
  // A constant operand decides the result or leaves the other operand.
  for (int k = 0; k < 2; ++k) {
    const BddEdge c = k == 0 ? a : b;
    const BddEdge other = k == 0 ? b : a;
    if (c.node != terminal) continue;
    // FALSE absorbs under AND and TRUE under OR; in the other two cases the constant is neutral
    // and the other operand is the result.
    const bool absorbs = (op == kAnd) == (c.pol == kBddInverted);
    result = absorbs ? c : other;
    return true;
  }
  const int la = a.node->var;
  const int lb = b.node->var;
  // Only the operand with the smaller level is split, both when the levels are equal. With levels
  // 2 and 5 the result tests level 2 and the level 5 operand goes unchanged into both halves.
  const bool expand_a = la <= lb;
  const bool expand_b = lb <= la;
  // Putting the smaller level first lets a AND b and b AND a share one memo. Operands of equal
  // level keep the caller's order.
  const BddEdge first = expand_a ? a : b;
  const BddEdge second = expand_a ? b : a;
  const int level = std::min(la, lb);

  List<BddMemo*>& memos = computed_.at(
      static_cast<int>(Bucket(first.node, second.node, static_cast<std::size_t>(computed_.count()))) + 1);
  for (const BddMemo* memo : memos) {
    if (memo->op == op && memo->first == first.node && memo->first_pol == first.pol &&
        memo->second == second.node && memo->second_pol == second.pol) {
      result = {memo->result, memo->result_pol};
      return true;
    }
  }
  BddEdge high, low;
  if (!Apply(op, expand_a ? Cofactor(a, true) : a, expand_b ? Cofactor(b, true) : b, high)) return false;
  if (!Apply(op, expand_a ? Cofactor(a, false) : a, expand_b ? Cofactor(b, false) : b, low)) return false;
  result = FindOrAdd(level, high, low);

  BddMemo* memo = nullptr;
  // The length is read after the recursive calls, as they may have added to this same list. A full
  // list has its fifth memo overwritten in place, which costs at most a repeated computation.
  if (memos.count() >= kMemoListLength) {
    memo = memos.at(kMemoListLength);
  } else {
    if (next_memo_ == memo_block_end_) {
      memo_blocks_.push_back(std::make_unique<BddMemo[]>(static_cast<std::size_t>(block_size_)));
      next_memo_ = memo_blocks_.back().get();
      memo_block_end_ = next_memo_ + block_size_;
    }
    memo = next_memo_++;
    memos.add(memo);
  }
  *memo = BddMemo{op, first.node, first.pol, second.node, second.pol, result.node, result.pol};
  return true;
}

// The lists point into the memo blocks, so both are emptied together. Equal null pointers make the
// next memo start a new block.
void BddContext::ClearComputed() {
  for (List<BddMemo*>& memos : computed_) memos.items().clear();
  memo_blocks_.clear();
  next_memo_ = memo_block_end_ = nullptr;
}

void BddContext::ClearComputedWhenFull() {
  if (memo_blocks_.size() > kMemoBlocksBeforeClear) ClearComputed();
}

bool BddContext::FromTree(const FctTree* tree, BddEdge& result) {
  switch (tree->selector) {
    case kNot:
      if (tree->sons.count() != 1) break;
      // Negation only flips the edge's polarity and makes no node.
      if (!FromTree(tree->sons.at(1).get(), result)) return false;
      result.pol = BddInvert(result.pol);
      return true;
    case kAnd:
    case kOr: {
      if (tree->sons.empty()) break;
      // Sons by decreasing level: a new result goes before every result of a level not above
      // its own, so the fold meets the deepest operands first.
      std::vector<BddEdge> sons;
      for (const auto& son : tree->sons) {
        BddEdge edge;
        if (!FromTree(son.get(), edge)) return false;
        const auto at = std::find_if(sons.begin(), sons.end(),
                                     [&](const BddEdge& e) { return e.node->var <= edge.node->var; });
        sons.insert(at, edge);
      }
      result = sons.front();
      // Sons of levels 3, 7 and 5 are folded as 7, 5, 3. Constants have level 0 and so come last.
      for (std::size_t k = 1; k < sons.size(); ++k) {
        if (!Apply(tree->selector, sons[k], result, result)) return false;
      }
      return true;
    }
    case kConst:
      result = {graph_.terminal, tree->value != 0 ? kBddDirect : kBddInverted};
      return true;
    case kVarLeaf:
      return FromVar(static_cast<int>(tree->value), result);
    default:
      break;
  }
  MsgPrint(run_, "Bad Operator (operators are +,*,!).\n");
  return false;
}

// An input's node, or the root of a local's or output's equation, built on first use.
bool BddContext::FromVar(int id, BddEdge& result) {
  if (const auto input = input_by_id_.find(id); input != input_by_id_.end()) {
    result = {input->second, kBddDirect};
    return true;
  }
  const auto found = records_.find(id);
  if (found == records_.end()) return false;  // neither input, output nor local
  Record& record = found->second;
  // A null root means not built yet; a constant function has the terminal as its root and is not
  // built twice.
  if (record.out->root == nullptr) {
    // An equation that reaches itself has no graph.
    if (record.building) return false;
    if (!BuildRecord(id, record)) return false;
    if (record.local) {
      Hold(record.out->root);
    } else {
      Count(record.out->root);
    }
  }
  result = {record.out->root, record.out->polarity};
  return true;
}

bool BddContext::BuildRecord(int id, Record& record) {
  const SingleFct* sf = SingleFctOfVar(fct_, id);
  if (sf == nullptr || !sf->On) {
    MsgPrint(run_, "ERROR : Can't find an output variable Id = " + std::to_string(id) + "\n");
    return false;
  }
  ClearComputedWhenFull();
  // Set while the tree is walked, so that FromVar recognises an equation that leads back to
  // itself.
  record.building = true;
  BddEdge edge;
  const bool built = FromTree(sf->On.get(), edge);
  record.building = false;
  if (!built) return false;
  record.out->root = edge.node;
  record.out->polarity = edge.pol;
  for (const VarList* list : {&fct_.Local, &fct_.Out}) {
    for (const auto& var : *list) {
      if (var->id == id) record.out->name = var->name.substr(0, 255);
    }
  }
  return true;
}

void BddContext::Hold(BddNode* node) {
  // A held or counted node already has everything below it marked, so the walk can stop there.
  if (node == graph_.terminal || node->mark == kBddCounted || node->mark == kBddHeld) return;
  node->mark = kBddHeld;
  Hold(node->son1);
  Hold(node->son2);
}

void BddContext::Count(BddNode* node) {
  // Every edge that arrives adds a reference, but only the first visit counts the node and goes on
  // to its sons. A held node is marked again as counted, because locals enter the node count only
  // where an output uses them.
  ++node->refs;
  if (node->mark == kBddCounted) return;
  node->mark = kBddCounted;
  ++node_count_;
  Count(node->son1);
  Count(node->son2);
}

void BddContext::Collect() {
  // Memos may name nodes about to be freed and reused, so none may survive a collection.
  ClearComputed();
  for (BddBucket& bucket : graph_.unique) {
    std::vector<BddNode*>& nodes = bucket.nodes.items();
    std::size_t pos = static_cast<std::size_t>(bucket.kept);
    while (pos < nodes.size()) {
      BddNode* node = nodes[pos];
      if (node->mark == kBddCounted || node->mark == kBddHeld) {
        ++pos;
        continue;
      }
      free_nodes_.add(node);
      --unique_nodes_;
      // The last node fills the gap and pos stays where it is, so the moved node is examined next.
      nodes[pos] = nodes.back();
      nodes[pos]->slot = static_cast<int>(pos);
      nodes.pop_back();
    }
    bucket.kept = bucket.nodes.count();
  }
}

BddGraph BddContext::Build() {
  // All records exist before the first equation is built, so an equation may name a local or
  // output that comes later in the lists.
  for (const auto& var : fct_.Local) {
    local_records_.push_back(std::make_unique<BddOutput>());
    records_[var->id] = Record{local_records_.back().get(), true, false};
  }
  for (const auto& var : fct_.Out) {
    graph_.outputs.add(std::make_unique<BddOutput>());
    records_[var->id] = Record{graph_.outputs.at(graph_.outputs.count()).get(), false, false};
  }
  graph_.status = 0;
  for (const auto& var : fct_.Local) {
    Record& record = records_[var->id];
    if (record.out->root != nullptr) continue;
    if (!BuildRecord(var->id, record)) {
      graph_.status = -2;
      break;
    }
    Hold(record.out->root);
  }
  if (graph_.status == 0) {
    // Everything made for the locals is exempt from collection from here on, including nodes that
    // no root reaches.
    for (BddBucket& bucket : graph_.unique) bucket.kept = bucket.nodes.count();
    for (const auto& var : fct_.Out) {
      Record& record = records_[var->id];
      if (record.out->root != nullptr) continue;
      const int before = node_count_;
      if (!BuildRecord(var->id, record)) {
        graph_.status = -2;
        break;
      }
      // Counting comes before Collect, which would otherwise free the new root's nodes. The node
      // limit is checked only after a whole output, so during one output the step limit alone
      // bounds the work.
      Count(record.out->root);
      if (node_count_ - before > kNodesBeforeCollect) Collect();
      if (node_count_ > node_limit_) {
        graph_.status = -1;
        break;
      }
    }
  }
  // Also runs after a failure. Outputs not reached by then still have a null root, so the status
  // must be read before the roots.
  Collect();
  local_records_.clear();
  records_.clear();
  if (graph_.status == 0) graph_.status = node_count_;
  return std::move(graph_);
}

// The nodes outlive the context because the returned graph owns their blocks; the memos go with
// the context.
BddGraph BddBuildWithLimits(KitRun& run, const Fct& fct, int node_limit, long step_limit, int block_size) {
  BddContext context(run, fct, node_limit, step_limit, block_size);
  return context.Build();
}

BddGraph BddBuildForEquiv(KitRun& run, const Fct& fct, int node_limit) {
  return BddBuildWithLimits(run, fct, node_limit, 5000000, 500);
}

// The block size also sets when the computed table is cleared: past 30 blocks, so beyond 3000
// memos here against 15000 for equivalence checking.
BddGraph BddBuildForXor(KitRun& run, const Fct& fct, int node_limit) {
  return BddBuildWithLimits(run, fct, node_limit, 5000000, 100);
}

}  // namespace drom::fitkit
