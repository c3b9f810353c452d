#pragma once
// The EDIF 2 0 0 netlist of one design group (switch t): a component from the library
// COMPONENTS for every used pin and node, chosen by a weight built from its macrocell and
// the extensions the design uses on it, an OR gate for every output of two or more product
// terms with an AND gate for each of its terms, one net per OR gate input, and the clock
// and enable references of the clock and enable pins.
//
// The text is built in memory from the group (symbols, frames) and the device record; the
// hook in edif_file.cpp writes it whole under the source's base name with ".edf". Gate and
// net numbers go on counting across the groups of a run (EdifCounters).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/device_data.hpp"

namespace drom::output {

// A symbol or device index taken from a symbol record lies outside its table.
inline constexpr int kInternalEdifIndex = 1061;

struct EdifCounters {
  int gate = 1;  // AND gates, OR gates and inverters share it
  int net = 1;
};

// One entry of the pin and node table (numbers 1 to pins + nodes).
struct EdifPin {
  std::string name;  // the plain pin or node variable's name, whole; empty: not named
  std::int32_t weight = -1;
  bool feedback = false;  // a symbol on it with a macrocell is read by a product term
  int inverter = 0;       // the gate number of its inverted use, 0 when none
};

// A literal of a product term: a signal (symbol index, inverted or not), VCC or GND.
struct EdifLiteral {
  enum class Kind { Signal, Vcc, Gnd };
  Kind kind = Kind::Signal;
  int symbol = 0;
  bool inverted = false;
};

struct EdifTerm {
  std::vector<EdifLiteral> literals;
  int gate = 0;           // its AND gate; 0 for a constant term
  bool constant = false;  // its only literal is VCC or GND: no gate of its own
};

struct EdifOutput {
  int term_count = 0;  // rows of the frame that were read (kept or dropped)
  int or_gate = 0;
  std::vector<EdifTerm> terms;
  bool input = false;  // used as a literal somewhere
};

struct EdifNetlist {
  std::vector<EdifPin> pins;        // indexed by pin or node number; entry 0 unused
  std::vector<EdifOutput> outputs;  // indexed by symbol
};

// The device as the EDIF writer reads it: a symbol's macrocell and pin entry, and the
// connection lookup. An index outside the record is reported once per symbol (internal
// error 1061, naming the symbol) and reads as "none".
class EdifDevice {
 public:
  EdifDevice(const DesignGroup& design, const OutputDevice& device, common::MessageReporter& messages)
      : design_(design), device_(device), messages_(messages), reported_(design.symbols.size(), false) {}

  const OutputDevice& device() const { return device_; }
  std::optional<common::ByteView> cell(std::size_t symbol);
  std::optional<common::ByteView> pin_entry(std::size_t symbol);
  bool connected(std::size_t symbol, std::uint16_t dest_pin, std::uint16_t selector);
  // Pins plus nodes: the size of the pin table less its unused entry 0.
  std::size_t table_size();
  // The device's package pin count (0 when the information block is unreadable).
  std::size_t pin_count();

 private:
  void report(std::size_t symbol);

  const DesignGroup& design_;
  const OutputDevice& device_;
  common::MessageReporter& messages_;
  std::vector<bool> reported_;
};

// Weights that make a component inverting.
bool edif_weight_inverts(std::int32_t weight);

// The component cell of a weight: the first row of the component table with it.
std::optional<std::string_view> edif_component(std::int32_t weight);

// The tables of one group: pin weights and names, then the product terms, which draw
// their gate numbers (and the inverters') from `counters`. Indices from symbol records
// that lie outside the device record are internal error 1061 and count as "none".
EdifNetlist build_edif_netlist(const DesignGroup& design, EdifDevice& device, EdifCounters& counters);

// The whole file. `base_name` names the design and its sheet; `created` is the time stamp.
std::string edif_text(const DesignGroup& design, const OutputDevice& device, std::string_view base_name,
                      std::string_view created, EdifCounters& counters, common::MessageReporter& messages);

}  // namespace drom::output
