// The one-step smaller variants of a random design (design_shrink.hpp).
#include "bench/random/design_shrink.hpp"

#include <functional>

namespace drom::bench_random {
namespace {

// Every expression made from `e` by replacing one of its operator nodes with one of its
// operands, or a read through .io by a plain read.
std::vector<Expr> SmallerExprs(const Expr& e) {
  std::vector<Expr> out;
  if (e.op == Expr::Op::Leaf) {
    if (e.via != Via::Plain) {
      Expr plain = e;
      plain.via = Via::Plain;
      out.push_back(plain);
    }
    return out;
  }
  // For (a & b) # c this gives a & b and c, and the recursion below adds a # c and b # c.
  for (const Expr& kid : e.kids) out.push_back(kid);
  for (std::size_t k = 0; k < e.kids.size(); ++k)
    for (Expr& smaller : SmallerExprs(e.kids[k])) {
      Expr copy = e;
      copy.kids[k] = std::move(smaller);
      out.push_back(std::move(copy));
    }
  return out;
}

// The read also becomes a plain one, because the new name is an input and has no .io to read
// through.
void ReplaceReads(Expr& e, const std::string& name, const std::string& by) {
  if (e.op == Expr::Op::Leaf) {
    if (e.name == name) e.name = by, e.via = Via::Plain;
    return;
  }
  for (Expr& kid : e.kids) ReplaceReads(kid, name, by);
}

bool Reads(const Expr& e, const std::string& name) {
  if (e.op == Expr::Op::Leaf) return e.name == name;
  for (const Expr& kid : e.kids)
    if (Reads(kid, name)) return true;
  return false;
}

// The expressions of an output, for reading and for replacing.
std::vector<Expr*> ExprsOf(Output& o) {
  // The pointers lead into the output and hold only while it stays in place. The order is fixed,
  // so two copies of one output give matching positions.
  std::vector<Expr*> all = {&o.eq};
  for (std::optional<Expr>* control : {&o.oe, &o.ar, &o.ap, &o.le})
    if (control->has_value()) all.push_back(&**control);
  if (o.clock == ClockForm::Product && o.kind != Kind::Comb && o.kind != Kind::Latch)
    all.push_back(&o.clock_product);
  return all;
}

// The clock input is there when a register uses it.
void Settle(RandomDesign& d) {
  bool clock = false;
  for (const Output& o : d.outputs)
    if ((o.kind == Kind::D || o.kind == Kind::T) && o.clock != ClockForm::Product) clock = true;
  // Can only switch the numbering off: a clock pin that had no number does not gain one.
  d.clock_numbered = d.clock_numbered && clock;
  d.has_clock = clock;
}

}  // namespace

// Every variant is a changed copy that passes through add, which settles the clock and drops the
// designs Valid rejects. The order matters to Shrink, which takes the first variant that still
// fails: whole outputs and inputs go before single controls and operators.
std::vector<RandomDesign> SmallerDesigns(const RandomDesign& d, bool gal) {
  std::vector<RandomDesign> out;
  const auto add = [&](RandomDesign v) {
    Settle(v);
    if (Valid(v)) out.push_back(std::move(v));
  };
  if (!d.property.empty()) {
    RandomDesign v = d;
    v.property.clear();
    add(v);
  }
  // An output left out: its readers read the first input instead.
  if (d.outputs.size() > 1)
    for (std::size_t k = 0; k < d.outputs.size(); ++k) {
      RandomDesign v = d;
      // Copied as a string, because the output that owns the name is erased next while its readers
      // are still to be rewritten.
      const std::string name = v.outputs[k].name;
      v.outputs.erase(v.outputs.begin() + static_cast<long>(k));
      for (Output& o : v.outputs)
        for (Expr* e : ExprsOf(o)) ReplaceReads(*e, name, v.inputs[0].name);
      add(v);
    }
  // An input no equation reads left out.
  for (std::size_t k = 0; k < d.inputs.size(); ++k) {
    bool read = false;
    RandomDesign v = d;
    for (Output& o : v.outputs)
      for (Expr* e : ExprsOf(o)) read = read || Reads(*e, d.inputs[k].name);
    // One input is kept even when nothing reads it, since leaving out an output redirects its
    // readers to inputs[0].
    if (read || d.inputs.size() == 1) continue;
    v.inputs.erase(v.inputs.begin() + static_cast<long>(k));
    add(v);
  }
  for (std::size_t k = 0; k < d.outputs.size(); ++k) {
    const auto variant = [&](const std::function<void(Output&)>& change) {
      RandomDesign v = d;
      change(v.outputs[k]);
      add(v);
    };
    const Output& o = d.outputs[k];
    // The enable belongs to one output on either device, so it may go alone; the reset and preset
    // of a GAL22V10 go together further down.
    if (o.oe) variant([](Output& x) { x.oe.reset(); });
    if (o.ar && !gal) variant([](Output& x) { x.ar.reset(); });
    if (o.ap && !gal) variant([](Output& x) { x.ap.reset(); });
    if (o.low_pin) variant([](Output& x) { x.low_pin = false; });
    if (o.low_lhs) variant([](Output& x) { x.low_lhs = false; });
    if (o.slot >= 0 && !gal) variant([](Output& x) { x.slot = -1; });
    if ((o.kind == Kind::D || o.kind == Kind::T) && o.clock != ClockForm::Rising && !gal)
      variant([](Output& x) { x.clock = ClockForm::Rising; });
    // A copy, because ExprsOf hands out pointers to non-const expressions. Position e found here
    // names the same expression in each fresh copy of d below.
    RandomDesign base = d;
    const std::vector<Expr*> exprs = ExprsOf(base.outputs[k]);
    for (std::size_t e = 0; e < exprs.size(); ++e)
      for (const Expr& smaller : SmallerExprs(*exprs[e])) {
        RandomDesign v = d;
        *ExprsOf(v.outputs[k])[e] = smaller;
        add(v);
      }
  }
  // The GAL22V10's reset and preset are those of every register.
  if (gal)
    for (const bool reset : {true, false}) {
      RandomDesign v = d;
      // Without this flag a design with no such control would yield itself as a variant, and
      // Shrink would spend its budget on steps that change nothing.
      bool changed = false;
      for (Output& o : v.outputs) {
        std::optional<Expr>& control = reset ? o.ar : o.ap;
        changed = changed || control.has_value();
        control.reset();
      }
      if (changed) add(v);
    }
  for (const Input& i : d.inputs)
    if (i.slot >= 0 && !gal) {
      RandomDesign v = d;
      // The loop variable i belongs to d, so the same input has to be found by name in the copy.
      for (Input& j : v.inputs)
        if (j.name == i.name) j.slot = -1;
      add(v);
    }
  return out;
}

// Takes `d` as failing without testing it, and returns it unchanged when no variant fails.
RandomDesign Shrink(const RandomDesign& d, bool gal, const std::function<bool(const RandomDesign&)>& fails,
                    int budget) {
  RandomDesign best = d;
  bool smaller = true;
  while (smaller && budget > 0) {
    smaller = false;
    for (const RandomDesign& v : SmallerDesigns(best, gal)) {
      // The budget counts calls of `fails` over all rounds, not accepted steps, so it bounds the
      // cost when each test is slow.
      if (budget-- <= 0) break;
      if (fails(v)) {
        // The variants were built from the old best and are left at once; the next round builds
        // new ones from the smaller design.
        best = v;
        smaller = true;
        break;
      }
    }
  }
  return best;
}

}  // namespace drom::bench_random
