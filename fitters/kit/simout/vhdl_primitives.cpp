/*
 * Writes the VHDL that lets a model instantiate register and driver cells through components it
 * declares itself. VhdlComponentText joins the generic and port clauses of a kind and adds the
 * specification binding every instance of that component to its qrnl_vtl entity, so instances must
 * use the same name it was given.
 */
#include "fitters/kit/simout/vhdl_primitives.hpp"

#include "fitters/kit/simout/sim_model.hpp"
#include "fitters/kit/simout/vhdl_names.hpp"

namespace drom::fitkit {
namespace {

std::string GenericText(int kind, const VhdlTypeNames& t) {
  return SimIsDriver(kind)
             ? "    GENERIC (ttri, ttxz, ttzx: " + t.time + ");\n"
             : "    GENERIC (data_pin : " + t.string + "; treg, trsu, trh, trpr, trcl : " + t.time + ");\n";
}

std::string PortText(int kind, const VhdlTypeNames& t) {
  // Ends at Q's type, so a branch can close the list or append a further port, as the kSimBibuf
  // one does.
  const std::string in = " : in " + t.logic + "; Q : out " + t.logic;
  switch (kind) {
    case kSimTri:
      return "    PORT (A, EN" + in + ");\n";
    case kSimBibuf:
      return "    PORT (A, EN" + in + "; PAD : inout " + t.logic + ");\n";
    case kSimTReg:
      return "    PORT (T, CLK, AR, AS, CE" + in + ");\n";
    case kSimLatch:
      return "    PORT (D, EN, AR, AS, CE" + in + ");\n";
    default:
      return "    PORT (D, CLK, AR, AS, CE" + in + ");\n";
  }
}

}  // namespace

// Stem top gives BIBUF_top for kSimBibuf, while Q__D gives \BIBUF_Q__D\, with the backslashes
// around the whole name.
std::string VhdlPrimitiveName(int kind, const std::string& stem) {
  // "BIBUF_" before a basic identifier is one too; the cell names themselves are kept from
  // design signals, so the check is on the stem.
  if (kind == kSimBibuf)
    return VhdlIdentifier(stem) == stem ? "BIBUF_" + stem : VhdlIdentifier("BIBUF_" + stem);
  SimCell cell;
  cell.kind = kind;
  return SimCellTypeName(cell, false);
}

std::string VhdlComponentText(int kind, const std::string& name, const VhdlTypeNames& types) {
  SimCell cell;
  cell.kind = kind;
  return "\nCOMPONENT " + name + "\n" + GenericText(kind, types) + PortText(kind, types) +
         "END COMPONENT;\nFOR ALL : " + name + " USE ENTITY qrnl_vtl." + SimCellTypeName(cell, false) + ";\n";
}

}  // namespace drom::fitkit
