#pragma once
// The columns of the fitter-form PLA file: which symbols are inputs and outputs of the
// cover, how many columns an XOR output takes, and the relations between symbols of one
// name (a pin and its register extension) that the labels, marks and polarities ask.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/device_data.hpp"

namespace drom::output {

// Column marks of a symbol.
inline constexpr std::uint8_t kColumnInput = 1;
inline constexpr std::uint8_t kColumnOutput = 2;
inline constexpr std::uint8_t kColumnConstant0 = 4;
inline constexpr std::uint8_t kColumnConstant1 = 8;

// The device's PLA letters, each a switch of the fitter form.
struct PlaLetters {
  bool true_inputs = false;    // o: inputs in true polarity, active-low pins and nodes marked "-"
  bool amd = false;            // A: "#AMD" words
  bool no_groups = false;      // G: no group lines (without A)
  bool jedec_line = false;     // J
  bool omit_zero_pin = false;  // p
  bool no_type = false;        // F
  bool copy_tt2 = false;       // 2
  bool no_breaks = false;      // s
  bool no_plus = false;        // P
  bool tool_line = false;      // T
  bool no_device = false;      // D

  static PlaLetters parse(std::string_view letters);
};

struct PlaWords {
  std::string prefix;  // "#$" or "#AMD"
  std::string pins;
  std::string nodes;
  std::string group;  // empty: no group lines
  std::string jedec;  // empty: no JEDEC-file line

  static PlaWords select(const PlaLetters& letters);
};

// D, L, T, J, K, R or S, ignoring case.
bool is_register_ext(std::string_view ext);
// A plain or extension record of a pin or node whose extension is empty or a register's.
bool is_output_equation(const common::MappedSymbol& symbol);

class PlaColumns {
 public:
  explicit PlaColumns(const DesignGroup& design);

  std::size_t size() const { return marks_.size(); }
  const DesignSymbol& symbol(std::size_t s) const { return design_.symbols[s]; }
  // The frame the fitter form writes for the symbol, or null.
  const common::Frame* frame(std::size_t s) const { return frames_[s]; }
  bool input(std::size_t s) const { return (marks_[s] & kColumnInput) != 0; }
  bool output(std::size_t s) const { return (marks_[s] & kColumnOutput) != 0; }
  bool constant0(std::size_t s) const { return (marks_[s] & kColumnConstant0) != 0; }
  bool dpol(std::size_t s) const { return (design_.symbols[s].flags & common::kSymDpol) != 0; }
  bool lpol(std::size_t s) const { return (design_.symbols[s].flags & common::kSymLpol) != 0; }
  int xor_count(std::size_t s) const { return xor_counts_[s]; }
  // The rows of the symbol's written frame are the complement of the output.
  bool complement_rows(std::size_t s) const {
    return frames_[s] != nullptr && (frames_[s]->header().polarity & common::kFrameComplement) != 0;
  }
  const std::vector<std::size_t>& inputs() const { return inputs_; }
  const std::vector<std::size_t>& outputs() const { return outputs_; }
  // I and O: input columns; output columns with their XOR columns.
  std::size_t input_width() const { return inputs_.size(); }
  std::size_t output_width() const { return output_width_; }

  // Another output column of the same name has a register extension.
  bool registered(std::size_t s) const;
  // The extension of the first input column of the symbol's name (another symbol) whose
  // extension is one of `exts` (ignoring case), or empty.
  std::string input_sibling_ext(std::size_t s, std::initializer_list<std::string_view> exts) const;
  // Whether an output column of the symbol's name has the extension `ext` (ignoring case).
  bool output_sibling_has(std::size_t s, std::string_view ext) const;
  // 1 when the symbol's register is fed through a "dq"/"iod" input, 2 through "lq"/"iol".
  int register_kind(std::size_t s) const;
  // ".XORL_REG", ".XORL_T", ".XORL_G" or ".XORL" by the first register extension of an
  // output column of the symbol's name.
  std::string xor_suffix(std::size_t s) const;

 private:
  const DesignGroup& design_;
  std::vector<const common::Frame*> frames_;
  std::vector<std::uint8_t> marks_;
  std::vector<int> xor_counts_;
  std::vector<std::size_t> inputs_;
  std::vector<std::size_t> outputs_;
  std::size_t output_width_ = 0;
  // Every symbol by its name, in symbol order: the sibling questions above look at the
  // symbols of one name, not at every column.
  std::unordered_map<std::string_view, std::vector<std::size_t>> by_name_;
  const std::vector<std::size_t>& named_like(std::size_t s) const { return by_name_.at(symbol(s).name); }
};

// The ".ilb" and ".ob" lines (each with its line end) and the phase text.
struct PlaLabels {
  std::string ilb;
  std::string ob;
  std::string phase;
};
PlaLabels pla_labels(const PlaColumns& columns, const OutputDevice& device, const PlaLetters& letters,
                     int fitter, common::MessageReporter& messages);

}  // namespace drom::output
