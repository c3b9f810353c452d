/*
 * Turns a library held in memory into two forms: a byte string laid out for the compiled reader,
 * and a text listing. CompiledLibrary writes a header and then passes the cells in list order to
 * one CompiledWriter, while LibraryDump does the same with one Dumper. Both classes only append to
 * a public string, so the order of calls is the layout of the result. Each picks a cell's layout
 * from the alternative its body holds, then descends through pins, related outputs, expressions
 * and function trees.
 */
#pragma once
// Test helpers for cell libraries: a writer of the compiled form (nothing of the kit writes
// one; the tests and the fuzz target make their own from libraries read as text) and a
// dump of every field of a library as text, to compare two libraries with a readable diff.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fitters/kit/lib/cell_library.hpp"

namespace cell_library_writer {

using namespace drom::fitkit;

// Nothing is patched afterwards: a count or length goes out before the items it covers, so a
// change in the order of calls changes the format.
class CompiledWriter {
 public:
  // Holds binary data with embedded zero bytes, so take its length from size(), not from a C
  // string.
  std::string bytes;

  void Word(std::uint32_t w) {
    // Low byte first whatever the host's byte order: 0x0102 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((w >> (8 * i)) & 0xff);
  }
  // Negative values go out in two's complement, so -1 becomes ff ff ff ff.
  void Int(int v) { Word(static_cast<std::uint32_t>(v)); }
  // Narrows to float first, so digits beyond single precision are lost; 999.0 is stored as the
  // word 0x4479c000.
  void Real(double v) { Word(std::bit_cast<std::uint32_t>(static_cast<float>(v))); }
  void Text(const std::string& text) {
    // An empty string is a lone zero word with no terminator. Otherwise the length counts the
    // final zero byte: "INV" gives 4 and then four bytes. No padding follows, so later words may
    // start at any offset.
    if (text.empty()) return Word(0);
    Word(static_cast<std::uint32_t>(text.size() + 1));
    bytes += text;
    bytes += '\0';
  }
  void Pins(const LibPinList& list) {
    Int(list.pins.count());
    Int(list.shared ? 1 : 0);
    for (const LibPinTiming& pin : list.pins) {
      Text(pin.name);
      Int(pin.phase);
      // Absent parameters and an empty list both come out as a count of 0.
      const int n = pin.params ? pin.params->count() : 0;
      Int(n);
      // at() is used with indexes from 1 here, hence the loop from 1 to n inclusive.
      for (int k = 1; k <= n; ++k) Real(pin.params->at(k));
    }
  }
  void Related(const List<LibRelatedOutput>& related) {
    Int(related.count());
    for (const LibRelatedOutput& r : related) {
      Text(r.output);
      Real(r.max_fanout);
      Pins(r.pins);
    }
  }
  // Writes a node before its children, recursively. The child count precedes the children and the
  // four closing words come after the last of them, so a leaf named "A" takes 34 bytes: 6 of text,
  // 12 for the next three words and 16 at the end.
  void Expr(const LibExpr& node) {
    Text(node.text);
    Int(node.type);
    Word(0);
    Int(node.children.count());
    for (const auto& child : node.children) Expr(*child);
    for (int i = 0; i < 4; ++i) Word(0);
  }
  void Tree(const FctTree& node) {
    Int(node.selector);
    // A constant or a variable leaf ends here with its value or name and no son count; a reader
    // has to look at the selector to know what follows.
    if (node.selector == kConst) return Int(static_cast<int>(node.value));
    if (node.selector == kVarLeaf) return Text(node.var ? node.var->name : std::string());
    Int(node.sons.count());
    for (const auto& son : node.sons) Tree(*son);
  }
  void Names(const List<std::string>& names) {
    Int(names.count());
    for (const std::string& name : names) Text(name);
  }
  void Cell(const LibCell& cell) {
    Int(cell.kind);
    Int(cell.dont_touch);
    Int(cell.dont_use);
    // The layout follows the body's alternative, not cell.kind, so the two must agree for the
    // bytes to make sense. A gate needs both its expression and its function, as both are
    // dereferenced.
    if (const auto* g = std::get_if<LibGate>(&cell.body)) {
      Text(g->name);
      Text(g->output);
      Real(g->area);
      Real(g->max_fanout);
      Expr(*g->expression);
      Pins(g->pins);
      Tree(*g->function);
    } else if (const auto* u = std::get_if<LibUgate>(&cell.body)) {
      Text(u->name);
      Real(u->area);
      Int(u->adder);
      Names(u->inputs);
      Names(u->outputs);
      Related(u->related);
    } else if (const auto* b = std::get_if<LibBuffer>(&cell.body)) {
      Int(b->buffer_kind);
      Real(b->area);
      // Five texts with no count before them; their order alone tells them apart.
      for (const std::string* t : {&b->name, &b->in, &b->out, &b->pad, &b->en}) Text(*t);
      Int(b->en_phase);
      Related(b->related);
    } else {
      // The last alternative: std::get throws if the body holds anything else. Empty pin names
      // still take their zero word, which keeps the later fields in place.
      const auto& p = std::get<LibPrimitive>(cell.body);
      Text(p.name);
      Real(p.area);
      Text(p.clock);
      Int(p.clock_kind);
      Text(p.reset);
      Int(p.reset_phase);
      Text(p.set);
      Int(p.set_phase);
      Text(p.enable);
      Int(p.enable_phase);
      Text(p.oe);
      Int(p.oe_phase);
      Text(p.data);
      Text(p.j);
      Int(p.j_phase);
      Text(p.k);
      Int(p.k_phase);
      for (const std::string* t : {&p.a, &p.b, &p.select, &p.out, &p.out_bar, &p.out_z}) Text(*t);
      Related(p.related);
    }
  }
};

// The compiled form of a library (the default fanout is stored but not read back).
inline std::string CompiledLibrary(const List<LibCellPtr>& cells, const LibHeader& header,
                                   double default_fanout = 999.0) {
  CompiledWriter w;
  w.Word(48);
  w.Word(13);
  // A missing comment is stored like an empty one, as a zero word.
  w.Text(header.comment.value_or(""));
  w.Real(default_fanout);
  w.Int(cells.count());
  for (const LibCellPtr& cell : cells) w.Cell(*cell);
  return w.bytes;
}

// Every field, one item a line; reals as single precision (the compiled form's width).
class Dumper {
 public:
  std::string out;

  void Line(const std::string& text) { out += text + "\n"; }
  static std::string Real(double v) {
    char buffer[64];
    // Rounds through float so that a value read from text and the same value read back from the
    // compiled form print alike. Nine significant digits are enough to tell any two different
    // floats apart.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(static_cast<float>(v)));
    return buffer;
  }
  void Pins(const std::string& at, const LibPinList& list) {
    Line(at + " pins shared=" + std::to_string(list.shared));
    for (const LibPinTiming& pin : list.pins) {
      std::string line = at + "  pin " + pin.name + " phase " + std::to_string(pin.phase) + " :";
      // Absent and empty parameters print the same line, matching the compiled form, which cannot
      // tell them apart.
      if (pin.params) {
        for (double v : *pin.params) line += " " + Real(v);
      }
      Line(line);
    }
  }
  void Related(const List<LibRelatedOutput>& related) {
    for (const LibRelatedOutput& r : related)
      Pins(" related " + r.output + " fanout " + Real(r.max_fanout), r.pins);
  }
  // Two more spaces per level show the nesting, so a child moved to another parent changes the
  // text even if its own fields do not.
  void Expr(const LibExpr& node, const std::string& indent) {
    Line(indent + "expr " + node.text + " type " + std::to_string(node.type));
    for (const auto& child : node.children) Expr(*child, indent + "  ");
  }
  void Tree(const FctTree& node, const std::string& indent) {
    std::string line = indent + "tree " + std::string(1, node.selector);
    if (node.selector == kConst) line += " " + std::to_string(node.value);
    // A leaf without a variable prints just its selector, where the writer stores an empty name.
    if (node.selector == kVarLeaf && node.var) line += " " + node.var->name;
    Line(line);
    for (const auto& son : node.sons) Tree(*son, indent + "  ");
  }
  void Cell(const LibCell& cell) {
    Line("cell kind " + std::to_string(cell.kind) + " dt " + std::to_string(cell.dont_touch) + " du " +
         std::to_string(cell.dont_use));
    if (const auto* g = std::get_if<LibGate>(&cell.body)) {
      Line(" gate " + g->name + " out " + g->output + " area " + Real(g->area) + " fanout " +
           Real(g->max_fanout));
      // Unlike the writer, a missing expression or function is accepted here and simply leaves its
      // lines out.
      if (g->expression) Expr(*g->expression, " ");
      Pins(" gate", g->pins);
      if (g->function) Tree(*g->function, " ");
    } else if (const auto* u = std::get_if<LibUgate>(&cell.body)) {
      std::string line =
          " ugate " + u->name + " area " + Real(u->area) + " adder " + std::to_string(u->adder) + " in";
      for (const std::string& n : u->inputs) line += " " + n;
      line += " out";
      for (const std::string& n : u->outputs) line += " " + n;
      Line(line);
      Related(u->related);
    } else if (const auto* b = std::get_if<LibBuffer>(&cell.body)) {
      Line(" buffer " + std::to_string(b->buffer_kind) + " " + b->name + " area " + Real(b->area) + " in " +
           b->in + " out " + b->out + " pad " + b->pad + " en " + b->en + " " + std::to_string(b->en_phase));
      Related(b->related);
    } else {
      const auto& p = std::get<LibPrimitive>(cell.body);
      Line(" primitive " + p.name + " area " + Real(p.area) + " clock " + p.clock + " " +
           std::to_string(p.clock_kind) + " reset " + p.reset + " " + std::to_string(p.reset_phase) +
           " set " + p.set + " " + std::to_string(p.set_phase) + " ce " + p.enable + " " +
           std::to_string(p.enable_phase) + " oe " + p.oe + " " + std::to_string(p.oe_phase) + " data " +
           p.data + " j " + p.j + " " + std::to_string(p.j_phase) + " k " + p.k + " " +
           std::to_string(p.k_phase) + " a " + p.a + " b " + p.b + " sel " + p.select + " q " + p.out +
           " qn " + p.out_bar + " z " + p.out_z);
      Related(p.related);
    }
  }
};

// Cells print in list order, so a reordered library gives a different dump. The default fanout
// given to CompiledLibrary does not appear, so its value cannot upset a comparison.
inline std::string LibraryDump(const List<LibCellPtr>& cells, const LibHeader& header) {
  Dumper d;
  d.Line("comment " + header.comment.value_or(""));
  for (const LibCellPtr& cell : cells) d.Cell(*cell);
  return d.out;
}

}  // namespace cell_library_writer
