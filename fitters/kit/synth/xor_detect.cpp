#include "fitters/kit/synth/xor_detect.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/bdd/bdd.hpp"
#include "fitters/kit/bdd/equiv.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/simplify/minimize_local.hpp"

namespace drom::fitkit {
namespace {

// A literal of a product term: a leaf, or a NOT over a leaf.
struct Literal {
  int id = 0;
  bool positive = true;
};

std::optional<Literal> LiteralOf(const FctTree& node) {
  if (node.selector == kVarLeaf) return Literal{static_cast<int>(node.value), true};
  if (node.selector == kNot && node.sons.count() == 1 && node.sons.at(1)->selector == kVarLeaf)
    return Literal{static_cast<int>(node.sons.at(1)->value), false};
  return std::nullopt;
}

// The product terms of an ON tree: the sons of an OR root, else the root itself; each as its
// factors (the sons of an AND, else the term itself).
std::vector<std::vector<const FctTree*>> ProductTerms(const FctTree& root) {
  std::vector<const FctTree*> terms;
  if (root.selector == kOr) {
    for (const auto& son : root.sons) terms.push_back(son.get());
  } else {
    terms.push_back(&root);
  }
  std::vector<std::vector<const FctTree*>> products;
  for (const FctTree* term : terms) {
    std::vector<const FctTree*> factors;
    if (term->selector == kAnd) {
      for (const auto& son : term->sons) factors.push_back(son.get());
    } else {
      factors.push_back(term);
    }
    products.push_back(std::move(factors));
  }
  return products;
}

// The polarity of id in a product: 1 positive, -1 negative, 0 absent.
int PolarityIn(const std::vector<const FctTree*>& product, int id) {
  for (const FctTree* factor : product) {
    const std::optional<Literal> literal = LiteralOf(*factor);
    if (literal && literal->id == id) return literal->positive ? 1 : -1;
  }
  return 0;
}

// Leaves of id over all ON trees: those not directly under a NOT, and those directly under one.
void CountLeaves(const FctTree* tree, int id, bool under_not, int& positive, int& negative) {
  if (tree == nullptr) return;
  if (tree->selector == kVarLeaf && tree->value == id) ++(under_not ? negative : positive);
  for (const auto& son : tree->sons) CountLeaves(son.get(), id, tree->selector == kNot, positive, negative);
}

struct Group {
  int p = 0, q = 0;  // the signature: the counts of its first member
  std::vector<int> members;
};

// v and w meet in one polarity combination in every product that holds both.
bool Consistent(const std::vector<std::vector<const FctTree*>>& products, int v, int w) {
  int seen = 0;
  for (const auto& product : products) {
    const int pv = PolarityIn(product, v);
    const int pw = PolarityIn(product, w);
    if (pv == 0 || pw == 0) continue;
    const int combination = 2 * (pv > 0 ? 1 : 0) + (pw > 0 ? 1 : 0) + 1;
    if (seen != 0 && seen != combination) return false;
    seen = combination;
  }
  return true;
}

std::vector<Group> GroupInputs(const Fct& r, const std::vector<std::vector<const FctTree*>>& products) {
  std::vector<Group> groups;
  for (const auto& input : r.In) {
    const int v = input->id;
    int p = 0, q = 0;
    for (const auto& sf : r.Eqs) CountLeaves(sf->On.get(), v, false, p, q);
    Group* joined = nullptr;
    for (Group& group : groups) {
      const bool signature = (group.p == p && group.q == q) || (group.p == q && group.q == p);
      if (!signature) continue;
      const bool consistent = std::any_of(group.members.begin(), group.members.end(),
                                          [&](int w) { return Consistent(products, v, w); });
      if (consistent) {
        joined = &group;
        break;
      }
    }
    if (joined != nullptr) {
      joined->members.push_back(v);
    } else {
      groups.push_back({p, q, {v}});
    }
  }
  return groups;
}

// The walk of the graph's group levels: the edges that leave them.
struct Exit {
  const BddNode* target;
  int pol;
};

void WalkGroupLevels(const BddNode* node, int k, std::vector<Exit>& exits, int& sum) {
  for (const auto& [son, pol] : {std::pair{node->son2, node->pol2}, std::pair{node->son1, node->pol1}}) {
    if (son->var >= 1 && son->var <= k) {
      WalkGroupLevels(son, k, exits, sum);
      continue;
    }
    int same_target = 0;
    bool same_polarity = false;
    for (const Exit& exit : exits) {
      if (exit.target != son) continue;
      ++same_target;
      same_polarity = same_polarity || exit.pol == pol;
    }
    if (same_polarity || same_target >= 2) continue;
    exits.push_back({son, pol});
    if (pol == kBddInverted) sum += son->var;
  }
}

// The variable P xor G test of the graph built with the group's members on levels 1 .. k:
// 1 yes, 0 no, -1 when the graph passed its limits.
int GraphShowsXor(KitRun& run, Fct& r, const Group& group) {
  for (const int member : group.members) {
    auto& inputs = r.In.items();
    const auto it =
        std::find_if(inputs.begin(), inputs.end(), [&](const VarPtr& var) { return var->id == member; });
    if (it == inputs.end()) continue;
    VarPtr var = std::move(*it);
    inputs.erase(it);
    inputs.insert(inputs.begin(), std::move(var));
  }
  const BddGraph graph = BddBuildForXor(run, r, 100000);
  if (graph.status < 0) return -1;
  const int k = static_cast<int>(group.members.size());
  const BddNode* root = graph.outputs.at(1)->root;
  std::vector<Exit> exits;
  int sum = 0;
  if (root->var >= 1 && root->var <= k) {
    WalkGroupLevels(root, k, exits, sum);
  } else {
    exits.push_back({root, graph.outputs.at(1)->polarity});
    if (exits.back().pol == kBddInverted) sum += root->var;
  }
  return exits.size() == 2 && exits[0].target == exits[1].target && sum == k + 1 ? 1 : 0;
}

TreePtr AndOf(KitRun& run, const std::vector<const FctTree*>& factors) {
  if (factors.empty()) return FctTreeNewConst(1);
  if (factors.size() == 1) return FctTreeCopy(run, factors.front());
  TreePtr node = FctTreeNew();
  node->selector = kAnd;
  for (const FctTree* factor : factors) node->sons.add(FctTreeCopy(run, factor));
  return node;
}

// A new variable "QRN_<Id>" with the next free Id of the whole system, added to both systems.
int NewQrn(Fct& s, Fct& r, bool input) {
  VarPtr var = VarNew(kVarSimple);
  var->id = FctNextVarId(s);
  var->name = "QRN_" + std::to_string(var->id);
  const int id = var->id;
  (input ? r.In : r.Out).add(VarCopy(*var));
  ++(input ? r.nIn : r.nOut);
  (input ? s.In : s.Out).add(std::move(var));
  ++(input ? s.nIn : s.nOut);
  return id;
}

void AddEquation(Fct& fct, int id, TreePtr on) {
  SingleFctPtr sf = SingleFctNew();
  sf->Id = id;
  sf->On = std::move(on);
  fct.Eqs.add(std::move(sf));
}

// The two operands of an equation found to be P xor G for the group.
struct XorOperands {
  TreePtr p;  // the product of the group's literals
  TreePtr g;  // the function of the other inputs
};

// Splits the product terms of the equation: a term with exactly one group literal gives the
// AND of its other literals to G; the first term that holds a literal of every group member
// gives P, the AND of those literals (with a one-member group P is the member itself, and a
// term with its positive literal gives nothing to G). The graph test also passes a group
// whose own function is no product (a XOR of (b c + d e), say): no term then holds every
// member, and there is no P.
std::optional<XorOperands> SplitTerms(KitRun& run, const FctTree& on, const Group& group) {
  const std::size_t k = group.members.size();
  auto in_group = [&](const FctTree* factor) {
    const std::optional<Literal> literal = LiteralOf(*factor);
    return literal &&
           std::find(group.members.begin(), group.members.end(), literal->id) != group.members.end();
  };
  TreePtr g = FctTreeNew();
  g->selector = kOr;
  TreePtr p;
  for (const auto& product : ProductTerms(on)) {
    std::vector<const FctTree*> group_literals, others;
    for (const FctTree* factor : product) (in_group(factor) ? group_literals : others).push_back(factor);
    if (k == 1 && group_literals.size() == 1 && LiteralOf(*group_literals.front())->positive) continue;
    if (group_literals.size() == 1) g->sons.add(AndOf(run, others));
    if (!p && group_literals.size() == k) p = AndOf(run, group_literals);
  }
  if (k == 1) p = FctTreeNewVar(group.members.front());
  if (!p) return std::nullopt;
  if (g->sons.empty()) g = FctTreeNewConst(0);
  if (g->sons.count() == 1) g = std::move(g->sons.at(1));
  return XorOperands{std::move(p), std::move(g)};
}

// The group's operands when P xor G is proven to compute the equation; the split reads the
// terms' shapes only, so a cover of another shape could give operands of another function.
std::optional<XorOperands> ProvenOperands(KitRun& run, const Fct& r, const FctTree& on, const Group& group) {
  std::optional<XorOperands> operands = SplitTerms(run, on, group);
  if (!operands) return std::nullopt;
  const TreePtr xor_tree =
      FctTreeNewOp(run, kXor, FctTreeCopy(run, operands->p.get()), FctTreeCopy(run, operands->g.get()));
  if (FctTreesEquivalent(run, r, &on, xor_tree.get()) != 1) return std::nullopt;
  return operands;
}

// Rewrites r, whose equation of x is P xor G, and replaces t by its minimised form.
void Rewrite(KitRun& run, Fct& s, Fct& r, FctPtr& t, int x, XorOperands operands, List<AliasPair>& aliases) {
  r.Wiring = WiringNew();
  SingleFct* eq = SingleFctOfVar(r, x);
  const std::string x_name = FctVarName(&s, x);
  const bool local = FctIsLocal(s, x);
  int gate_output = x;
  if (local) {
    FctRemoveSingleFct(r, eq);
    aliases.add({x_name, ""});
  } else {
    gate_output = NewQrn(s, r, true);
    eq->On = FctTreeNewVar(gate_output);
    aliases.add({FctVarName(&s, gate_output), x_name});
  }
  const int p_id = NewQrn(s, r, false);
  AddEquation(r, p_id, std::move(operands.p));
  const int g_id = NewQrn(s, r, false);
  AddEquation(r, g_id, std::move(operands.g));

  UnknownGate gate = UnknownGateNew();
  gate.word = 1;
  gate.nameA = "XOR";
  gate.nameB = "XOR_" + std::to_string(gate_output);
  const struct {
    int input;
    const char* port;
    int id;
  } pins[] = {{1, "I_1", p_id}, {1, "I_2", g_id}, {0, "O", gate_output}};
  for (const auto& pin : pins) {
    UnknownGatePin gate_pin = UnknownGatePinNew();
    gate_pin.isInput = pin.input;
    gate_pin.port = pin.port;
    gate_pin.signal = FctVarName(&s, pin.id);
    gate.Pins.add(std::move(gate_pin));
  }
  auto entry = WiringEntryNew();
  entry->kind = UNKNOWN_GATE;
  entry->object = std::move(gate);
  r.Wiring->Gates.add(std::move(entry));
  t = FctMinimizeLocal(run, r, 1, 50);
}

}  // namespace

int XorTestEquation(KitRun& run, Fct& s, FctPtr& t, int pos, List<AliasPair>& aliases) {
  (void)pos;
  FctPtr r = FctMinimizeLocal(run, *t, 1, 50);
  if (r->In.count() < 2 || r->Out.empty()) return 0;
  const int x = r->Out.at(1)->id;
  const SingleFct* eq = SingleFctOfVar(*r, x);
  if (eq == nullptr || !eq->On) return 0;
  const auto products = ProductTerms(*eq->On);
  const int n = static_cast<int>(products.size());
  std::vector<Group> kept;
  for (Group& group : GroupInputs(*r, products)) {
    const int size = static_cast<int>(group.members.size());
    if (n == group.p + group.q * size || n == group.q + group.p * size) kept.push_back(std::move(group));
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Group& a, const Group& b) { return a.members.size() > b.members.size(); });
  for (const Group& group : kept) {
    const int shown = GraphShowsXor(run, *r, group);
    if (shown < 0) return 0;
    if (shown == 0) continue;
    // A group whose graph shows a XOR but whose operands do not give the equation back is
    // passed over; a later group may still give it.
    std::optional<XorOperands> operands = ProvenOperands(run, *r, *eq->On, group);
    if (!operands) continue;
    Rewrite(run, s, *r, t, x, std::move(*operands), aliases);
    return 1;
  }
  return 0;
}

namespace {

// The single-equation system of an equation of s: its variables as inputs (in order of first
// occurrence), its variable as the output, a copy of the equation.
FctPtr SingleEquationSystem(KitRun& run, const Fct& s, const SingleFct& e) {
  FctPtr t = FctNew(s.name);
  List<int> ids;
  FctTreeCollectVars(e.On.get(), ids);
  for (const int id : ids) {
    if (const Var* var = FctVarById(s, id)) {
      t->In.add(VarCopy(*var));
      ++t->nIn;
    }
  }
  if (const Var* var = FctVarById(s, e.Id)) {
    t->Out.add(VarCopy(*var));
    ++t->nOut;
  }
  t->Eqs.add(SingleFctCopy(run, e));
  return t;
}

bool OnList(const List<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

void MoveVar(VarList& from, int& from_count, VarList& to, int& to_count, int id) {
  auto& vars = from.items();
  const auto it = std::find_if(vars.begin(), vars.end(), [&](const VarPtr& var) { return var->id == id; });
  if (it == vars.end()) return;
  to.add(std::move(*it));
  vars.erase(it);
  --from_count;
  ++to_count;
}

void Recount(Fct& fct) {
  fct.nIn = fct.In.count();
  fct.nOut = fct.Out.count();
  fct.nLocal = fct.Local.count();
}

}  // namespace

void XorDetect(KitRun& run, FctPtr& fct) {
  if (!fct->Wiring) fct->Wiring = WiringNew();
  FctPtr s = FctMinimizeLocal(run, *fct, 1, 50);
  if (!s->Wiring) s->Wiring = WiringNew();
  if (!run.XorCandidates || run.XorCandidates->empty()) {
    run.XorCandidates = List<int>();
    for (const auto& sf : s->Eqs) run.XorCandidates->add(sf->Id);
  }

  List<int> rewritten;
  List<SingleFctPtr> kept_equations;
  List<std::unique_ptr<WiringEntry>> kept_gates;
  List<AliasPair> aliases;
  const int equations = s->Eqs.count();
  for (int pos = 1; pos <= equations; ++pos) {
    const SingleFct& e = *s->Eqs.at(pos);
    if (!OnList(*run.XorCandidates, e.Id) || !e.On) continue;
    FctPtr t = SingleEquationSystem(run, *s, e);
    const int id = e.Id;
    if (XorTestEquation(run, *s, t, pos, aliases) == 0) continue;
    rewritten.add(id);
    const char* kind = FctIsLocal(*s, id) ? "PIN" : "OUTPUT";
    MsgPrint(run,
             std::string("   A XOR is detected for the ") + kind + " \t" + FctVarName(s.get(), id) + "\n");
    for (const auto& sf : t->Eqs) kept_equations.add(SingleFctCopy(run, *sf));
    if (t->Wiring)
      for (auto& entry : t->Wiring->Gates) kept_gates.add(std::move(entry));
  }

  if (!rewritten.empty()) {
    std::erase_if(s->Eqs.items(), [&](const SingleFctPtr& sf) { return OnList(rewritten, sf->Id); });
    for (const int id : rewritten)
      if (FctIsLocal(*s, id)) MoveVar(s->Local, s->nLocal, s->In, s->nIn, id);
    for (auto& sf : kept_equations) s->Eqs.add(std::move(sf));
    for (auto& entry : kept_gates) s->Wiring->Gates.add(std::move(entry));
    for (auto& alias : aliases) s->Wiring->Aliases.add(std::move(alias));
    FctPtr result = FctCopy(run, s.get());
    List<int> unused;
    for (const auto& local : result->Local)
      if (FctNbOccur(*result, local->id) == 0) unused.add(local->id);
    for (const int id : unused) {
      const std::string name = FctVarName(result.get(), id);
      MoveVar(result->Local, result->nLocal, result->Out, result->nOut, id);
      result->Wiring->Aliases.add({name, ""});
    }
    Recount(*result);
    fct = std::move(result);
  }
  run.XorCandidates = std::move(rewritten);
  Recount(*fct);
}

}  // namespace drom::fitkit
