// Build step: writes the kit's two cell libraries, "quarn.std" and "aprim.lib", in the
// library's text form from the one cell table data/cells/cells.txt (its head describes the
// rows), and on request the cells of aprim.lib as a Liberty library and a genlib.
//   cell_lib_build TABLE QUARN_OUTPUT APRIM_OUTPUT [APRIM_LIBERTY APRIM_GENLIB]
// Exit status 0, or 1 after a message naming the table line that is wrong.
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fitters/kit/program/cell_formats.hpp"
#include "platform/atomic_output.hpp"
#include "platform/regular_file.hpp"

namespace {

using drom::fitkit::FormatCell;

struct TableError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The comma-separated items of a column.
std::vector<std::string> Split(const std::string& column) {
  std::vector<std::string> items;
  std::stringstream list(column);
  for (std::string item; std::getline(list, item, ',');) items.push_back(item);
  return items;
}

struct Libraries {
  std::string quarn, aprim;
  std::map<std::string, int> timing;
  std::vector<FormatCell> aprim_cells;  // the aprim rows, for the Liberty and genlib forms

  void Record(const std::string& libs, FormatCell cell) {
    for (const std::string& lib : Split(libs)) {
      if (lib == "aprim") aprim_cells.push_back(cell);
    }
  }

  void Add(const std::string& libs, const std::string& text) {
    bool any = false;
    for (const std::string& lib : Split(libs)) {
      if (lib == "quarn") {
        quarn += text;
      } else if (lib == "aprim") {
        aprim += text;
      } else {
        throw TableError("unknown library " + lib);
      }
      any = true;
    }
    if (!any) throw TableError("no library");
  }
  int Delay(const std::string& name) const {
    const auto found = timing.find(name);
    if (found == timing.end()) throw TableError("unknown timing " + name);
    return found->second;
  }
  // One pin line: 6 values, then setup and hold for primitives.
  std::string PinLine(const std::string& pin, const std::string& delay, bool primitive, bool checked) const {
    const std::string d = std::to_string(Delay(delay));
    std::string line = "  PIN " + pin + " NONINV " + d + " " + d + " 0 0 1 0";
    if (primitive) {
      line += checked ? " " + std::to_string(Delay("setup")) + " " + std::to_string(Delay("hold")) : " 0 0";
    }
    return line + "\n";
  }
};

// Cell names go between double quotes, so that a keyword (INV, BUF) can name a cell.
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

void Need(const std::vector<std::string>& w, std::size_t n) {
  if (w.size() != n) throw TableError("expected " + std::to_string(n) + " columns");
}

std::string Bare(const std::string& pin) { return pin == "*" ? "" : pin[0] == '!' ? pin.substr(1) : pin; }

void Gate(Libraries& libs, const std::vector<std::string>& w, const std::string& line) {
  if (w.size() < 8 || w[6] != "=") throw TableError("gate LIBS NAME AREA TIMING OUTPUT = EXPRESSION");
  const std::string expr = line.substr(line.find('=') + 1);
  std::string text = "GATE 0 0 " + Quoted(w[2]) + " " + w[3] + " " + w[5] + " =" + expr + " ;\n";
  for (const std::string& input : drom::fitkit::FormatExprInputs(expr))
    text += libs.PinLine(input, w[4], false, false);
  libs.Add(w[1], text);
  libs.Record(w[1], FormatCell{FormatCell::kGate, w[2], w[3], libs.Delay(w[4]), w[5], expr, "", "", {}});
}

void Gates(Libraries& libs, const std::vector<std::string>& w) {
  Need(w, 8);
  const int from = std::stoi(w[3]), to = std::stoi(w[4]);
  const std::string& op = w[5];
  const bool inverted = op == "nand" || op == "nor";
  if (from < 1 || to < from) throw TableError("bad range");
  const std::string join = op == "and" || op == "nand" ? " * " : op == "or" || op == "nor" ? " + " : "";
  if (join.empty()) throw TableError("unknown operator " + op);
  for (int n = from; n <= to; ++n) {
    std::string expr;
    for (int k = 1; k <= n; ++k) expr += (k > 1 ? join : "") + "A" + std::to_string(k);
    if (inverted) expr = "!(" + expr + ")";
    std::string text = "GATE 0 0 " + Quoted(w[2] + std::to_string(n)) + " " + w[6] + " Q = " + expr + " ;\n";
    text += libs.PinLine("*", w[7], false, false);
    libs.Add(w[1], text);
    libs.Record(
        w[1],
        FormatCell{
            FormatCell::kGate, w[2] + std::to_string(n), w[6], libs.Delay(w[7]), "Q", expr, "", "", {}});
  }
}

// A register or latch with its pins in table order: clock, reset, set, clock enable, output
// enable, data, outputs.
std::string Register(const Libraries& libs, const std::string& name, const std::string& kind,
                     const std::string& clock, const std::vector<std::string>& pins) {
  std::string text = "PGATE 0 0 " + kind + " " + Quoted(name) + " 1 " + pins[0] + " " + clock;
  for (std::size_t i = 1; i < pins.size(); ++i) text += " " + pins[i];
  text += "\n";
  const char* roles[] = {"clock", "reset", "set", "enable", "buffer2", "pass"};
  for (std::size_t out = 6; out < 9; ++out) {
    if (pins[out] == "*") continue;
    text += " RELATED_OUTPUT_PIN " + pins[out] + " 999\n";
    for (std::size_t in = 0; in < 6; ++in) {
      if (pins[in] == "*") continue;
      const bool checked = in == 3 || in == 5;
      text += libs.PinLine(Bare(pins[in]), roles[in], true, checked);
    }
  }
  return text;
}

void Registers(Libraries& libs, const std::vector<std::string>& w) {
  Need(w, 6);
  const std::string& kind = w[3];
  const bool latch = kind == "LG";
  const std::vector<std::string> clocks = Split(w[4]);
  const std::vector<std::string> controls = Split(w[5]);
  const std::map<std::string, std::pair<int, std::string>> slot = {
      {"R", {1, "AR"}}, {"S", {2, "AS"}}, {"E", {3, "CE"}}, {"OE", {4, "OE"}}};
  int combinations = 1;
  for (std::size_t i = 0; i < controls.size(); ++i) combinations *= 3;
  for (const std::string& clock : clocks) {
    for (int c = 0; c < combinations; ++c) {
      std::vector<std::string> pins = {latch ? "EN" : "CLK",     "*", "*",  "*", "*",
                                       kind == "TG" ? "T" : "D", "Q", "QN", "Z"};
      std::string name = w[2] + "_" + clock;
      int code = c;
      for (const std::string& control : controls) {
        const auto found = slot.find(control);
        if (found == slot.end()) throw TableError("unknown control " + control);
        const int way = code % 3;
        code /= 3;
        if (way == 0) continue;
        pins[static_cast<std::size_t>(found->second.first)] = (way == 2 ? "!" : "") + found->second.second;
        name += "_" + control + (way == 2 ? "N" : "");
      }
      libs.Add(w[1], Register(libs, name, kind, clock, pins));
      libs.Record(
          w[1], FormatCell{FormatCell::kRegister, name, "1", libs.Delay("clock"), "", "", kind, clock, pins});
    }
  }
}

void OneRegister(Libraries& libs, const std::vector<std::string>& w) {
  Need(w, 14);
  const std::vector<std::string> pins(w.begin() + 5, w.end());
  libs.Add(w[1], Register(libs, w[2], w[3], w[4], pins));
  libs.Record(w[1],
              FormatCell{FormatCell::kRegister, w[2], "1", libs.Delay("clock"), "", "", w[3], w[4], pins});
}

void Tri(Libraries& libs, const std::vector<std::string>& w) {
  Need(w, 6);
  std::string text = "PGATE 0 0 THG " + w[2] + " 1 " + w[3] + " " + w[4] + " " + w[5] + "\n";
  text += " RELATED_OUTPUT_PIN " + w[5] + " 999\n";
  text += libs.PinLine(w[3], "buffer1", true, false) + libs.PinLine(Bare(w[4]), "buffer2", true, false);
  libs.Add(w[1], text);
  libs.Record(
      w[1],
      FormatCell{FormatCell::kTri, w[2], "1", libs.Delay("buffer1"), "", "", "", "", {w[3], w[4], w[5]}});
}

void Buffer(Libraries& libs, const std::vector<std::string>& w) {
  Need(w, 8);
  const std::string& kind = w[3];
  std::string text =
      "PGATE 0 0 BUF " + kind + " " + w[2] + " 1 " + w[4] + " " + w[5] + " " + w[6] + " " + w[7] + "\n";
  const bool pad_in = kind == "I_BUF" || kind == "CLK_BUF";
  std::vector<std::string> outputs = {w[5]};
  std::vector<std::pair<std::string, std::string>> inputs = {{w[4], "buffer1"}, {Bare(w[7]), "buffer2"}};
  if (pad_in) {
    inputs.emplace_back(w[6], "buffer1");
  } else {
    outputs.push_back(w[6]);
  }
  for (const std::string& out : outputs) {
    if (out == "*") continue;
    text += " RELATED_OUTPUT_PIN " + out + " 999\n";
    for (const auto& [pin, delay] : inputs) {
      if (pin != "*" && !pin.empty()) text += libs.PinLine(pin, delay, false, false);
    }
  }
  libs.Add(w[1], text);
  libs.Record(
      w[1],
      FormatCell{
          FormatCell::kBuffer, w[2], "1", libs.Delay("buffer1"), "", "", kind, "", {w[4], w[5], w[6], w[7]}});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr,
                 "usage: cell_lib_build TABLE QUARN_OUTPUT APRIM_OUTPUT [APRIM_LIBERTY APRIM_GENLIB]\n");
    return 1;
  }
  const std::optional<std::string> table = drom::platform::read_regular_file(argv[1]);
  if (!table) {
    std::fprintf(stderr, "cell_lib_build: cannot read %s\n", argv[1]);
    return 1;
  }
  Libraries libs;
  const std::string head = "# Generated by cell_lib_build from data/cells/cells.txt; do not edit.\n";
  libs.quarn = head + "# quarn.std: the QZV71xx macrocell, the target of the technology mapping.\n";
  libs.aprim = head + "# aprim.lib: the timing model's primitives, which EDIF netlists are bound to.\n";
  std::istringstream lines(*table);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    const std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    try {
      if (w[0] == "timing") {
        Need(w, 3);
        libs.timing[w[1]] = std::stoi(w[2]);
      } else if (w[0] == "gate") {
        Gate(libs, w, line);
      } else if (w[0] == "gates") {
        Gates(libs, w);
      } else if (w[0] == "registers") {
        Registers(libs, w);
      } else if (w[0] == "register") {
        OneRegister(libs, w);
      } else if (w[0] == "tri") {
        Tri(libs, w);
      } else if (w[0] == "buffer") {
        Buffer(libs, w);
      } else {
        throw TableError("unknown row type " + w[0]);
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s:%d: %s\n", argv[1], number, e.what());
      return 1;
    }
  }
  if (!drom::platform::write_file_atomically(argv[2], libs.quarn) ||
      !drom::platform::write_file_atomically(argv[3], libs.aprim)) {
    std::fprintf(stderr, "cell_lib_build: cannot write the libraries\n");
    return 1;
  }
  if (argc == 6 &&
      (!drom::platform::write_file_atomically(argv[4],
                                              drom::fitkit::LibertyText("aprim", libs.aprim_cells)) ||
       !drom::platform::write_file_atomically(argv[5], drom::fitkit::GenlibText(libs.aprim_cells)))) {
    std::fprintf(stderr, "cell_lib_build: cannot write the Liberty and genlib forms\n");
    return 1;
  }
  return 0;
}
