#include "fitters/kit/simout/vhdl_primitives.hpp"

#include "fitters/kit/simout/sim_model.hpp"
#include "fitters/kit/simout/vhdl_names.hpp"

namespace drom::fitkit {
namespace {

std::string GenericText(int kind) {
  return SimIsDriver(kind) ? "    GENERIC (ttri, ttxz, ttzx: TIME);\n"
                           : "    GENERIC (data_pin : STRING; treg, trsu, trh, trpr, trcl : TIME);\n";
}

std::string PortText(int kind) {
  switch (kind) {
    case kSimTri:
      return "    PORT (A, EN : in std_logic; Q : out std_logic);\n";
    case kSimBibuf:
      return "    PORT (A, EN : in std_logic; Q : out std_logic; PAD : inout std_logic);\n";
    case kSimTReg:
      return "    PORT (T, CLK, AR, AS, CE : in std_logic; Q : out std_logic);\n";
    case kSimLatch:
      return "    PORT (D, EN, AR, AS, CE : in std_logic; Q : out std_logic);\n";
    default:
      return "    PORT (D, CLK, AR, AS, CE : in std_logic; Q : out std_logic);\n";
  }
}

}  // namespace

std::string VhdlPrimitiveName(int kind, const std::string& stem) {
  // "BIBUF_" before a basic identifier is one too; the cell names themselves are kept from
  // design signals, so the check is on the stem.
  if (kind == kSimBibuf)
    return VhdlIdentifier(stem) == stem ? "BIBUF_" + stem : VhdlIdentifier("BIBUF_" + stem);
  SimCell cell;
  cell.kind = kind;
  return SimCellTypeName(cell, false);
}

std::string VhdlComponentText(int kind, const std::string& name) {
  SimCell cell;
  cell.kind = kind;
  return "\nCOMPONENT " + name + "\n" + GenericText(kind) + PortText(kind) +
         "END COMPONENT;\nFOR ALL : " + name + " USE ENTITY qrnl_vtl." + SimCellTypeName(cell, false) + ";\n";
}

}  // namespace drom::fitkit
