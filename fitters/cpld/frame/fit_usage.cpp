// The usage texts: the options of the command line, the device list of the build, and the
// strategy items (-h2).
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/frame/fit_command_line.hpp"
#include "fitters/kit/core/messages.hpp"

namespace drom::cpld {
namespace {

// Prints the two usage texts through the kit's message printer. The basic text is put together at
// run time, because its first line carries the run's device number and its device line comes from
// run.device; the advanced text is this fixed table, printed in order. Each entry brings its own
// newline and the loop adds none, so an entry without one would run into the next. Nothing here
// ties the texts to the code that reads the options, so a changed option needs its line changed by
// hand.
constexpr const char* kAdvancedLines[] = {
    "   -strategy c [command file name]\n",
    "   -strategy ifmt (input file format) [TT | edif | eqn]\n",
    "   -strategy lib (library file name for edif input)\n",
    "   -strategy MC_power = [   OFF |   on | = pin_name1 pin_name2...] \n",
    "   -strategy open_collector = [   OFF |   on  | = pin_name1 pin_name2...]\n",
    "   -strategy JTAG = [   OFF |   on ] \n",
    "   -strategy power_reset = [   OFF |   on ] \n",
    "   -strategy pd1 [   OFF |   on | = pin_name ] (power down 1)\n",
    "   -strategy pd2 [   OFF |   on | = pin_name ] (power down 2)\n",
    "   -strategy TDI_pullup = [   OFF |   on ] \n",
    "   -strategy TMS_pullup = [   OFF |   on ] \n",
    "   -strategy DEBUG = [   on |   OFF ]\n",
    "   -strategy output_fast [on | OFF | = pin_name1 pin_name2...]\n",
    "   -strategy pin_keep [ off | ON | = pin_name1 pin_name2...]\n",
    "   -strategy security [ OFF | on ]\n",
    "   -strategy tPD = [ 15 | 7 | 10 | 12 | 25 ]\n",
    "   -strategy fast_inlatch [ OFF | on | = pin_name1 pin_name2...]\n",
    "   -strategy GCK_ITD = [ AUTO | on | off | GCK0 | GCK1 | GCK2 ]\n",
    "   -strategy Latch_Synthesis [ON | off ]\n",
    "   -strategy Optimize [ON | off]\n",
    "   -strategy Cascade_Logic [ON | off |= pin_name1 ..pin_nameN]\n",
    "   -strategy Foldback_Logic [ON | off |= node_name1 ..node_nameN]\n",
    "   -strategy Soft_Buffer [on | OFF |= node_name1 ..node_nameN]\n",
    "   -strategy XOR_Synthesis [on | OFF |= pin_name1 ..pin_nameN]\n",
    "   -strategy Push_Gate [on | OFF]\n",
    "   -strategy Verilog_sim [sdf | Verilog | OFF]\n",
    "   -strategy Vhdl_sim [sdf | vhdl | OFF]\n",
    "   -strategy Out_Edif [on | OFF]\n",
    "   -strategy Global_Fold [node_name1 ..node_nameN]\n",
    "   -strategy Global_OE [node_name1 ..node_nameN]\n",
    "   -strategy OE_node [node_Number1..node_NumberN]\n",
    "   -strategy logic_doubling [on | OFF]\n",
    "   -strategy twoclock [clockname]\n",
    "   -strategy pinfile \n",
};

}  // namespace

// Needs run.device filled in before the call, since both the number in the first line and the
// device line are taken from it.
int FitUsage(CpldRun& run) {
  fitkit::KitRun& kit = run.kit;
  // The program's own name on this system ("zorn7180", "zorn7140", "zorn7120"), without a
  // DOS extension.
  fitkit::MsgPrint(kit,
                   " Usage: zorn" + std::string(run.device.number) + " [-i] input_file[.tt2] {options}\n");
  fitkit::MsgPrint(kit, " Options:\n");
  fitkit::MsgPrint(kit, "   -help\n");
  fitkit::MsgPrint(kit, "   -o output_file_name (for *.tt3 and *.jed)\n");
  // Passed on as it stands: the line break has to be part of the device's own text.
  fitkit::MsgPrint(kit, std::string(run.device.usage_device_line));
  // Options the fitter takes for the command lines of other tools and checks, but whose
  // choice changes no output.
  fitkit::MsgPrint(kit, "   -module module_name (accepted, no effect)\n");
  fitkit::MsgPrint(kit, "   -crit AREA|SPEED|SPEED_AREA|AREA_SPEED (accepted, no effect)\n");
  fitkit::MsgPrint(kit, "   -tt ON|OFF (accepted, no effect)\n");
  fitkit::MsgPrint(kit, "   -preassign TRY|keep|ignore (pin preassignment options)\n");
  fitkit::MsgPrint(kit, "   -silent (no message on screen)\n");
  // The strategy items are not listed in this text; FitAdvancedUsage prints them.
  fitkit::MsgPrint(kit, "   -h2 (advanced help option)\n");
  // The result is a constant 0, whatever the printing did.
  return 0;
}

// Unlike FitUsage this text does not depend on the device; the run is needed only for its message
// printer.
int FitAdvancedUsage(CpldRun& run) {
  // The loop takes its bounds from the array, so adding or removing a table line needs no change
  // here.
  for (const char* line : kAdvancedLines) fitkit::MsgPrint(run.kit, line);
  return 0;
}

}  // namespace drom::cpld
