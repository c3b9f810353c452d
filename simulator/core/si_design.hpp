#pragma once
// What the simulation input reader asks of the compiled design: the symbols an ORDER
// may name and the header texts the header items are compared with.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/core/abs_reader.hpp"
#include "simulator/core/device_model.hpp"

namespace drom::sim {

class SiDesign {
 public:
  virtual ~SiDesign() = default;
  virtual int symbol_count() const = 0;
  // The symbol a result column of this name shows; -1 when there is none.
  virtual int find_column_symbol(std::string_view name) const = 0;
  virtual std::int16_t symbol_pin(int symbol) const = 0;
  // The symbol's declared active-low bit.
  virtual bool symbol_inverted(int symbol) const = 0;
  // Header text `index` of the compiled design (0 name ... 7 location); empty when absent.
  virtual std::string header_text(int index) const = 0;
};

// Among the symbols of the name: the first bound to a device pin whose record has a
// non-zero type byte and whose extension is not "io", or bound to a macrocell with a
// non-zero shared-node byte and a type other than 9 and 11; failing that the first of
// the name; -1 for none. Out-of-range links count as no binding.
int find_column_symbol(const std::vector<AbsSymbol>& symbols, std::span<const SymbolLink> links,
                       std::span<const PinRecord> pins, std::span<const CellRecord> cells,
                       std::string_view name);

// The i-th NUL-ended text of a header-text block; empty when the block has fewer.
std::string header_text_at(std::string_view block, int index);

// The reader's view of an absolute file and its device.
class AbsDesign final : public SiDesign {
 public:
  AbsDesign(const AbsFile& file, const DeviceModel& device, const std::vector<SymbolLink>& links)
      : file_(file), device_(device), links_(links) {}
  int symbol_count() const override { return static_cast<int>(file_.symbols.size()); }
  int find_column_symbol(std::string_view name) const override {
    return sim::find_column_symbol(file_.symbols, links_, device_.pins(), device_.cells(), name);
  }
  std::int16_t symbol_pin(int symbol) const override;
  bool symbol_inverted(int symbol) const override;
  std::string header_text(int index) const override { return header_text_at(file_.header_text, index); }

 private:
  const AbsFile& file_;
  const DeviceModel& device_;
  const std::vector<SymbolLink>& links_;
};

}  // namespace drom::sim
