// Design: the fitted PLA written from the clusters, and the check of the design's
// invariant that every step must keep.
#include <set>

#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

// Carries the fields that belong to the signal itself and leaves the extension fields and cube
// counts as NameRecord sets them. Pin and node names use it as it is; equation_record builds on
// it.
NameRecord signal_record(const Cluster& c) {
  NameRecord r;
  r.name = c.name;
  r.polarity = c.polarity_mark;
  r.number = c.number;
  r.reg_type = c.reg_type;
  return r;
}

// Starts from the owner's record, so number and register type carry over, then replaces the
// signal's polarity mark with the equation's own polarity. A negative extension is written as
// ext::kNone.
NameRecord equation_record(const Cluster& c, const Equation& e) {
  NameRecord r = signal_record(c);
  r.ext = e.extension < 0 ? ext::kNone : e.extension;
  r.ext_number = e.x_part;
  r.polarity = e.polarity;
  r.on_count = static_cast<int>(e.on.size());
  r.off_count = static_cast<int>(e.off.size());
  return r;
}

}  // namespace

// Collects the output equations, sizes a new PlaFile from the counts, then fills names and cubes.
// The design owns the result; the next call replaces it, so a reference kept from an earlier call
// must not be used afterwards.
PlaFile& Design::BuildOutputPla(const std::string& name, Log& log) {
  std::vector<std::pair<const Cluster*, const Equation*>> outputs;
  // The order of this list fixes the output numbers: entry j supplies both output name j and the
  // cubes written for output j.
  for (const Cluster* c : logic)
    for (const Equation* e : c->OutputEquations()) outputs.emplace_back(c, e);
  int pins = 0, nodes = 0, terms = 0;
  for (const auto& c : clusters) ++(c->IsPinSignal() ? pins : nodes);
  // Counts every on and off cube as a row of its own. Equations with 3 on and 2 off cubes and with
  // 1 on and 1 off cube give 7.
  for (const auto& [c, e] : outputs) terms += static_cast<int>(e->on.size() + e->off.size());

  output_pla = std::make_unique<PlaFile>();
  PlaFile& pla = *output_pla;
  // Must come before the loops below, which store into the name tables by index.
  pla.SetupPla(ColumnCount(), static_cast<int>(outputs.size()), pins, nodes, terms, log);
  if (source != nullptr) {
    pla.tool = source->tool;
    pla.date = source->date;
    pla.device = source->device;
    pla.jedecfile = source->jedecfile;
    pla.fusefile = source->fusefile;
    pla.vectorfile = source->vectorfile;
    pla.module = source->module;
    pla.property = source->property;
    pla.title = source->title;
    pla.type = source->type;
    pla.clock = source->clock;
  }
  // A column without a signal keeps its place with an empty name, so input positions still match
  // the cube positions.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    NameRecord& r = pla.input_names[i];
    r.name = columns[i].cluster != nullptr ? columns[i].cluster->name : std::string();
    r.ext = columns[i].extension;
  }
  // Pins and nodes fill separate tables. The test is the one used for counting above, so neither
  // index passes its count.
  std::size_t pin = 0, node = 0;
  for (const auto& c : clusters) {
    if (c->IsPinSignal()) {
      pla.pin_names[pin++] = signal_record(*c);
    } else {
      pla.node_names[node++] = signal_record(*c);
    }
  }
  const int width = static_cast<int>(outputs.size());
  Equation::RowIndex rows;
  // Where rows have equal text, emplace keeps the first index.
  for (std::size_t r = 0; r < pla.view_inputs.size(); ++r) rows.emplace(pla.view_inputs[r], r);
  for (int j = 0; j < width; ++j) {
    const auto& [c, e] = outputs[static_cast<std::size_t>(j)];
    pla.output_names[static_cast<std::size_t>(j)] = equation_record(*c, *e);
    e->WriteCubes(pla.view_inputs, pla.view_outputs, width, j, rows);
  }
  pla.view_output_names = pla.output_names;
  pla.view_output_count = width;
  // The term count is capped by the rows present: 7 terms with 5 rows give 5.
  pla.view_count = std::min(terms, static_cast<int>(pla.view_inputs.size()));
  log.log_printf(channel::kReport,
                 "Creating pla file %s with %d inputs %d outputs, %d pins %d nodes and %d terms...\n",
                 name.c_str(), pla.inputs, width, pins, nodes, pla.view_count);
  return pla;
}

// Returns one message for each violation and changes nothing; an empty result means that no check
// failed.
std::vector<std::string> Design::CheckInvariants() const {
  std::vector<std::string> problems;
  // Holds addresses only. The membership tests below compare pointers without reading through
  // them, so a stale pointer to a removed signal can still be reported.
  std::set<const Cluster*> known;
  for (const auto& c : clusters) known.insert(c.get());
  const auto check_cluster = [&](const Cluster& c) {
    for (const Equation* e : c.Slots()) {
      if (e == nullptr) continue;
      for (const CoverSet* set : {&e->on, &e->off})
        for (const Cover& cube : *set)
          if (cube.len() != ColumnCount())
            problems.push_back(c.name + ": a cube of " + std::to_string(cube.len()) +
                               " columns, the design has " + std::to_string(ColumnCount()));
    }
    // A column of -1 means the signal has none there. Otherwise the range is tested before the
    // index is used, and the column must point back to this same cluster, not just to one of equal
    // name.
    for (const int column : {c.pin_column, c.feedback_column, c.expander_column}) {
      if (column == -1) continue;
      if (column < 0 || column >= ColumnCount() || columns[static_cast<std::size_t>(column)].cluster != &c)
        problems.push_back(c.name + ": column " + std::to_string(column) + " does not carry it");
    }
  };
  for (const auto& c : clusters) check_cluster(*c);
  for (const auto& c : split) check_cluster(*c);
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].cluster != nullptr && known.count(columns[i].cluster) == 0)
      problems.push_back("column " + std::to_string(i) + " carries a removed signal");
  for (const std::vector<Cluster*>* list :
       {&input_pins, &logic, &feedback, &xor_candidates, &xor_collapsed, &cascade})
    for (const Cluster* c : *list)
      if (known.count(c) == 0) problems.push_back("a list holds a removed signal");
  return problems;
}

}  // namespace drom::small
