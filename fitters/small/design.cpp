// Design: building the clusters and the input columns from the PLA, the cluster lists and
// the look-ups the other steps use.
#include "fitters/small/design.hpp"

#include <algorithm>
#include <optional>

#include "fitters/small/cube_term.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/text_helpers.hpp"

namespace drom::small {
namespace {

// The products of every cube of a with every cube of b that meet; none past kJoinedCubes.
constexpr std::size_t kJoinedCubes = std::size_t{1} << 17;
bool add_products(const CoverSet& a, const CoverSet& b, std::vector<std::string>& out) {
  if (out.size() + a.size() * b.size() > kJoinedCubes) return false;
  for (const Cover& x : a)
    for (const Cover& y : b)
      if (std::optional<std::string> meet = IntersectCubes(x.text, y.text)) out.push_back(std::move(*meet));
  return true;
}

}  // namespace

bool JoinedHalves(const Equation& x1, const Equation& x2, std::vector<std::string>& on,
                  std::vector<std::string>& off) {
  on.clear();
  off.clear();
  return add_products(x1.on, x2.off, on) && add_products(x1.off, x2.on, on) &&
         add_products(x1.on, x2.on, off) && add_products(x1.off, x2.off, off);
}

bool ClusterInputInfo::ReadsComplement() const {
  if (cluster == nullptr) return false;
  if (extension == ext::kQ) return cluster->ReadsComplement();
  // The pin's own column (a plain name or ".PIN") reads the signal at its pin, which an
  // active-low pin shows complemented, whatever drives it.
  return (extension == ext::kNone || extension == ext::kPin) && cluster->ActiveLowPin();
}

Design::~Design() = default;

bool Design::GiveHalvesTheMacrocellsFunction(Cluster& c) {
  if (c.main != nullptr || !c.HasBothHalves()) return true;
  // The halves' marks are the equation's: `!y.d = f $ g` holds !y = f XOR g.
  bool mark = false;
  for (Equation* half : {c.x1.get(), c.x2.get()}) {
    if (half->polarity != 1) continue;
    half->TogglePolarity();
    mark = !mark;
  }
  if (!c.IsCombinational()) c.main_mark = mark;
  if (c.reg_type == reg::kT) {
    // A T register's XOR gate takes its own output, so halves given for its T input are
    // joined into it: X1 XOR X2 as a sum of products, which toggles the register as it
    // toggles the left-hand side (ComplementsSet(false) is false).
    c.x1->EnsureBothSets();
    c.x2->EnsureBothSets();
    std::vector<std::string> on, off;
    if (!JoinedHalves(*c.x1, *c.x2, on, off)) return false;
    auto joined = std::make_unique<Equation>(*c.x1, 0);
    joined->on = MakeCoverSet(on);
    joined->off = MakeCoverSet(off);
    joined->input_use.clear();
    joined->extension = ext::kT;
    joined->polarity = c.main_mark ? 1 : 0;  // the fitted PLA writes `!y.t = ...` as given
    c.main = std::move(joined);
    c.x1.reset();
    c.x2.reset();
    c.inverted = c.main_mark ? 1 : 0;
    return true;
  }
  // The macrocell's XOR: a combinational output's complemented for its mark and an
  // active-low pin, a D register's input or a latch's where the register holds the
  // complement of its left-hand side.
  const bool held = !c.IsCombinational() && c.HoldsComplement();
  if (c.IsCombinational() ? mark != c.ActiveLowPin() : held) {
    c.x2->EnsureBothSets();
    c.x2->SwapSets();
  }
  // The halves now give what the macrocell computes: ComplementsSet(false) is false.
  c.inverted = (c.IsCombinational() ? c.ActiveLowPin() : held != c.main_mark) ? 1 : 0;
  return true;
}

Cluster& Design::AddCluster(std::unique_ptr<Cluster> cluster) {
  clusters.push_back(std::move(cluster));
  return *clusters.back();
}

Cluster* Design::CreateCluster(const NameRecord& record, int kind, Log& log,
                               std::unordered_map<std::string, Cluster*>* names) {
  if (record.name.empty()) {
    log.write(channel::kStderr | channel::kReport, "*** ERROR, NULL name passed to CreateCluster()\n");
    return nullptr;
  }
  const bool taken =
      names != nullptr ? names->count(FoldedName(record.name)) != 0 : FindByName(record.name) != nullptr;
  if (taken) {
    log.log_printf(channel::kStderr, "duplicate cluster %s\n", record.name.c_str());
    return nullptr;
  }
  Cluster& cluster = AddCluster(
      std::make_unique<Cluster>(record.name, record.reg_type, record.number, record.polarity, kind));
  if (names != nullptr) names->emplace(FoldedName(record.name), &cluster);
  return &cluster;
}

std::string Design::FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return folded;
}

std::unordered_map<std::string, Cluster*> Design::ClustersByName() const {
  std::unordered_map<std::string, Cluster*> names;
  // The first of equal names, as FindByName finds it.
  for (const auto& c : clusters) names.emplace(FoldedName(c->name), c.get());
  return names;
}

int Design::BuildClusters(Log& log, bool silent) {
  if (source == nullptr || source->pin_names.empty()) return 2;
  // Each name is looked up by its folded form: a "#$ PINS" line of many entries takes time
  // linear in its length.
  std::unordered_map<std::string, Cluster*> names = ClustersByName();
  for (const NameRecord& r : source->pin_names)
    if (CreateCluster(r, 0, log, &names) == nullptr) return 2;
  for (const NameRecord& r : source->node_names)
    if (CreateCluster(r, 1, log, &names) == nullptr) return 2;
  const auto find = [&names](const std::string& name) -> Cluster* {
    const auto found = names.find(FoldedName(name));
    return found != names.end() ? found->second : nullptr;
  };

  // Output columns: each becomes the equation its extension chooses.
  const std::vector<NameRecord>& outputs = source->OutputRecords();
  // Columns without names cannot be given to signals.
  if (static_cast<int>(outputs.size()) != source->OutputCount()) return 2;
  if (static_cast<int>(source->input_names.size()) != source->inputs) return 2;
  int errors = 0;
  for (int j = 0; j < static_cast<int>(outputs.size()); ++j) {
    const NameRecord& r = outputs[static_cast<std::size_t>(j)];
    Cluster* c = find(r.name);
    if (c == nullptr) {
      log.log_printf(channel::kStderr, "Column %d signal %s has no cluster\n", j, r.name.c_str());
      return 2;
    }
    // The '-' mark of an XOR half's column complements that half alone (below).
    if (r.polarity == 1 && r.ext_number == 0) c->inverted = 1;
    const int result = c->AddEquationRow(*source, j, log, silent);
    if (result == 2) return 2;
    if (result != 0) errors = result;
  }
  for (const auto& c : clusters) c->main_mark = c->main != nullptr && c->main->polarity == 1;

  // Input columns: one per ".ilb" name, none for a PLA without inputs (every cube is then
  // empty, and an empty column would make the cubes one column short).
  columns.clear();
  int bad = 0;
  for (int i = 0; i < static_cast<int>(source->input_names.size()); ++i) {
    const NameRecord& r = source->input_names[static_cast<std::size_t>(i)];
    Cluster* c = find(r.name);
    columns.push_back(ClusterInputInfo{c, r.ext});
    if (c == nullptr) {
      log.log_printf(channel::kConsole, " input column %d has a signal %s that is not defined\n", i,
                     r.name.c_str());
      ++bad;
      continue;
    }
    if (r.polarity == 1) c->inverted = 1;
    switch (r.ext) {
      case ext::kNone:
      case ext::kPin:
        c->pin_column = i;
        break;
      case ext::kQ:
        if (c->feedback_column != -1) {
          log.log_printf(channel::kConsole, "Input %s had both .q and .fb, using .fb input only.\n",
                         r.name.c_str());
        } else {
          c->feedback_column = i;
        }
        break;
      case ext::kD:
      case ext::kFb:
      case ext::kReg:
      case ext::kCom:
        c->feedback_column = i;
        break;
      default:
        log.log_printf(channel::kStderr | channel::kReport,
                       "%s has undecodable extension %d at input column %d\n", r.name.c_str(), r.ext, i);
        ++bad;
    }
  }
  if (bad != 0) return bad;
  if (errors != 0) return errors;
  for (const auto& c : clusters) {
    if (GiveHalvesTheMacrocellsFunction(*c)) continue;
    log.log_printf(channel::kStderr | channel::kReport,
                   "*** ERROR, the XOR halves of the T input of %s are too large to join\n", c->name.c_str());
    return 2;
  }
  return SortClusters();
}

int Design::SortClusters() {
  input_pins.clear();
  logic.clear();
  feedback.clear();
  for (const auto& c : clusters) {
    if (c->IsInputOnly()) {
      if (c->IsPinSignal()) input_pins.push_back(c.get());
      continue;
    }
    logic.push_back(c.get());
    if (c->IsPinWithFeedback()) feedback.push_back(c.get());
  }
  return clusters.empty() ? 1 : 0;
}

int Design::FindColumn(const Cluster& cluster) const {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].cluster == &cluster) return static_cast<int>(i);
  return -1;
}

int Design::ColumnOf(const Cluster& cluster, Log& log) const {
  const int column = FindColumn(cluster);
  if (column < 0)
    log.log_printf(channel::kReport, "*** ERROR *** no input column for %s.\n", cluster.name.c_str());
  return column;
}

int Design::FindColumnOfEquation(const Equation& equation) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Cluster* c = columns[i].cluster;
    if (c != nullptr && c->main != nullptr && c->main->SameAs(equation)) return static_cast<int>(i);
  }
  return -1;
}

Cluster* Design::FindByName(std::string_view name) const {
  for (const auto& c : clusters)
    if (StrCaseCmp(c->name, name) == 0) return c.get();
  return nullptr;
}

Cluster* Design::FindByNumber(int number) const {
  if (number == 0) return nullptr;
  for (const auto& c : clusters)
    if (c->number == number) return c.get();
  return nullptr;
}

bool Design::OtherAtPin(int number, const Cluster* signal) const {
  const Cluster* at = FindByNumber(number);
  return at != nullptr && at != signal;
}

int Design::NumberOf(std::string_view name) const {
  const Cluster* c = FindByName(name);
  return c != nullptr ? c->number : 0;
}

Cluster* Design::FindLogic(std::string_view name) const {
  for (Cluster* c : logic)
    if (StrCaseCmp(c->name, name) == 0) return c;
  return nullptr;
}

int Design::LongestName() const {
  std::size_t longest = 0;
  for (const auto& c : clusters) longest = std::max(longest, c->name.size());
  return static_cast<int>(longest);
}

}  // namespace drom::small
