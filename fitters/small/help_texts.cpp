// The usage and help texts of zorn7100 (standard output).
#include <string_view>

#include "fitters/small/command_line.hpp"
#include "fitters/small/fitter_paths.hpp"

namespace drom::small {

// The device list printed depends on what the program is called: the name that FileNamePart
// returns is searched for "7100" and then for "7180". A program called zorn7100 gets the three
// P7100 names, and a name holding both numbers also gets that list, because the first match wins.
void PrintUsage(Log& log, const std::string& program_path) {
  const std::string program(FileNamePart(program_path));
  // Stays an empty string, not null, when the name holds neither number, because it is passed to a
  // %s below. The -device line then ends right after "device_name ".
  const char* devices = "";
  if (program.find("7100") != std::string::npos) {
    devices = "(P7100/P7100T/P7100A)";
  } else if (program.find("7180") != std::string::npos) {
    devices = "(P7180C68/P7180C84/P7180Q100/P7180Q160/P7180T100)";
  }
  // Lines with a value in them go through log_printf, the fixed blocks through write, which takes
  // its text as it is, so a percent sign added to such a block would print literally.
  log.log_printf(channel::kConsole, " Usage: %s [-i] input_file[.tt2] {options}\n", program.c_str());
  log.write(channel::kConsole,
            " Options:\n"
            "   -help\n"
            "   -o output_file_name (for *.tt3 and *.jed) \n"
            "   -log report_file (*.doc) \n"
            "   -err error_file (*.err) \n");
  // This one line needs the device list, which is why the option text is cut into two blocks
  // around it. The order of the calls is the order on the screen.
  log.log_printf(channel::kConsole, "   -device device_name %s\n", devices);
  log.write(channel::kConsole,
            "   -module module_name\n"
            "   -preassign TRY|keep|ignore (pin preassignment options)\n"
            "   -silent (no message on screen)\n"
            "   -h2 (advanced help option)\n");
}

// The neighbouring literals join into one string, so each option line must carry its own "\n";
// without it two options would run together on one line.
void PrintAdvancedHelp(Log& log) {
  log.write(channel::kConsole,
            "   -strategy preassign = [ TRY | keep | ignore ]\n"
            "   -strategy optimize = [ ON | off ]\n"
            "   -strategy soft_buffer [ OFF | on | = node1, node2...]\n"
            "   -strategy xor_synthesis [ OFF | on | = pin1, pin2...]\n"
            "   -strategy cascade_logic [ ON | off | = pin1, pin2...]\n"
            "   -strategy foldback_logic [ ON | off | = node1, pin2...]\n"
            "   -strategy expander [ = node1, node2... ] (inverted)\n"
            "   -strategy output_fast [ on | OFF | = pin1, pin2, ..]\n"
            "   -strategy dedicated_input [ ON | off | = pin1, pin2...]\n"
            "   -strategy security = [ OFF | on ]\n"
            "   -strategy pin_keep = [ ON | off ]\n"
            "   -strategy jedec_file = file_name\n"
            "   -strategy vector_file = file_name\n"
            "   -strategy verilog_file = file_name\n"
            "   -strategy tPD = [ 15 | 7 | 10 | 12 | 25 ]\n"
            "   -strategy time_file = file_name\n"
            "   -strategy sleep [ OFF | on | = pin_name ] (power down)\n");
}

// Like the other help texts this goes to the console channel alone, so an open report or error
// file does not receive it.
void PrintExpertHelp(Log& log) {
  log.write(channel::kConsole,
            "   -strategy swap_clk_ce = [ on | off ] (swap clock and clock_enable) \n"
            "   -strategy swap_preset_reset = [ ON | off ] (swap preset and reset for low-true pin) \n"
            "   -strategy all_jedec (output all jedec bits including unused)\n"
            "   -strategy test_vector_only (output preassigned test vectors in jedec only)\n"
            "   -strategy clock_pin (dedicated_input_clock)\n"
            "   -strategy reset_pin (dedicated_input_reset)\n"
            "   -strategy oe_pin (dedicated_input_oe)\n"
            "   -strategy p7100dip48 (output jedec for DIP)\n"
            "   -abel (for ABEL as default)\n"
            "   -drom (for DROM)\n"
            "   -orcad (for ORCAD)\n"
            "   -minc (for MINC)\n"
            "   @file (which contains command line)\n");
}

}  // namespace drom::small
