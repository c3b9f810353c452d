#pragma once
// The simulator and VHDL option strings as the option dialogs read and write them.
#include <string>
#include <string_view>

namespace drom::ide {

// Compiler letters: one flag per letter or letter pair, in the order they are written,
// and the minimization level ("m" and one digit, always written). Flags persist between
// openings of the dialog: parsing only sets the flags of the letters present.
inline constexpr const char* kCompilerLetters[] = {"j", "h", "i", "f", "x", "a", "l", "e", "p",  "b",  "c",
                                                   "t", "zx", "zq", "kb", "kd", "ks", "kx", "g", "d", "s", "w",
                                                   "o", "n"};
inline constexpr int kCompilerLetterCount = 24;
struct CompilerChoice {
  bool flags[kCompilerLetterCount] = {};
  int level = 0;
  bool level_given = false;
  bool& flag(std::string_view letters);
};
// "m" followed by a digit from 0 to 4 gives the level; "m" last, before a non-digit or a
// digit above 4 counts as no level given (the level stays).
void parse_compiler_options(CompilerChoice& choice, std::string_view letters);
std::string build_compiler_options(const CompilerChoice& choice);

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
