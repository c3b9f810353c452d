#pragma once
// The simulator and VHDL option strings as the option dialogs read and write them.
#include <string>
#include <string_view>

namespace drom::ide {

// Simulator letters: l listing, j vectors appended to the JEDEC file, d display in the
// waveform editor. Other characters (and upper case) are not known to the dialog.
struct SimulatorChoice {
  bool listing = false;
  bool append = false;
  bool display = false;
};
SimulatorChoice parse_simulator_options(std::string_view letters);
std::string build_simulator_options(const SimulatorChoice& choice);

// VHDL options: dash options with numbers run together, such as "-a-p16-s8-z0-x1".
struct VhdlChoice {
  bool analyze = false, pinnodes = false, sync = false, clock = false, force = false;
  bool create_log = false, display = false;
  int product = 16, and_inputs = 8, optimize = 0, close_mode = 1;
};
// The numbers take their defaults, then the string's values; the flags the string names
// are set (the others keep their values).
void parse_vhdl_options(VhdlChoice& choice, std::string_view text);
std::string build_vhdl_options(const VhdlChoice& choice);

// The spinners: product terms and AND inputs move between 2 and 99 (two digits, which is
// what the reader takes); the optimization level steps 0, 3, 5 and leaves other values.
int spin_count(int value, bool up);
int spin_optimize(int value, bool up);
// The number a text box holds; `fallback` when it holds no number or one above 99.
int box_number(const std::string& text, int fallback);

}  // namespace drom::ide
