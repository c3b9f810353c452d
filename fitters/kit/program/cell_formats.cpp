#include "fitters/kit/program/cell_formats.hpp"

#include <cctype>
#include <map>
#include <string>

namespace drom::fitkit {
namespace {

// Combinational cells of more inputs are left out of both forms: berkeley-abc maps with cuts
// of at most 6 inputs, its genlib reader fails on cells of 32 inputs or more, and deriving a
// genlib from a Liberty cell of 64 inputs takes it forever.
constexpr std::size_t kMaxGateInputs = 6;

bool Mappable(const FormatCell& cell) {
  return cell.kind != FormatCell::kGate || FormatExprInputs(cell.expr).size() <= kMaxGateInputs;
}

// Walks a library expression and records, per input, whether it occurs under an even number
// of negations (bit 1) and under an odd number (bit 2): the pin's phase for genlib.
class PhaseScan {
 public:
  explicit PhaseScan(const std::string& expr) : text_(expr) {}
  std::map<std::string, int> Run() {
    Expr(false);
    return phases_;
  }

 private:
  void Blank() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0) ++at_;
  }
  void Expr(bool negated) {
    Term(negated);
    for (Blank(); at_ < text_.size() && text_[at_] == '+'; Blank()) {
      ++at_;
      Term(negated);
    }
  }
  void Term(bool negated) {
    Factor(negated);
    for (Blank(); at_ < text_.size() && (text_[at_] == '*' || text_[at_] == '.'); Blank()) {
      ++at_;
      Factor(negated);
    }
  }
  void Factor(bool negated) {
    Blank();
    if (at_ >= text_.size()) return;
    if (text_[at_] == '!') {
      ++at_;
      Factor(!negated);
    } else if (text_[at_] == '(') {
      ++at_;
      Expr(negated);
      Blank();
      if (at_ < text_.size() && text_[at_] == ')') ++at_;
    } else {
      std::string name;
      while (at_ < text_.size() &&
             (std::isalnum(static_cast<unsigned char>(text_[at_])) != 0 || text_[at_] == '_'))
        name += text_[at_++];
      if (name.empty()) {
        ++at_;
        return;
      }
      if (name != "CONST0" && name != "CONST1") phases_[name] |= negated ? 2 : 1;
    }
  }

  const std::string& text_;
  std::size_t at_ = 0;
  std::map<std::string, int> phases_;
};

std::string Bare(const std::string& pin) { return pin == "*" ? "" : pin[0] == '!' ? pin.substr(1) : pin; }
bool Inverted(const std::string& pin) { return !pin.empty() && pin[0] == '!'; }

// A Liberty function text: the library's syntax but constants as 1 and 0.
std::string LibertyFunction(const std::string& expr) {
  std::string text = expr;
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  if (text == "CONST1") return "1";
  if (text == "CONST0") return "0";
  return text;
}

// A zero delay is written as 0.001 ns: berkeley-abc's Liberty reader takes positive delays only.
std::string Timing(const std::string& related, int delay, const char* sense) {
  const std::string d = delay > 0 ? std::to_string(delay) : "0.001";
  std::string text = "      timing() {\n        related_pin : \"" + related + "\";\n";
  if (sense != nullptr) text += std::string("        timing_sense : ") + sense + ";\n";
  text += "        cell_rise(scalar) { values(\"" + d + "\"); }\n";
  text += "        cell_fall(scalar) { values(\"" + d + "\"); }\n";
  text += "        rise_transition(scalar) { values(\"0\"); }\n";
  text += "        fall_transition(scalar) { values(\"0\"); }\n      }\n";
  return text;
}

std::string InputPin(const std::string& name, bool clock = false) {
  return "    pin(" + name + ") { direction : input; capacitance : 1;" + (clock ? " clock : true;" : "") +
         " }\n";
}

const char* Sense(int phase) {
  return phase == 1 ? "positive_unate" : phase == 2 ? "negative_unate" : "non_unate";
}

std::string LibertyGate(const FormatCell& cell) {
  std::string text = "  cell(" + cell.name + ") {\n    area : " + cell.area + ";\n";
  const std::map<std::string, int> phases = PhaseScan(cell.expr).Run();
  const std::vector<std::string> inputs = FormatExprInputs(cell.expr);
  for (const std::string& in : inputs) text += InputPin(in);
  text += "    pin(" + cell.output + ") {\n      direction : output;\n      function : \"" +
          LibertyFunction(cell.expr) + "\";\n";
  for (const std::string& in : inputs) text += Timing(in, cell.delay, Sense(phases.at(in)));
  return text + "    }\n  }\n";
}

// Flip-flops and latches. A flip-flop lists only the pins of its ff group: yosys's dfflibmap
// takes a cell only when every input is the clock, the data, the clear or the preset, so the
// clock enable CE is left out and enables are mapped to logic (the kit reads a register
// without CE connection as always enabled). A T flip-flop toggles: its next state reads its
// own state, which dfflibmap's reader of next_state cannot take (it warned about the cell in
// every run that read the library). It is described as it is and marked dont_use, which
// dfflibmap and abc honour by passing the cell over unread.
std::string LibertyRegister(const FormatCell& cell) {
  const std::vector<std::string>& p = cell.pins;
  const bool latch = cell.type == "LG";
  const bool toggle = cell.type == "TG";
  const std::string clock = Bare(p[0]), reset = Bare(p[1]), set = Bare(p[2]), enable = Bare(p[3]);
  const std::string data = Bare(p[5]);
  auto level = [](const std::string& pin) { return (Inverted(pin) ? "!" : "") + Bare(pin); };
  std::string text = "  cell(" + cell.name + ") {\n    area : " + cell.area + ";\n";
  if (toggle) text += "    dont_use : true;\n";
  if (latch) {
    const std::string gate = (cell.clock == "L0" ? "!" : "") + clock;
    text += "    latch(IQ, IQN) {\n      enable : \"" +
            (enable.empty() ? gate : "(" + gate + ")*(" + level(p[3]) + ")") + "\";\n      data_in : \"" +
            data + "\";\n";
  } else {
    text += "    ff(IQ, IQN) {\n      clocked_on : \"" + std::string(cell.clock == "FECK" ? "!" : "") +
            clock + "\";\n      next_state : \"" + (toggle ? "(" + data + "*!IQ)+(!" + data + "*IQ)" : data) +
            "\";\n";
  }
  if (!reset.empty()) text += "      clear : \"" + level(p[1]) + "\";\n";
  if (!set.empty()) text += "      preset : \"" + level(p[2]) + "\";\n";
  if (!reset.empty() && !set.empty()) text += "      clear_preset_var1 : L;\n      clear_preset_var2 : H;\n";
  text += "    }\n";
  text += InputPin(clock, !latch) + InputPin(data);
  if (!reset.empty()) text += InputPin(reset);
  if (!set.empty()) text += InputPin(set);
  if (!enable.empty() && latch) text += InputPin(enable);
  for (std::size_t out = 6; out < 8; ++out) {
    if (p[out] == "*") continue;
    text += "    pin(" + p[out] + ") {\n      direction : output;\n      function : \"" +
            (out == 6 ? "IQ" : "IQN") + "\";\n";
    text += Timing(clock, cell.delay, nullptr);
    text += "    }\n";
  }
  return text + "  }\n";
}

std::string ThreeState(const std::string& enable) { return Inverted(enable) ? Bare(enable) : "!" + enable; }

std::string LibertyTri(const FormatCell& cell) {
  const std::vector<std::string>& p = cell.pins;
  std::string text = "  cell(" + cell.name + ") {\n    area : " + cell.area + ";\n";
  text += InputPin(p[0]) + InputPin(Bare(p[1]));
  text += "    pin(" + p[2] + ") {\n      direction : output;\n      function : \"" + p[0] +
          "\";\n      three_state : \"" + ThreeState(p[1]) + "\";\n";
  text += Timing(p[0], cell.delay, "positive_unate") + "    }\n  }\n";
  return text;
}

std::string LibertyBuffer(const FormatCell& cell) {
  const std::string &in = cell.pins[0], &out = cell.pins[1], &pad = cell.pins[2], &en = cell.pins[3];
  const bool pad_in = cell.type == "I_BUF" || cell.type == "CLK_BUF";
  std::string text = "  cell(" + cell.name + ") {\n    area : " + cell.area + ";\n";
  if (in != "*") text += InputPin(in);
  if (en != "*") text += InputPin(Bare(en));
  const std::string pad_dir = pad_in ? "input" : out != "*" ? "inout" : "output";
  text += "    pin(" + pad + ") {\n      direction : " + pad_dir + ";\n      is_pad : true;\n";
  if (!pad_in) {
    text += "      function : \"" + in + "\";\n";
    if (en != "*") text += "      three_state : \"" + ThreeState(en) + "\";\n";
    text += Timing(in, cell.delay, "positive_unate");
  } else {
    text += "      capacitance : 1;\n";
  }
  text += "    }\n";
  if (out != "*") {
    text += "    pin(" + out + ") {\n      direction : output;\n      function : \"" + pad + "\";\n";
    text += Timing(pad, cell.delay, "positive_unate") + "    }\n";
  }
  return text + "  }\n";
}

}  // namespace

std::vector<std::string> FormatExprInputs(const std::string& expr) {
  std::vector<std::string> inputs;
  std::string name;
  for (char c : expr + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_') {
      name += c;
      continue;
    }
    if (!name.empty() && name != "CONST0" && name != "CONST1") {
      bool seen = false;
      for (const std::string& s : inputs) seen = seen || s == name;
      if (!seen) inputs.push_back(name);
    }
    name.clear();
  }
  return inputs;
}

std::string LibertyText(const std::string& library, const std::vector<FormatCell>& cells) {
  std::string text = "/* Generated by cell_lib_build from data/cells/cells.txt; do not edit. */\n";
  text += "library(" + library + ") {\n";
  text += "  delay_model : table_lookup;\n  time_unit : \"1ns\";\n  voltage_unit : \"1V\";\n";
  text += "  current_unit : \"1mA\";\n  pulling_resistance_unit : \"1kohm\";\n";
  text += "  capacitive_load_unit(1, pf);\n  default_max_transition : 10;\n";
  text += "  default_input_pin_cap : 1;\n  default_output_pin_cap : 0;\n  default_inout_pin_cap : 1;\n";
  for (const FormatCell& cell : cells) {
    if (!Mappable(cell)) continue;
    switch (cell.kind) {
      case FormatCell::kGate:
        text += LibertyGate(cell);
        break;
      case FormatCell::kRegister:
        text += LibertyRegister(cell);
        break;
      case FormatCell::kTri:
        text += LibertyTri(cell);
        break;
      case FormatCell::kBuffer:
        text += LibertyBuffer(cell);
        break;
    }
  }
  return text + "}\n";
}

std::string GenlibText(const std::vector<FormatCell>& cells) {
  std::string text = "# Generated by cell_lib_build from data/cells/cells.txt; do not edit.\n";
  text += "# The combinational cells of aprim.lib.\n";
  for (const FormatCell& cell : cells) {
    if (cell.kind != FormatCell::kGate || !Mappable(cell)) continue;
    std::string expr = cell.expr;
    while (!expr.empty() && expr.front() == ' ') expr.erase(expr.begin());
    text += "GATE " + cell.name + " " + cell.area + " " + cell.output + "=" + expr + ";\n";
    const std::map<std::string, int> phases = PhaseScan(cell.expr).Run();
    const std::string d = std::to_string(cell.delay);
    for (const std::string& in : FormatExprInputs(cell.expr)) {
      const int phase = phases.at(in);
      const char* name = phase == 1 ? "NONINV" : phase == 2 ? "INV" : "UNKNOWN";
      text += "  PIN " + in + " " + name + " 1 999 " + d + " 0 " + d + " 0\n";
    }
  }
  return text;
}

}  // namespace drom::fitkit
