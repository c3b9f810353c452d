#include "fitters/kit/simout/verilog_primitives.hpp"

#include <vector>

#include "fitters/kit/core/str.hpp"

namespace drom::fitkit {
namespace {

struct ModulePort {
  std::string name;
  int direction = kSimPortInput;
};

std::vector<ModulePort> PortsOf(const SimCell& cell) {
  std::vector<ModulePort> ports;
  for (const SimPort& port : cell.ports) {
    ModulePort p{port.name, port.direction};
    StrUpper(p.name);
    ports.push_back(p);
  }
  return ports;
}

std::string Joined(const std::vector<ModulePort>& ports) {
  std::string text;
  for (std::size_t i = 0; i < ports.size(); ++i) text += (i > 0 ? ", " : "") + ports[i].name;
  return text;
}

// The head: the module line and the port declarations, inputs first. The bidirectional
// driver's PAD is an inout.
std::string HeadText(const SimCell& cell, const std::vector<ModulePort>& ports,
                     const std::string& module_name) {
  std::string text = "module " + module_name + " (" + Joined(ports) + ");\n";
  for (const ModulePort& port : ports)
    if (port.direction == kSimPortInput) text += "\tinput " + port.name + ";\n";
  for (const ModulePort& port : ports)
    if (port.direction != kSimPortInput)
      text += (cell.kind == kSimBibuf && port.name == "PAD" ? "\tinout " : "\toutput ") + port.name + ";\n";
  return text;
}

// A register or latch: Q, data (D or T), clock (CLK, or EN for a latch), AR, AS and, with a
// sixth port, CE. Timing checks apply while the register may load (enabled, no reset, no set).
std::string RegisterBody(const SimCell& cell, const std::vector<ModulePort>& ports) {
  const bool enable = ports.size() > 5;
  const std::string q = ports[0].name, data = ports[1].name, clock = ports[2].name;
  const std::string reset = ports[3].name, set = ports[4].name;
  std::string primitive = cell.kind == kSimLatch  ? "PRIM_LATCH"
                          : cell.kind == kSimTReg ? "PRIM_TFF"
                                                  : "PRIM_DFF";
  if (enable && cell.kind != kSimLatch) primitive += "E";
  std::string text = "\t" + primitive + " (" + Joined(ports) + ");\n\twire legal;\n\tassign legal = ";
  text += (enable ? ports[5].name + " & " : std::string()) + "~" + reset + " & ~" + set + ";\n";
  text += "\tspecify\n\t   specparam TREG = 8;\n\t   specparam TRSU = 30;\n\t   specparam TRH  = 15;\n";
  text += "\t   specparam TRPR = 20;\n\t   specparam TRCL = 20;\n";
  if (enable) text += "\t   specparam TREN = 30;\n";
  text += "\t   $setup  (" + data + ", posedge " + clock + " &&& legal, TRSU);\n";
  text += "\t   $hold   (posedge " + clock + " &&& legal, " + data + ", TRH);\n";
  if (enable) {
    text += "\t   $setup  (" + ports[5].name + ", posedge " + clock + " &&& legal, TREN);\n";
    text += "\t   $hold   (posedge " + clock + " &&& legal, " + ports[5].name + ", 0);\n";
  }
  text += "\t   (posedge " + reset + " => (" + q + " +: 1'b0)) = (TRCL, TRCL);\n";
  text += "\t   (posedge " + set + " => (" + q + " +: 1'b1)) = (TRPR, TRPR);\n";
  text += "\t   (posedge " + clock + " => (" + q + " +: " + data + ")) = (TREG, TREG);\n";
  return text + "\tendspecify\n";
}

// The tri-state driver: Q follows A while EN is high, else floats.
std::string TriBody(const std::vector<ModulePort>& ports) {
  const std::string q = ports[0].name, a = ports[1].name, en = ports[2].name;
  return "\tbufif1 (" + q + ", " + a + ", " + en + ");\n\tspecify\n\t   specparam TTRI = 20;\n" +
         "\t   specparam TTXZ = 40;\n\t   specparam TTZX = 40;\n\t   (" + a + " => " + q +
         ") = (TTRI, TTRI);\n" + "\t   (" + en + " => " + q +
         ") = (0, 0, TTXZ, TTZX, TTXZ, TTZX);\n\tendspecify\n";
}

// The bidirectional driver: PAD (the pin) follows A while EN is high, else floats; Q is the
// value read back from PAD. It never drives its inputs.
std::string BibufBody(const std::vector<ModulePort>& ports) {
  const std::string q = ports[0].name, a = ports[1].name, en = ports[2].name, pad = ports[3].name;
  return "\tbufif1 (" + pad + ", " + a + ", " + en + ");\n\tassign " + q + " = " + pad + ";\n" +
         "\tspecify\n\t   specparam TLOW = 25;\n\t   specparam THIGH = 25;\n" + "\t   $width (negedge " + a +
         ", TLOW);\n\t   $width (posedge " + a + ", THIGH);\n\tendspecify\n";
}

}  // namespace

std::string VerilogPrimitiveModuleText(const SimCell& cell, const std::string& module_name) {
  const std::vector<ModulePort> ports = PortsOf(cell);
  std::string body;
  if ((cell.kind == kSimDReg || cell.kind == kSimTReg || cell.kind == kSimLatch) && ports.size() >= 5)
    body = RegisterBody(cell, ports);
  else if (cell.kind == kSimTri && ports.size() >= 3)
    body = TriBody(ports);
  else if (cell.kind == kSimBibuf && ports.size() >= 4)
    body = BibufBody(ports);
  else
    return "";
  return HeadText(cell, ports, module_name) + body + "endmodule\n\n\n";
}

}  // namespace drom::fitkit
