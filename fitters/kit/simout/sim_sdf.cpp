// The SDF timing file of the post-fit timing model: one CELL per model cell, its input
// delays as IOPATHs to the output (rise and fall, min:typ:max all equal), registers with
// their edge-triggered paths and setup and hold checks.
#include <ctime>
#include <sstream>
#include <string>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/simout/sim_cell_order.hpp"
#include "fitters/kit/simout/sim_writers.hpp"

namespace drom::fitkit {
namespace {

std::string Triple(int delay) {
  const std::string d = std::to_string(delay);
  return "(" + d + ":" + d + ":" + d + ")";
}

// Leaves CELL, DELAY and ABSOLUTE open; Cell has to write the three closing parentheses after the
// paths.
void CellHead(std::ostringstream& out, const SimCell& cell) {
  out << "    (CELL\n    (CELLTYPE \"" << cell.type << "\")\n    (INSTANCE " << SimInstanceName(cell)
      << ")\n    (DELAY (ABSOLUTE\n";
}

// Writes no line end, because the caller decides whether a plain newline or the parenthesis
// closing ABSOLUTE follows.
void IoPath(std::ostringstream& out, const std::string& in, const std::string& to, int delay) {
  out << "      (IOPATH " << in << " " << to << " " << Triple(delay) << " " << Triple(delay) << ")";
}

// Comparing one character more than a holds takes in its terminator, so a name that is merely a
// prefix of b does not match.
bool SameNoCase(const std::string& a, const char* b) {
  return StrNCmpNoCase(a.c_str(), b, a.size() + 1) == 0;
}

void Cell(std::ostringstream& out, const SimCell& cell, int setup, int hold) {
  // A cell without ports is dropped before its head is written, as port 1 is read right after it.
  if (cell.ports.empty()) return;
  CellHead(out, cell);
  const std::string& q = cell.ports.at(1).name;
  const int last = cell.ports.count();
  if (SimIsRegister(cell.kind)) {
    // Paths start at port 3, the clock; the data port 2 gets no path of its own and appears in the
    // setup and hold checks instead.
    for (int k = 3; k <= last; ++k) {
      const SimPort& port = cell.ports.at(k);
      // The clock enable has no path to the output, so its turn only closes ABSOLUTE. This relies
      // on CE being the last port: with six ports, AS at 5 ends in a plain newline and CE at 6
      // adds the parenthesis; with five, AS closes it itself.
      if (SameNoCase(port.name, "ce")) {
        out << "     )\n";
        continue;
      }
      out << "      (IOPATH (posedge " << port.name << ") " << q << " " << Triple(port.delay) << " "
          << Triple(port.delay) << ")" << (k == last ? " )\n" : "\n");
    }
    const std::string& data = cell.ports.at(2).name;
    const std::string& clock = cell.ports.at(3).name;
    out << "    )\n    (TIMINGCHECK\n";
    out << "      (SETUP " << data << " (posedge " << clock << ") " << Triple(setup) << ")\n";
    out << "      (HOLD " << data << " (posedge " << clock << ") " << Triple(hold) << ")\n";
    out << "    ))\n";
    return;
  }
  // The closing parenthesis belongs after the last input, not the last port: a bidirectional cell
  // has PAD, an output, at position 4, so its paths end at 3.
  int inputs_last = 0;
  for (int k = 2; k <= last; ++k)
    if (cell.ports.at(k).direction == kSimPortInput) inputs_last = k;
  for (int k = 2; k <= inputs_last; ++k) {
    const SimPort& port = cell.ports.at(k);
    if (cell.kind == kSimBibuf) {
      IoPath(out, port.name, q, port.delay);
      out << "\n";
      IoPath(out, port.name, "PAD", port.delay);
    } else {
      IoPath(out, port.name, q, port.delay);
    }
    out << (k == inputs_last ? " )\n" : "\n");
  }
  out << "    ))\n";
}

}  // namespace

std::string SimSdfText(KitRun& run, const Fct& fct, const SimModel& model) {
  const int setup = run.host->DevSetupTime();
  const int hold = run.host->DevHoldTime();
  const std::string name = fct.name.value_or("");
  const std::string stem = StrFileStem(name.c_str()).value_or("");
  const std::string date = SimDateText(run, "%m/%d/%y %H:%M:%S");

  std::ostringstream out;
  out << "(DELAYFILE\n(SDFVERSION \"1.0\")\n(DESIGN \"" << stem << "\")\n(DATE\"" << date << "\")\n";
  // The time scale makes the whole numbers written by Triple count as nanoseconds.
  out << "(VENDOR \"QUARN\")\n(PROGRAM \"QUARN FITTER\")\n(VERSION \"Version 1.5\")\n(DIVIDER . )\n"
         "(TIMESCALE 1ns)\n";
  for (const SimMacrocell& mc : model.macrocells)
    SimForEachCell(mc, [&](const SimCell& cell) { Cell(out, cell, setup, hold); });
  out << ")\n";
  return out.str();
}

}  // namespace drom::fitkit
