#include "fitters/kit/simout/vhdl_primitives.hpp"

#include "fitters/kit/simout/sim_model.hpp"
#include "fitters/kit/simout/vhdl_names.hpp"

namespace drom::fitkit {
namespace {

bool IsDriver(int kind) { return kind == kSimTri || kind == kSimBibuf; }

std::string GenericText(int kind) {
  return IsDriver(kind) ? "    GENERIC (ttri, ttxz, ttzx: TIME);\n"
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

// The drive of the output (TRI: Q; BIBUF: PAD, whose value Q then reads back).
std::string DriverBody(int kind) {
  const std::string out = kind == kSimBibuf ? "PAD" : "Q";
  std::string text =
      "    PROCESS (A, EN)\n"
      "    BEGIN\n"
      "        IF EN = '1' THEN\n"
      "            " +
      out +
      " <= TRANSPORT A AFTER ttri;\n"
      "        ELSIF EN = '0' THEN\n"
      "            " +
      out +
      " <= TRANSPORT 'Z' AFTER ttxz;\n"
      "        ELSE\n"
      "            " +
      out +
      " <= TRANSPORT 'X' AFTER ttri;\n"
      "        END IF;\n"
      "    END PROCESS;\n";
  if (kind == kSimBibuf) text += "    Q <= PAD;\n";
  return text;
}

std::string RegisterBody(int kind) {
  std::string take;
  switch (kind) {
    case kSimTReg:
      take =
          "        ELSIF rising_edge(CLK) THEN\n"
          "            IF CE = '1' AND T = '1' THEN\n"
          "                state <= NOT state;\n"
          "                Q <= NOT state AFTER treg;\n"
          "            END IF;\n";
      break;
    case kSimLatch:
      take =
          "        ELSIF EN = '1' AND CE = '1' THEN\n"
          "            state <= D;\n"
          "            Q <= D AFTER treg;\n";
      break;
    default:
      take =
          "        ELSIF rising_edge(CLK) THEN\n"
          "            IF CE = '1' THEN\n"
          "                state <= D;\n"
          "                Q <= D AFTER treg;\n"
          "            END IF;\n";
  }
  const std::string sensitivity = kind == kSimLatch ? "D, EN, AR, AS, CE" : "CLK, AR, AS";
  return "    SIGNAL state : std_logic;\n"
         "BEGIN\n"
         "    PROCESS (" +
         sensitivity +
         ")\n"
         "    BEGIN\n"
         "        IF AR = '1' THEN\n"
         "            state <= '0';\n"
         "            Q <= '0' AFTER trcl;\n"
         "        ELSIF AS = '1' THEN\n"
         "            state <= '1';\n"
         "            Q <= '1' AFTER trpr;\n" +
         take +
         "        END IF;\n"
         "    END PROCESS;\n";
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
  return "\nCOMPONENT " + name + "\n" + GenericText(kind) + PortText(kind) + "END COMPONENT;\n";
}

std::string VhdlPrimitiveUnitText(int kind, const std::string& name) {
  std::string text = "\nLIBRARY IEEE;\nUSE IEEE.std_logic_1164.all;\n\nENTITY " + name + " IS\n" +
                     GenericText(kind) + PortText(kind) + "END " + name + ";\n\nARCHITECTURE behavior OF " +
                     name + " IS\n";
  text += IsDriver(kind) ? "BEGIN\n" + DriverBody(kind) : RegisterBody(kind);
  return text + "END behavior;\n";
}

}  // namespace drom::fitkit
