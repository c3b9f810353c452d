#pragma once
// The cells of "aprim.lib" in two outside formats, written by cell_lib_build from the same cell
// table so names and ports cannot drift: a Liberty library (read by yosys's read_liberty,
// dfflibmap and abc -liberty) and a genlib of the combinational cells (read by berkeley-abc's
// read_genlib for its map command). Both are test and bench data. Combinational cells of more
// than 6 inputs are left out of both (berkeley-abc cannot take them).
#include <string>
#include <vector>

namespace drom::fitkit {

struct FormatCell {
  enum Kind { kGate, kRegister, kTri, kBuffer } kind = kGate;
  std::string name;
  std::string area;
  int delay = 0;       // ns, from the table's timing row
  std::string output;  // gate: its output pin
  std::string expr;    // gate: the function in the library's syntax (!, *, +, CONST0, CONST1)
  std::string type;    // register: DG, TG or LG; buffer: I_BUF, O_BUF, BI_BUF, TS_BUF, CLK_BUF
  std::string clock;   // register: RECK, FECK, L0 or L1
  // register: clock, reset, set, clock enable, output enable, data, Q, QN, Z as in the table
  // ('*' none, '!' phase -1); tri: input, output enable, output; buffer: input, output, pad,
  // enable.
  std::vector<std::string> pins;
};

// The inputs of a library expression in order of first appearance.
std::vector<std::string> FormatExprInputs(const std::string& expr);

std::string LibertyText(const std::string& library, const std::vector<FormatCell>& cells);
std::string GenlibText(const std::vector<FormatCell>& cells);

}  // namespace drom::fitkit
