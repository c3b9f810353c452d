// Buffers of the technology mapping, and the black boxes that unmapped entries become.
#include <variant>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/lib/cell_reader.hpp"
#include "fitters/kit/synth/techmap_state.hpp"

namespace drom::fitkit::techmap {
namespace {

// Pin presence has to agree both ways: a cell with a pad does not fit a buffer without one, nor
// the reverse. Phases are compared only when an enable exists, so a phase left on a buffer without
// enable cannot spoil the fit.
bool SameBuffer(const Buffer& b, const LibBuffer& c) {
  if (b.bufKind != c.buffer_kind || Has(b.in) != Has(c.in) || Has(b.out) != Has(c.out) ||
      Has(b.pad) != Has(c.pad))
    return false;
  if (Has(b.en) != Has(c.en)) return false;
  return !Has(b.en) || b.enPhase == c.en_phase;
}

// A pin of a library cell: its name and whether it is an input.
struct CellPin {
  // Points into the library cell itself, so a CellPin must not outlive the cell it was collected
  // from.
  const std::string* name;
  bool input;
};

std::vector<CellPin> CellPins(const LibCell& cell) {
  std::vector<CellPin> pins;
  const auto add = [&pins](const std::string& name, bool input) {
    if (Has(name)) pins.push_back({&name, input});
  };
  if (const auto* g = std::get_if<LibGate>(&cell.body)) {
    add(g->output, false);
    for (const LibPinTiming& pin : g->pins.pins) add(pin.name, true);
  } else if (const auto* u = std::get_if<LibUgate>(&cell.body)) {
    for (const std::string& in : u->inputs) add(in, true);
    for (const std::string& out : u->outputs) add(out, false);
  } else if (const auto* b = std::get_if<LibBuffer>(&cell.body)) {
    add(b->in, true);
    add(b->out, false);
    add(b->en, true);
    // The pad is an input for input and clock buffers and an output for every other kind,
    // bidirectional ones included. BlackBoxOf applies the same rule; the two must agree, since
    // MatchPins also compares directions.
    add(b->pad, b->buffer_kind == I_BUF || b->buffer_kind == CLK_BUF);
  } else if (const auto* p = std::get_if<LibPrimitive>(&cell.body)) {
    for (const std::string* in :
         {&p->clock, &p->reset, &p->set, &p->enable, &p->oe, &p->data, &p->a, &p->b, &p->select})
      add(*in, true);
    for (const std::string* out : {&p->out, &p->out_bar, &p->out_z}) add(*out, false);
    add(p->j, true);
    add(p->k, true);
  }
  return pins;
}

// Every pin of the box found on the cell (same name ignoring case, same direction) takes
// the cell's spelling; false (nothing renamed) when one is missing.
bool MatchPins(UnknownGate& box, const LibCell& cell) {
  const std::vector<CellPin> pins = CellPins(cell);
  // The spellings are gathered first and written only once every pin has matched, so a failure
  // halfway leaves the box untouched.
  std::vector<const std::string*> spelling;
  for (const UnknownGatePin& pin : box.Pins) {
    const std::string* found = nullptr;
    for (const CellPin& c : pins) {
      if (c.input == (pin.isInput == 1) && SameName(*c.name, pin.port)) found = c.name;
    }
    if (found == nullptr) return false;
    spelling.push_back(found);
  }
  // Pins counts from 1 and the vector from 0, hence the shift: pin 1 takes spelling[0].
  for (int i = 1; i <= box.Pins.count(); ++i)
    box.Pins.at(i).port = *spelling[static_cast<std::size_t>(i - 1)];
  return true;
}

// Ports get fixed generic names, which MatchPins can later find only on a cell that uses the same
// names. The entry itself is only read here.
UnknownGate BlackBoxOf(KitRun& run, const WiringEntry& entry) {
  UnknownGate box = UnknownGateNew();
  const auto pin = [&box](const std::string& signal, const char* port, int input) {
    UnknownGatePinAdd(box.Pins, signal.empty() ? nullptr : signal.c_str(), port, input);
  };
  if (const Gate* g = entry.gate()) {
    box.nameA = g->nameA;
    box.nameB = g->nameB;
    pin(g->clock, "CLK", 1);
    pin(g->reset, "RST", 1);
    pin(g->preset, "SET", 1);
    pin(g->enable, "E", 1);
    pin(g->oe, "OE", 1);
    pin(g->data, "D", 1);
    pin(g->extra1, "A", 1);
    pin(g->extra2, "B", 1);
    pin(g->extra3, "SEL", 1);
    pin(g->out, "Q", 0);
    pin(g->outBar, "QN", 0);
    pin(g->outZ, "Z", 0);
    // J and K are offered only for the two kinds that load through them.
    if (entry.kind == JK_GATE || entry.kind == RS_GATE) {
      pin(g->inJ, "J", 1);
      pin(g->inK, "K", 1);
    }
  } else if (const Buffer* b = entry.buffer()) {
    box.nameA = b->nameA;
    box.nameB = b->nameB;
    pin(b->in, "D", 1);
    pin(b->out, "Y", 0);
    pin(b->en, "E", 1);
    pin(b->pad, "PAD", b->bufKind == I_BUF || b->bufKind == CLK_BUF ? 1 : 0);
  }
  // The counter lives in the run, so numbering continues from one mapping to the next: after 4
  // comes GATE_DEFAULT_NAME_5.
  if (box.nameA.empty()) box.nameA = "GATE_DEFAULT_NAME_" + std::to_string(++run.TechMapDefaultNames);
  return box;
}

}  // namespace

// `pos` counts from 1. When `removed` is set the entry is gone and its successor has moved to
// `pos`, so the caller must visit that position again. False leaves the entry in place, for the
// caller to list as unmapped.
bool Mapper::MapBuffer(int pos, bool& removed) {
  removed = false;
  List<std::unique_ptr<WiringEntry>>& gates = fct.Wiring->Gates;
  Buffer& b = *gates.at(pos)->buffer();
  const auto it = kinds.find(kLibBuf);
  if (it != kinds.end()) {
    for (const LibCell* cell : it->second) {
      const auto* c = std::get_if<LibBuffer>(&cell->body);
      if (c != nullptr && SameBuffer(b, *c)) return true;
    }
    if (Has(b.en)) {
      for (const LibCell* cell : it->second) {
        const auto* c = std::get_if<LibBuffer>(&cell->body);
        if (c == nullptr) continue;
        const int phase = Has(c->en) ? c->en_phase : 1;
        if (phase != b.enPhase) {
          // The enable is brought to the other phase through an inversion of its signal.
          b.en = Inverted(b.en);
          // Signal and phase change together, which keeps the buffer enabled at the same times:
          // active at -1 on a signal is active at 1 on its inversion.
          b.enPhase = -b.enPhase;
          return true;
        }
      }
    }
  }
  // These kinds drive only under their enable, which a plain connection cannot express. The exit
  // comes before the erase, so the entry stays alive for the unmapped list.
  if (b.bufKind == TS_BUF || b.bufKind == BI_BUF) return false;
  const std::string name = b.nameB;
  // The erase destroys the entry that `b` refers to; from there on only the copies may be used.
  Buffer copy = b;
  gates.items().erase(gates.items().begin() + (pos - 1));
  removed = true;
  if (!Has(copy.pad)) {
    MsgPrint(run, "Instance " + name + " of buffer has no pad. This instance is removed.\n");
    return true;
  }
  // An output buffer drives its pad from its input; the remaining kinds drive their output from
  // the pad.
  if (copy.bufKind == O_BUF) {
    if (Has(copy.in)) Wire(copy.pad, copy.in);
    Release(copy.in);
  } else {
    if (Has(copy.out)) Wire(copy.out, copy.pad);
    Release(copy.pad);
  }
  return true;
}

}  // namespace drom::fitkit::techmap

namespace drom::fitkit {

void TechMapUnmapped(KitRun& run, Fct& fct, UnmappedList& unmapped, const CellLibrary& library) {
  List<std::string> instances;
  const auto collect = [&instances](const std::string& name) {
    for (const std::string& known : instances) {
      if (techmap::SameName(known, name)) return;
    }
    instances.add(name);
  };
  for (WiringEntry* entry : unmapped) {
    if (entry->kind != UNKNOWN_GATE) {
      // The box is built before kind and object change, because it reads the gate or buffer that
      // the assignment to object destroys.
      UnknownGate box = techmap::BlackBoxOf(run, *entry);
      entry->kind = UNKNOWN_GATE;
      entry->object = std::move(box);
    }
    // Entries that were black boxes from the start are listed as well, and names differing only in
    // case count once.
    collect(entry->unknown()->nameB);
  }
  unmapped.clear();
  if (fct.Wiring) {
    // Runs over every black box of the wiring, not just those converted above.
    for (auto& entry : fct.Wiring->Gates) {
      UnknownGate* box = entry->kind == UNKNOWN_GATE ? entry->unknown() : nullptr;
      if (box == nullptr || StrNCmpNoCase(box->nameA.c_str(), "_VELKMSOURCE_", 13) == 0) continue;
      const LibCell* cell = nullptr;
      for (const auto& c : library.cells) {
        if (cell == nullptr && LibCellNameIs(*c, box->nameA.c_str())) cell = c.get();
      }
      // A model of the library's whose pins do not all match is another model.
      const bool matched = cell == nullptr || techmap::MatchPins(*box, *cell);
      // The suffix keeps the box from passing for the library's cell: with the counter at 2, model
      // "AND2" becomes "AND23". A model the library does not have keeps its name.
      if (!matched) box->nameA += std::to_string(++run.TechMapModelSuffixes);
    }
  }
  if (instances.count() == 1) {
    MsgPrint(run, "Unable to map the instance: " + instances.at(1) + "\n");
  } else if (instances.count() > 1) {
    MsgPrint(run,
             "Unable to map the following instances:\n" + StrJoinLimited(&instances, ",", "", 80) + "\n");
  }
}

}  // namespace drom::fitkit
