// Drawing a random design from a seed (random_design.hpp).
#include "bench/random/random_design.hpp"

#include <algorithm>
#include <random>
#include <set>

namespace drom::bench_random {

Expr Leaf(const std::string& name, Via via) {
  Expr e;
  e.name = name;
  e.via = via;
  return e;
}

Expr Apply(Expr::Op op, std::vector<Expr> kids) {
  Expr e;
  e.op = op;
  e.kids = std::move(kids);
  return e;
}

namespace {

using Rng = std::mt19937;

bool Chance(Rng& r, int percent) { return static_cast<int>(r() % 100) < percent; }
int Between(Rng& r, int low, int high) {
  return low + static_cast<int>(r() % static_cast<unsigned>(high - low + 1));
}

// A literal of one of `names`, complemented at times.
Expr Literal(Rng& r, const std::vector<Expr>& leaves) {
  Expr e = leaves[r() % leaves.size()];
  return Chance(r, 35) ? Apply(Expr::Op::Not, {e}) : e;
}

// A product of one or two literals of different inputs (a control term, never constant).
Expr Control(Rng& r, const std::vector<Expr>& inputs, int most = 2) {
  const int n = inputs.size() < 2 ? 1 : Between(r, 1, most);
  const Expr first = Literal(r, inputs);
  if (n == 1) return first;
  Expr second = Literal(r, inputs);
  const auto name = [](const Expr& e) { return e.op == Expr::Op::Not ? e.kids[0].name : e.name; };
  while (name(second) == name(first)) second = Literal(r, inputs);
  return Apply(Expr::Op::And, {first, second});
}

// A random expression over `leaves` with at most `depth` levels of operators.
Expr Random(Rng& r, const std::vector<Expr>& leaves, int depth, bool xors) {
  if (depth == 0 || Chance(r, 25)) return Literal(r, leaves);
  const int pick = static_cast<int>(r() % 10);
  const Expr::Op op = pick < 4 ? Expr::Op::And : pick < 8 || !xors ? Expr::Op::Or : Expr::Op::Xor;
  Expr e = Apply(op, {Random(r, leaves, depth - 1, xors), Random(r, leaves, depth - 1, xors)});
  return Chance(r, 15) ? Apply(Expr::Op::Not, {e}) : e;
}

}  // namespace

namespace {

// The inputs `e` reads; whether it reads a combinational output, a latch or a pin.
void InputsOf(const Expr& e, const RandomDesign& d, std::set<std::string>& inputs, bool& reads_unregistered) {
  if (e.op == Expr::Op::Leaf) {
    const Output* o = FindOutput(d, e.name);
    if (o == nullptr)
      inputs.insert(e.name);
    else if (o->kind == Kind::Comb || o->kind == Kind::Latch || (o->oe && e.via != Via::Plain))
      reads_unregistered = true;
    return;
  }
  for (const Expr& k : e.kids) InputsOf(k, d, inputs, reads_unregistered);
}

bool Meets(const std::set<std::string>& a, const std::set<std::string>& b) {
  for (const std::string& x : a)
    if (b.count(x) != 0) return true;
  return false;
}

bool IsFlipFlop(const Output& o) { return o.kind == Kind::D || o.kind == Kind::T; }

// The inputs of a register's clock product (none for a register on the clock pin).
std::set<std::string> ClockInputs(const Output& o) {
  std::set<std::string> inputs;
  bool ignored = false;
  if (IsFlipFlop(o) && o.clock == ClockForm::Product)
    InputsOf(o.clock_product, RandomDesign{}, inputs, ignored);
  return inputs;
}

// The inputs of a register's reset and set.
std::set<std::string> ControlInputs(const Output& o) {
  std::set<std::string> inputs;
  bool ignored = false;
  if (o.ar) InputsOf(*o.ar, RandomDesign{}, inputs, ignored);
  if (o.ap) InputsOf(*o.ap, RandomDesign{}, inputs, ignored);
  return inputs;
}

// Whether `e` reads the output of that name (by name or through .io).
bool ReadsOutput(const Expr& e, const std::string& name) {
  if (e.op == Expr::Op::Leaf) return e.name == name;
  for (const Expr& k : e.kids)
    if (ReadsOutput(k, name)) return true;
  return false;
}

}  // namespace

bool Valid(const RandomDesign& d) {
  for (std::size_t k = 0; k < d.outputs.size(); ++k) {
    const Output& o = d.outputs[k];
    std::set<std::string> eq, clock, controls;
    bool unregistered = false, ignored = false;
    InputsOf(o.eq, d, eq, unregistered);
    // Combinational outputs read combinational outputs before them, latches only registers.
    for (std::size_t j = 0; j < d.outputs.size(); ++j) {
      const Output& other = d.outputs[j];
      std::set<std::string> names;
      bool dummy = false;
      InputsOf(o.eq, RandomDesign{}, names, dummy);
      if (names.count(other.name) == 0) continue;
      if (o.kind == Kind::Comb && other.kind == Kind::Comb && j >= k) return false;
      if (o.kind == Kind::Latch && other.kind != Kind::D && other.kind != Kind::T) return false;
    }
    if (o.kind == Kind::Latch) {
      InputsOf(*o.le, d, clock, ignored);
      if (Meets(eq, clock) || unregistered) return false;
    }
    if ((o.kind == Kind::D || o.kind == Kind::T) && o.clock == ClockForm::Product) {
      InputsOf(o.clock_product, d, clock, ignored);
      if (o.ar) InputsOf(*o.ar, d, controls, ignored);
      if (o.ap) InputsOf(*o.ap, d, controls, ignored);
      if (Meets(eq, clock) || Meets(controls, clock) || unregistered) return false;
      // Nor a register whose reset or set reads the clock's inputs: that register would
      // change at the instant this one samples it.
      for (const Output& other : d.outputs)
        if (IsFlipFlop(other) && ReadsOutput(o.eq, other.name) && Meets(ControlInputs(other), clock))
          return false;
    }
  }
  return true;
}

const Output* FindOutput(const RandomDesign& d, const std::string& name) {
  for (const Output& o : d.outputs)
    if (o.name == name) return &o;
  return nullptr;
}

RandomDesign DrawDesign(std::uint32_t seed, Target target, int slots) {
  Rng r(seed);
  RandomDesign d;
  d.seed = seed;
  d.name = "rd" + std::to_string(seed);
  const bool gal = target == Target::Gal22v10;
  const int inputs = Between(r, 2, 8), outputs = Between(r, 1, 6);
  std::vector<int> free_slots(static_cast<std::size_t>(slots));
  for (int k = 0; k < slots; ++k) free_slots[static_cast<std::size_t>(k)] = k;
  std::shuffle(free_slots.begin(), free_slots.end(), r);
  // A GAL22V10's pins are all numbered: inputs from slot 0, outputs from slot 11.
  int next_input = 0, next_output = 11;
  const auto slot = [&](bool output) {
    if (gal) return output ? next_output++ : next_input++;
    if (free_slots.empty() || !Chance(r, 50)) return -1;
    const int s = free_slots.back();
    free_slots.pop_back();
    return s;
  };
  std::vector<Expr> input_leaves;
  for (int k = 0; k < inputs; ++k) {
    d.inputs.push_back({std::string(1, static_cast<char>('a' + k)), slot(false)});
    input_leaves.push_back(Leaf(d.inputs.back().name));
  }

  // Kinds and pins first: the equations read outputs by what they are.
  for (int k = 0; k < outputs; ++k) {
    Output o;
    o.name = "y" + std::to_string(k);
    o.slot = slot(true);
    o.low_pin = Chance(r, 30);
    o.low_lhs = Chance(r, 30);
    const int pick = static_cast<int>(r() % 100);
    o.kind = gal         ? (pick < 50 ? Kind::Comb : Kind::D)
             : pick < 40 ? Kind::Comb
             : pick < 70 ? Kind::D
             : pick < 85 ? Kind::T
                         : Kind::Latch;
    if (Chance(r, 25)) o.oe = Control(r, input_leaves);
    d.outputs.push_back(std::move(o));
  }
  // One reset and one preset for every register of a GAL22V10.
  const std::optional<Expr> gal_ar =
      Chance(r, 40) ? std::optional<Expr>(Control(r, input_leaves)) : std::nullopt;
  const std::optional<Expr> gal_ap =
      Chance(r, 30) ? std::optional<Expr>(Control(r, input_leaves)) : std::nullopt;
  const bool xors = Chance(r, 50);
  for (std::size_t k = 0; k < d.outputs.size(); ++k) {
    Output& o = d.outputs[k];
    const bool registered = o.kind == Kind::D || o.kind == Kind::T;
    // What this output's equation may read: the inputs; registers (a latch only reads
    // registers); combinational outputs before it (no loop), a register also those after.
    // A register clocked by a product of inputs reads neither those inputs nor what may
    // change with them (combinational outputs, latches): its data would race its clock.
    std::set<std::string> clocking;
    if (registered && !gal) {
      const int clock = static_cast<int>(r() % 100);
      o.clock = clock < 60 ? ClockForm::Rising : clock < 80 ? ClockForm::Falling : ClockForm::Product;
      if (o.clock == ClockForm::Product) {
        o.clock_product = Control(r, input_leaves, 2);
        for (const Expr& e :
             o.clock_product.op == Expr::Op::And ? o.clock_product.kids : std::vector<Expr>{o.clock_product})
          clocking.insert(e.op == Expr::Op::Not ? e.kids[0].name : e.name);
      }
    }
    // A latch reads none of its enable's inputs: its data would race its closing.
    if (o.kind == Kind::Latch) {
      o.le = Control(r, input_leaves);
      for (const Expr& e : o.le->op == Expr::Op::And ? o.le->kids : std::vector<Expr>{*o.le})
        clocking.insert(e.op == Expr::Op::Not ? e.kids[0].name : e.name);
    }
    std::vector<Expr> leaves, control_leaves;
    for (const Expr& input : input_leaves)
      if (clocking.count(input.name) == 0) leaves.push_back(input);
    if (o.kind != Kind::Latch) control_leaves = leaves;
    for (std::size_t j = 0; j < d.outputs.size(); ++j) {
      const Output& other = d.outputs[j];
      const bool other_registered = other.kind == Kind::D || other.kind == Kind::T;
      bool readable = false;
      if (o.kind == Kind::Latch)
        readable = other_registered;
      else if (other.kind == Kind::Comb)
        readable = j < k || (registered && j != k);
      else
        readable = registered || o.kind == Kind::Comb;
      if (o.kind == Kind::Comb && j == k) readable = false;
      if (!clocking.empty() && o.kind != Kind::Latch && !other_registered) readable = false;
      // Nor a register whose reset or set reads the clock's inputs (drawn for the outputs
      // before this one; those after it keep clear of this clock when they draw theirs).
      if (!clocking.empty() && o.kind != Kind::Latch && Meets(ControlInputs(other), clocking))
        readable = false;
      if (!readable || !Chance(r, 60)) continue;
      Via via = Via::Plain;
      // The QZV71xx builds know the extension .io (the pin), not .pin; a GAL22V10 neither.
      // A register clocked by a product and a latch read no pin: an enable there may change
      // with the clock or the latch's enable.
      if ((other.oe || Chance(r, 20)) && !gal && clocking.empty() && Chance(r, 50)) via = Via::Io;
      leaves.push_back(Leaf(other.name, via));
    }
    // Every input in the clock or the enable and no register to read: the register takes the
    // clock pin, the latch reads its enable's inputs after all.
    if (leaves.empty()) {
      if (registered) {
        o.clock = ClockForm::Rising;
        control_leaves = input_leaves;
        leaves = input_leaves;
      } else {
        o.le = input_leaves[0];
        leaves.assign(input_leaves.begin() + 1, input_leaves.end());
      }
    }
    o.eq = Random(r, leaves, Between(r, 1, 3), xors);
    if (registered) {
      if (gal) {
        o.ar = gal_ar;
        o.ap = gal_ap;
      } else {
        // The reset and set of a register clocked by a product read none of its inputs: their
        // release would race the clock. Nor those of a register that a register before it,
        // clocked by a product, reads: they would change it as that register samples it.
        for (std::size_t j = 0; j < k; ++j)
          if (ReadsOutput(d.outputs[j].eq, o.name)) {
            const std::set<std::string> other_clock = ClockInputs(d.outputs[j]);
            std::erase_if(control_leaves, [&](const Expr& e) { return other_clock.count(e.name) != 0; });
          }
        if (Chance(r, 30) && !control_leaves.empty()) o.ar = Control(r, control_leaves);
        if (Chance(r, 20) && !control_leaves.empty()) o.ap = Control(r, control_leaves);
      }
      if (o.clock != ClockForm::Product) d.has_clock = true;
    }
  }
  d.clock_numbered = gal || (d.has_clock && Chance(r, 50));
  if (!gal && Chance(r, 30)) {
    static const char* const kProperties[] = {"xor_synthesis on", "xor_synthesis off", "logic_doubling on",
                                              "push_gate off",    "optimize off",      "preassign try"};
    // zorn7100's own: no logic doubling or push-gate step, but foldback and cascades.
    static const char* const kSmallProperties[] = {"xor_synthesis on",   "xor_synthesis off",
                                                   "foldback_logic off", "cascade_logic on",
                                                   "optimize off",       "preassign try"};
    d.property = (target == Target::Qzv7100 ? kSmallProperties : kProperties)[r() % 6];
  }
  return d;
}

}  // namespace drom::bench_random
