// XOR synthesis from two-term pairs: a main equation a·!b + !a·b (or its complement) is
// the XOR of two signals; each half of the macrocell's XOR takes one of them, as a literal
// or, for a node used only here, as the node's own product term.
#include <algorithm>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/name_table.hpp"

namespace drom::small {
namespace {

bool xor_in_lists(const Cluster& c, const FitterSettings& s) {
  return FindName(c.name, names_of(s.soft_buffer.names)) >= 0 ||
         FindName(c.name, names_of(s.foldback_logic.names)) >= 0 ||
         FindName(c.name, names_of(s.expander)) >= 0;
}

// The half from signal s with polarity p: the signal's own function when absorbed, else
// the pair reduced to s's literal.
std::unique_ptr<Equation> half(Design& d, Cluster& c, Cluster& s, int p, bool absorb, int part, Log& log) {
  std::unique_ptr<Equation> h;
  if (absorb) {
    h = std::make_unique<Equation>(*s.main, part);
    h->owner = &c;
    h->name = c.name;
    if (p == 1) {
      h->ClearOffSet();
    } else {
      h->ClearOnSet();
    }
    d.xor_collapsed.push_back(&s);
    s.partner = c.name;
    (void)c.main->CollapseNode(s, d, log);
  } else {
    h = std::make_unique<Equation>(*c.main, part);
    if (p == 1) {
      h->ClearOffSet();
      h->ReduceToLiteral(d, s, '1');
    } else {
      h->ClearOnSet();
      h->ReduceToLiteral(d, s, '0');
    }
  }
  h->extension = ext::kNone;
  return h;
}

}  // namespace

void Design::FindXorCandidates(const FitterSettings& settings, Log& log) {
  const NameTable* names = names_of(settings.xor_synthesis.names);
  if (settings.xor_synthesis.value != 1 && CountNames(names) == 0) return;
  const bool fr = source != nullptr && (source->type == pla_type::kFR || source->type == pla_type::kFDR);
  for (Cluster* c : logic) {
    if (CountNames(names) > 0 && FindName(c->name, names) < 0) continue;
    if (c->reg_type == reg::kT || c->main == nullptr || !c->main->IsXorPair(fr ? 0 : 2)) continue;
    log.log_printf(channel::kDebugOnly | channel::kReport, "%s is Xorable\n", c->name.c_str());
    xor_candidates.push_back(c);
  }
}

void Design::SynthesizeXor(const FitterSettings& settings, Log& log) {
  if (xor_candidates.empty()) return;
  (void)CountColumnUse();
  for (Cluster* c : xor_candidates) {
    // The halves' polarities start true for every candidate: carried over from the one
    // before, a complemented half of an XNOR pair would complement a half of the next XOR
    // pair, whose halves would then compute its complement.
    int pa = 1, pb = 1;
    // 1. The two operands, in the order of the cluster chain and the columns.
    std::vector<int> used(columns.size(), 0);
    for (const Cover& cube : c->main->ImplementedSet()) MarkColumns(cube, used);
    Cluster* a = nullptr;
    Cluster* b = nullptr;
    for (const auto& owner : clusters) {
      for (std::size_t i = 0; i < columns.size() && i < used.size(); ++i) {
        if (used[i] == 0 || columns[i].cluster != owner.get()) continue;
        const int e = columns[i].extension;
        if (e == ext::kQ || e == ext::kFb || (!owner->IsCombinational() && owner->IsBuriedNode())) {
          b = a;
          a = owner.get();
        } else if (a == nullptr) {
          a = owner.get();
        } else if (b == nullptr) {
          b = owner.get();
        }
      }
    }
    if (a == nullptr || b == nullptr || a == b) continue;
    // 2.-5. Which operand a half can absorb, and the polarities.
    if (a->IsNode() && a->IsCombinational() && b->main != nullptr && a->MainTerms('-') > b->MainTerms('-'))
      std::swap(a, b);
    const auto single_use_node = [&](const Cluster* s) {
      return s->IsNode() && !s->IsInputOnly() && s->fanout == 1 && s->IsCombinational() &&
             s->main != nullptr && !xor_in_lists(*s, settings);
    };
    const bool absorb_a = single_use_node(a) && a->MainTerms('-') == 1;
    bool absorb_b = single_use_node(b) && c->sharers.empty();
    if (absorb_b) {
      const int on = static_cast<int>(b->main->on.size()), off = static_cast<int>(b->main->off.size());
      pb = on == 0 ? 0 : off == 0 ? 1 : on <= off ? 1 : 0;
      pa = pb;
    }
    if (absorb_a && a->main->on.size() > 1) pa = pb = 0;
    // 6. The pattern against what the macrocell computes: the halves' XOR is the
    // macrocell's output, the complement of the pair where the signal is inverted or its
    // register holds its complement (the XOR gate has no inversion after it).
    const bool complement = c->ComplementsSet(false);
    if ((c->main->IsXorPair(2) && complement) || (c->main->IsXorPair(1) && !complement)) {
      const bool a_input = a->IsInputOnly();
      if (pb == 0) {
        if ((a->main != nullptr && a->main->on.size() == 1) || a_input) pa = 1;
      } else if ((a->main != nullptr && a->main->off.size() == 1) || a_input) {
        pa = 0;
      }
      pb = pa == 1 ? 0 : 1;
    }
    // 7.-9. The halves.
    std::unique_ptr<Equation> x1 = half(*this, *c, *a, pa, absorb_a, 1, log);
    if (!absorb_b && b->IsCombinational() && b->fanout == 1 && b->main != nullptr &&
        !xor_in_lists(*b, settings))
      absorb_b = (b->main->on.size() == 1 && pb != 0) || (b->main->off.size() == 1 && pb == 0);
    std::unique_ptr<Equation> x2 = half(*this, *c, *b, pb, absorb_b && b->IsNode(), 2, log);
    // 10. Both sets of each half, in the polarity chosen.
    x1->EnsureBothSets();
    x2->EnsureBothSets();
    if (pa == 0) x1->SwapSets();
    if (pb == 0) x2->SwapSets();
    c->x1 = std::move(x1);
    c->x2 = std::move(x2);
    c->FoldXorToT(*this);
  }
}

}  // namespace drom::small
