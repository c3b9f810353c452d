#pragma once
// The Verilog timing model of a fitted design: one structural module (continuous
// assignments, XOR gates, flip-flop and buffer instances) whose delays are parameters and
// specify blocks filled from the timing data file, then the flip-flop, buffer and
// power-down latch modules the design needs, and finally a rewrite that turns scalar bus
// members ("d_3_") back into vectors when a bus description file ("<module>.tfi") exists.
// The text is built in memory from the placed design; only WriteVerilogModel touches the
// disk, and every file it writes goes through a temporary file renamed on success.
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace drom::small {

class Design;
struct FitterRun;
struct TimingData;

struct VerilogModelOptions {
  std::string module_name;
  std::string created;  // the time of writing in the C library's ctime form, with its '\n'
  bool sleep = false;   // power-down latches around every pin, the sleep pin being sleep_pin
  std::string sleep_pin;
  bool silos = false;  // the simulator is Silos: the pin buffer drives at full strength
};

// The whole model text (before the bus rewrite). xor_counter numbers the XOR halves'
// wires ("_EQ0", "_EQ1", ...) and counts on.
std::string VerilogModelText(const Design& design, const TimingData& timing,
                             const VerilogModelOptions& options, int& xor_counter);

// A bus of the bus description file: the members name_low_ to name_high_ of the model
// become name[low] to name[high].
struct VerilogBus {
  std::string name;
  int low = 0;
  int high = 0;
};

// The buses of a bus description file: each line holding "wire" or "reg" and both '[' and
// ']', read as words split at blanks, '[', ':', ']' and ';', whose second and third words
// are decimal numbers (high, low) and whose fourth is the bus name.
std::vector<VerilogBus> ReadBusDescriptions(std::istream& in);

// The model with the members of the buses regrouped inside the design module `module`
// (compared without regard to case): its port list and port declarations name each bus
// once instead of its members, and every other line reads "d[3]" for "d_3_". Lines
// outside that module stay as they are. Without buses the model is returned unchanged.
std::string RegroupBuses(std::string_view model, const std::vector<VerilogBus>& buses,
                         std::string_view module);

// Writes the model of the fitted design into the run's verilog_file: reads the timing data
// (time_file, speed grade tpd), builds the text, applies the bus rewrite of
// "<module>.tfi" when that file exists, and renames a temporary file into place. On a
// missing timing section or an unwritable model the report says so and the result is
// false (the fitting run goes on).
bool WriteVerilogModel(FitterRun& run, const Design& design);

}  // namespace drom::small
