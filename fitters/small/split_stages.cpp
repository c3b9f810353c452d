// The foldback stages of equation splitting (see split_stages.hpp).
#include "fitters/small/split_stages.hpp"

#include "fitters/small/cell.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/name_table.hpp"

namespace drom::small {
namespace {

const std::string& name_of(const Equation& e) { return e.owner != nullptr ? e.owner->name : e.name; }

int lab_of(const Design& design, const Equation& e) {
  return e.owner != nullptr ? e.owner->LabOfSignal(design) : 0;
}

char inverted(char c) { return c == '1' ? '0' : c == '0' ? '1' : c; }

void widen(std::vector<std::string>& cubes, int width) {
  for (std::string& c : cubes)
    if (static_cast<int>(c.size()) < width) c.resize(static_cast<std::size_t>(width), '-');
}

// Whether the inverted single literals of the cubes (those that `inverts` picks) can stand
// in one product: no column asks for both values.
template <typename Pick>
bool literals_agree(const std::vector<std::string>& cubes, Pick inverts) {
  std::string product;
  for (const std::string& c : cubes) {
    const int at = SingleLiteralPos(Cover(c));
    if (at < 0 || !inverts(at)) continue;
    if (product.size() < c.size()) product.resize(c.size(), '-');
    const char want = inverted(c[static_cast<std::size_t>(at)]);
    char& have = product[static_cast<std::size_t>(at)];
    if (have != '-' && have != want) return false;
    have = want;
  }
  return true;
}

// The room of the equation in its owner's macrocell as the expander stage counts it.
int expander_room(const Design& design, const Equation& e) {
  const Cluster* owner = e.owner;
  const int control = owner != nullptr ? owner->ControlPtNeed(design) : 0;
  switch (e.x_part) {
    case 1:
      return owner != nullptr && owner->x1 != nullptr && e.SameAs(*owner->x1) ? 1
                                                                              : Cell::kTerms - 1 - control;
    case 2:
      return Cell::kTerms - 1 - control;
    default:
      return Cell::kTerms - control;
  }
}

// One factor of a product: the column and the value it asks for.
struct Factor {
  int column;
  char value;
};

std::string product_of(const std::vector<Factor>& factors, int width) {
  std::string product(static_cast<std::size_t>(width), '-');
  for (const Factor& f : factors) product[static_cast<std::size_t>(f.column)] = f.value;
  return product;
}

// The factors of a product of the cubes' complements: the complement of a cube's single
// literal where `inverts` takes its column; any other cube becomes a node of its own,
// holding the cube in its ON set (read '0') or, with `off_set`, in its OFF set (read '1').
template <typename Pick>
std::vector<Factor> complement_factors(Design& design, const Equation& e, const std::vector<std::string>& cubes,
                                       Pick inverts, bool off_set, Log& log) {
  std::vector<Factor> factors;
  for (const std::string& c : cubes) {
    const int at = SingleLiteralPos(Cover(c));
    if (at >= 0 && inverts(at)) {
      const char value = c[static_cast<std::size_t>(at)];
      if (value != '0' && value != '1')
        log.log_printf(channel::kReport, "*** Internal Error *** equaiton %s\n", name_of(e).c_str());
      factors.push_back({at, inverted(value)});
      continue;
    }
    std::vector<std::string> one = {c};
    one.front().resize(static_cast<std::size_t>(design.ColumnCount()), '-');
    const int column = design.MakeNode(one, name_of(e), off_set ? 1 : 0, true, log);
    factors.push_back({column, off_set ? '1' : '0'});
  }
  return factors;
}

}  // namespace

bool HasExpanderLists(const FitterSettings& settings) {
  return settings.foldback_logic.names.has_value() || settings.expander.has_value();
}

bool PassesExpanderFilter(const Equation& e, const FitterSettings& settings) {
  const NameTable* foldback = settings.foldback_logic.names ? &*settings.foldback_logic.names : nullptr;
  const NameTable* expander = settings.expander ? &*settings.expander : nullptr;
  const std::string& name = name_of(e);
  return foldback == nullptr || FindName(name, foldback) >= 0 || expander == nullptr ||
         FindName(name, expander) >= 0;
}

bool ComplementProduct(Design& design, Equation& e, std::vector<std::string>& cubes, std::string& product,
                       Log& log) {
  if (e.x_part != 0) return false;
  CoverSet& set = e.UseOffSet(1) ? e.off : e.on;
  if (set.empty()) return false;
  cubes = CoverTexts(set);
  const int k = static_cast<int>(cubes.size());
  int singles = 0;
  for (const std::string& c : cubes) singles += SingleLiteralPos(Cover(c)) >= 0 ? 1 : 0;
  if (design.FreeMacrocells(lab_of(design, e)) < k - singles + 1) return false;
  // A literal and its complement make the sum 1: its complement is no product.
  if (!literals_agree(cubes, [](int) { return true; })) return false;
  const std::vector<Factor> factors = complement_factors(design, e, cubes, [](int) { return true; }, false, log);
  widen(cubes, design.ColumnCount());
  product = product_of(factors, design.ColumnCount());
  return true;
}

int BuildExpanderProduct(Design& design, const Equation& e, std::vector<std::string> overflow, Log& log) {
  const auto is_pin_literal = [&](int column) {
    const Cluster* signal = design.columns[static_cast<std::size_t>(column)].cluster;
    return signal != nullptr && !signal->IsNode();
  };
  if (overflow.empty() || !literals_agree(overflow, is_pin_literal)) return -1;
  // A node holds its cube in its OFF set: its literal '1' is the cube's complement.
  const std::vector<Factor> factors = complement_factors(design, e, overflow, is_pin_literal, true, log);
  // The product of the complements, read inverted: the sum of the overflow.
  std::vector<std::string> product = {product_of(factors, design.ColumnCount())};
  return design.MakeNode(product, name_of(e), 1, true, log);
}

std::size_t FoldbackConvert(Design& design, const std::vector<Equation*>& list, const FitterSettings& settings,
                            Log& log) {
  for (Equation* e : list) {
    if (e->x_part != 0 || !PassesExpanderFilter(*e, settings)) continue;
    std::vector<std::string> cubes;
    std::string product;
    if (ComplementProduct(design, *e, cubes, product, log)) e->SetSingleProduct(cubes, product);
  }
  return 0;
}

std::size_t OverflowToExpanders(Design& design, const std::vector<Equation*>& list, std::size_t from,
                                const FitterSettings& settings, Log& log) {
  for (std::size_t i = from; i < list.size(); ++i) {
    Equation& e = *list[i];
    if (!PassesExpanderFilter(e, settings)) continue;
    const int room = expander_room(design, e);
    const std::vector<std::string> set = CoverTexts(e.ImplementedSet());
    if (room < 1 || static_cast<int>(set.size()) <= room) continue;
    // room - 1 cubes stay; the node's literal takes the last product term.
    std::vector<std::string> overflow(set.begin() + (room - 1), set.end());
    const int m = static_cast<int>(overflow.size());
    if (design.FreeMacrocells(lab_of(design, e)) < m + 1) return i;
    const int column = BuildExpanderProduct(design, e, overflow, log);
    if (column < 0) continue;
    widen(overflow, design.ColumnCount());
    e.ReplaceCubesByNode(overflow, column);
  }
  return list.size();
}

}  // namespace drom::small
