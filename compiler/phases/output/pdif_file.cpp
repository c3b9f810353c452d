// The PDIF symbol file: the layout of the box and the file's sections from the pin table
// of pdif_pins.cpp, and the writer the output driver calls for every group with option p.
#include "compiler/phases/output/pdif_file.hpp"

#include <algorithm>
#include <memory>

#include "compiler/common/file_names.hpp"
#include "compiler/phases/output/output_file.hpp"
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {
namespace {

// Besides being written out as the grid, this is the width allowed for each character of a pin
// name when the box is sized.
constexpr int kGrid = 10;
// Vertical distance between neighbouring pins. The clock wedge reaches 10 up and 10 down from its
// pin, so it just fills one step.
constexpr int kStep = 20;
// The x of the box's left edge. The literal offsets 100, 120, 125 and 140 on the left, and l.w +
// 120, 140 and 160 on the right, are all placed around this value and have to move with it.
constexpr int kBodyLeft = 130;
constexpr int kMinWidth = 120;

std::string num(int v) { return std::to_string(v); }

// Where everything goes: the box, and every drawn pin with its y in drawing order.
struct Layout {
  struct Place {
    std::size_t pin;
    int y;
  };
  // Rows needed on the left, including the empty one between the control pins and the plain
  // inputs.
  int left_rows = 0;
  int w = 0;
  int h = 0;
  bool controls = false;  // enable or clock pins: a gap before the plain inputs
  std::vector<Place> left;
  std::vector<Place> right;
  int origin_y = 0;  // the attribute origin
};

// Pins come back in ascending number whatever the order of `classes`. That is why lay_out asks for
// one class at a time: a joint call would mix enables with clocks.
std::vector<std::size_t> pins_of(const PdifTable& table, std::initializer_list<int> classes) {
  std::vector<std::size_t> out;
  for (std::size_t p = 1; p < table.pins.size(); ++p) {
    if (std::find(classes.begin(), classes.end(), table.pins[p].pin_class) != classes.end()) out.push_back(p);
  }
  return out;
}

// Left pins are placed from the highest y downwards, right pins from y = 20 upwards. Row totals
// come from the class counts, while the pins placed come from each pin's final class. A pin
// counted in two classes therefore leaves a spare row and a taller box, never an overlap.
Layout lay_out(const PdifTable& table, const PdifWidths& widths) {
  const auto& c = table.counts;
  Layout l;
  l.controls = c[kPdifEnable] > 0 || c[kPdifClock] > 0;
  l.left_rows = c[kPdifEnable] + c[kPdifClock] + c[kPdifInput] + (l.controls && c[kPdifInput] > 0 ? 1 : 0);
  const int right_rows = c[kPdifBidirectional] + c[kPdifOutput];
  const int rows = std::max(l.left_rows, right_rows);
  // Four characters of room are added to the two widest names. Widths 8 and 6 give (8 + 6 + 4) *
  // 10 = 180; widths 3 and 4 give 110, which is raised to 120.
  l.w = std::max(static_cast<int>((widths.left + widths.right + 4) * kGrid), kMinWidth);
  // The extra step keeps the topmost pin inside the box: four rows give a height of 100 with the
  // top pin at 80.
  l.h = (rows + 1) * kStep;
  int y = l.left_rows * kStep;
  for (const int cls : {kPdifEnable, kPdifClock}) {
    for (const std::size_t p : pins_of(table, {cls})) {
      l.left.push_back({p, y});
      y -= kStep;
    }
  }
  if (l.controls) y -= kStep;
  for (const std::size_t p : pins_of(table, {kPdifInput})) {
    l.left.push_back({p, y});
    y -= kStep;
  }
  // The loop has already stepped past the last input, so one step is added back. With one clock
  // and two inputs there are four rows: the clock sits at 80, the inputs at 40 and 20, and the
  // origin at 20.
  l.origin_y = y + kStep;
  y = kStep;
  for (const int cls : {kPdifBidirectional, kPdifOutput}) {
    for (const std::size_t p : pins_of(table, {cls})) {
      l.right.push_back({p, y});
      y += kStep;
    }
  }
  return l;
}

// Fixed text apart from the time stamp, which is followed by a blank inside its quotes, and the
// grid taken from kGrid.
void environment(std::string& out, std::string_view created) {
  out += " {ENVIRONMENT\n";
  out += "  {PDIFvrev 3.00}\n";
  out += "  {Program \"DROM(WM) Version 5.0a\"}\n";
  out += "  {DBtype \"Schematic\"}\n";
  out += "  {DBvrev 1.01}\n";
  out += "  {DBtime \"" + std::string(created) + " \"}\n";
  out += "  {DBunit \"MIL\"}\n";
  out += "  {DBgrid " + num(kGrid) + "}\n";
  out += "  {Lyrstr \"WIRES\" 1 \"BUS\" 1 \"GATE\" 2 \"IEEE\" 2 \"PINFUN\" 3 \"PINNUM\" 1 \n";
  out += "          \"PINNAM\" 6 \"PINCON\" 4 \"REFDES\" 2 \"ATTR\" 6 \"SDOT\" 1 \n";
  out += "          \"DEVICE\" 5 \"OUTLIN\" 5 \"ATTR2\" 6 \"NOTES\" 6 \"NETNAM\" 4 \n";
  out += "          \"CMPNAM\" 5 \"BORDER\" 5}\n";
  out += " }\n\n";
  out += " {USER\n";
  out += "  {VIEW\n";
  out += "   {Mode SYMB}\n";
  out += "   {Nlst OPEN}\n";
  out += "   {Vw 0 0 2}\n";
  out += "   {Lv 12 2 2 2 0 0 2 2 2 2 0 0 2 1 2 0 0 0 0}\n";
  out += "   {Gs " + num(kGrid) + " " + num(kGrid) + "}\n";
  out += "  }\n";
  out += " }\n\n";
  out += " {DISPLAY\n";
  out += "  [Ly \"PINNUM\"]\n";
  out += "  [Ls \"SOLID\"][Wd 0]\n";
  out += "  [Ts 15][Tj \"LC\"][Tr 0][Tm \"N\"]\n";
  out += " }\n\n";
}

// The location written for a pin is the outer end of the line that picture draws for it: x = 100
// on the left, l.w + 160 on the right. The two functions must agree on these ends.
void pin_definitions(std::string& out, const PdifTable& table, const Layout& l) {
  out += "  {PIN_DEF\n";
  out += "   [Ly \"PINCON\"]\n";
  for (const auto& [p, y] : l.left) {
    out += "   {P " + table.pins[p].name + " {Pt \"INPUT\"}{Lq 0}{Ploc 100 " + num(y) + "}}\n";
  }
  for (const auto& [p, y] : l.right) {
    const char* type = table.pins[p].pin_class == kPdifBidirectional ? "I/O" : "OUTPUT";
    out += "   {P " + table.pins[p].name + " {Pt \"" + type + "\"}{Lq 0}{Ploc " + num(l.w + 160) + " " +
           num(y) + "}}\n";
  }
  out += "  }\n\n";
}

// Number positions are written first, then the pin numbers themselves in the "Sd" list. Both run
// through enables, clocks, inputs, bidirectional pins and outputs, so a change of order in one
// must be made in the other.
void package(std::string& out, const PdifTable& table, const Layout& l) {
  out += "  {PKG\n";
  out += "   [Ly \"REFDES\"]\n";
  out += "   [Ts 25][Tj \"CB\"][Tr 0][Tm \"N\"]\n";
  out += "   {Rdl " + num(l.w / 2 + kBodyLeft) + " " + num(l.h + 10) + "}\n\n";
  out += "   [Ly \"PINNUM\"]\n";
  // Each number sits 10 above its pin's line. The y values are recomputed here rather than read
  // from the layout, so this walk has to repeat the steps of lay_out.
  int y = l.left_rows * kStep + 10;
  if (l.controls) {
    out += "   [Ts 15][Tj \"RC\"]\n";
    for (std::size_t n = pins_of(table, {kPdifEnable, kPdifClock}).size(); n > 0; --n) {
      out += "   {Pnl 120 " + num(y) + "}\n";
      y -= kStep;
    }
    // Skips the same empty row that lay_out leaves, which keeps the input numbers level with their
    // pins.
    y -= kStep;
  }
  if (const std::size_t inputs = pins_of(table, {kPdifInput}).size(); inputs > 0) {
    out += "   [Ts 15][Tj \"RC\"]\n";
    for (std::size_t n = inputs; n > 0; --n) {
      out += "   {Pnl 120 " + num(y) + "}\n";
      y -= kStep;
    }
  }
  if (!l.right.empty()) {
    out += "   [Ts 15][Tj \"LC\"]\n";
    y = 30;
    for (std::size_t n = l.right.size(); n > 0; --n) {
      out += "   {Pnl " + num(l.w + 140) + " " + num(y) + "}\n";
      y += kStep;
    }
  }
  out += "\n   {Sd A";
  // Class 4 has a count of zero and yields nothing. The count only ends the scan early: it is at
  // least the number of pins whose final class is `cls`, so no pin is cut off.
  for (int cls = 1; cls <= 6; ++cls) {
    int taken = 0;
    for (std::size_t p = 1; p < table.pins.size() && taken < table.counts[cls]; ++p) {
      if (table.pins[p].pin_class != cls) continue;
      out += ' ';
      out += num(static_cast<int>(p));
      ++taken;
    }
  }
  out += "}\n";
  out += "  }\n\n";
}

// Pin names arrive with their "'" already appended, so the active-low flag is used here only for
// the bubble.
void picture(std::string& out, const PdifTable& table, const Layout& l, std::string_view device_name) {
  out += "  {PIC\n";
  out += "   [Ly \"GATE\"]\n";
  out += "   [Ts 15][Tj \"LC\"][Tr 0][Tm \"N\"]\n";
  out += "   {R " + num(kBodyLeft) + " " + num(l.h) + " " + num(l.w + kBodyLeft) + " 0}\n";
  for (const auto& [p, y] : l.left) {
    const PdifPin& pin = table.pins[p];
    if (pin.active_low) {
      out += "   {L 120 " + num(y) + " 100 " + num(y) + "}\n";
      // The bubble has its centre at 125 and radius 5, filling the gap between the shortened line
      // at 120 and the box edge at 130.
      out += "   {C 125 " + num(y) + " 5}\n";
    } else {
      out += "   {L 130 " + num(y) + " 100 " + num(y) + "}\n";
    }
    if (pin.pin_class == kPdifClock) {
      out += "   {L 130 " + num(y + 10) + " 140 " + num(y) + " 130 " + num(y - 10) + "}\n";
    }
  }
  const int x1 = l.w + kBodyLeft;
  for (const auto& [p, y] : l.right) {
    if (table.pins[p].active_low) {
      // Mirror image of the left side: for a width of 180 the edge is at 310, the bubble's centre
      // at 315, and the line runs from 320 to 340.
      out += "   {C " + num(x1 + 5) + " " + num(y) + " 5}\n";
      out += "   {L " + num(x1 + 10) + " " + num(y) + " " + num(x1 + 30) + " " + num(y) + "}\n";
    } else {
      out += "   {L " + num(x1) + " " + num(y) + " " + num(x1 + 30) + " " + num(y) + "}\n";
    }
  }
  out += "   [Ly \"PINNAM\"]\n";
  out += "   [Tj \"LC\"]\n";
  for (const auto& [p, y] : l.left) out += "   {T \"" + table.pins[p].name + "\" 140 " + num(y) + "}\n";
  out += "   [Tj \"RC\"]\n";
  for (const auto& [p, y] : l.right) {
    out += "   {T \"" + table.pins[p].name + "\" " + num(l.w + 120) + " " + num(y) + "}\n";
  }
  out += "   [Ly \"DEVICE\"]\n";
  out += "   [Tj \"CT\"]\n";
  out += "   {T \"" + pdif_upper(device_name) + "\" " + num(l.w / 2 + kBodyLeft) + " -10}\n";
  out += "  }\n\n";
}

// The origin lies at the outer end of the left pins, in the row found by lay_out, and the
// component attribute is centred on the box's top edge.
void attributes(std::string& out, const Layout& l, std::string_view component) {
  out += "  {ATR\n";
  out += "   {IN\n";
  out += "    {Org 100 " + num(l.origin_y) + "}\n";
  out += "    {Ty 255}\n";
  out += "   }\n";
  out += "   {EX\n";
  out += "    [Ly \"ATTR2\"]\n";
  out += "    [Ts 12][Tj \"CT\"][Tr 0][Tm \"N\"]\n";
  out += "    {At PLD " + std::string(component) + " " + num(l.w / 2 + kBodyLeft) + " " + num(l.h) + "}\n";
  out += "   }\n";
  out += "  }\n";
}

// Writes one empty net per classified pin, walking classes and pins exactly as the "Sd" list in
// package does, so both lists have the same order.
void detail(std::string& out, const PdifTable& table) {
  out += " {DETAIL\n";
  out += "  {ANNOTATE\n";
  out += "  }\n\n";
  out += "  {NET_DEF\n";
  for (int cls = 1; cls <= 6; ++cls) {
    int taken = 0;
    for (std::size_t p = 1; p < table.pins.size() && taken < table.counts[cls]; ++p) {
      if (table.pins[p].pin_class != cls) continue;
      out += "   {N " + table.pins[p].name + "\n   }\n";
      ++taken;
    }
  }
  out += "  }\n\n";
  out += "  {SUBCOMP\n";
  out += "  }\n";
  out += " }\n";
}

}  // namespace

// Classification must come first because it grows `widths`, which lay_out then reads. As `widths`
// is kept by the caller, the same design can give a wider box on a later call.
std::string pdif_text(const DesignGroup& design, const OutputDevice& device, std::string_view component,
                      std::string_view created, PdifWidths& widths, common::MessageReporter& messages) {
  const PdifTable table = classify_pdif_pins(design, device, widths, messages);
  const Layout l = lay_out(table, widths);
  std::string out = "{COMPONENT " + std::string(component) + ".SYM\n\n";
  environment(out, created);
  out += " {SYMBOL\n";
  pin_definitions(out, table, l);
  package(out, table, l);
  picture(out, table, l, design.device_name);
  attributes(out, l, component);
  out += " }\n\n";
  detail(out, table);
  out += "}\n";
  return out;
}

void write_pdif(OutputRun& run, GroupContext& group) {
  // The widest names so far carry over the groups of a run.
  if (!run.pdif) run.pdif = std::make_shared<PdifWidths>();
  PdifWidths& widths = *run.pdif;
  const std::string name = common::make_out_name(common::dir_part(run.source), run.source, ".pdf");
  const std::string text =
      pdif_text(group.design, *group.device, pdif_upper(run.source), run.created, widths, run.messages);
  // The text is complete before the file is opened, so errors found while classifying pins are
  // reported ahead of a failure to open it.
  if (!write_text_file(name, text)) run.messages.fatal(kCouldNotOpen, name);
}

}  // namespace drom::output
