#pragma once
// The absolute file (source base name + ".abs"): the compiled design as the simulator
// engines read it. Per design group: the 131-byte header (magic 23333, version 5), the
// header-text block, the 64-byte symbol records, the output frames, the field and group
// frames, and an end mark (0x20 when another group follows, 0x10 after the last group).
// A DC file of several groups gives one file holding every group in order, each closed by
// its mark, as the DM and DC files hold them; the engines simulate the first group.
//
// The file and the signal file are written through temporaries beside their targets and
// renamed when the run's last group is written. A run that ends by a fatal error leaves
// no absolute file at all (not even one from an earlier run), so a simulation never runs
// on a design that did not compile.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/output_file.hpp"
#include "compiler/phases/output/pin_index.hpp"

namespace drom::output {

inline constexpr std::uint16_t kAbsoluteVersion = common::kAbsVersion;
// Bytes 60 to 63 of a symbol record: not 0 for a symbol that has a frame.
inline constexpr std::size_t kAbsFrameMark = common::mapped_symbol_field::kFrameMark;

// How the device shapes the file.
struct AbsoluteLayout {
  std::uint8_t arch_kind = 0;  // dl_device_info byte 17 (kind 255 already stored as 0)
  std::uint8_t fitter = 0;     // dl_device_info byte 18
  bool last_group = true;      // the group ended the DC file: end mark 0x10, else 0x20
};

// Kind 9 only: the symbol records as written, with the cell and pin indices renumbered
// (and the left-hand polarity flipped where the frame holds the complement's rows), and
// each symbol's frame ordinal (0 for a symbol without a frame).
struct Kind9Numbers {
  std::vector<common::MappedSymbol> symbols;
  std::vector<std::uint16_t> ordinals;
};
Kind9Numbers kind9_numbers(const DesignGroup& design, std::uint8_t fitter);

// One group of the absolute file, its end mark included. `design` carries the frames as
// the phase holds them after its own processing (merged terms, attached symbols, pin
// index links); `index` is the group's pin index.
std::string absolute_group_bytes(const DesignGroup& design, const PinIndex& index,
                                 const AbsoluteLayout& layout);
// The same bytes handed to `sink` piece by piece.
void put_absolute_group(common::ByteSink& sink, const DesignGroup& design, const PinIndex& index,
                        const AbsoluteLayout& layout);

// The run-level state of the absolute and signal files: opened by the first group that
// asks for them, written by every group, committed at the end of the run. When the run
// leaves by an exception (a fatal error), the temporaries go and so does the absolute
// file itself, whether it was committed or left from an earlier run.
struct AbsoluteState {
  AbsoluteState(const std::string& abs_path, const std::string& sim_path);
  ~AbsoluteState();
  AbsoluteState(const AbsoluteState&) = delete;
  AbsoluteState& operator=(const AbsoluteState&) = delete;

  // The absolute file's stream buffer: its rows come one at a time, a few kB each for a
  // large group, and the file holds hundreds of MB; one write a MB instead of one a row.
  // Declared first, so that it outlives the stream.
  std::vector<char> abs_buffer;
  TemporaryOutput abs;
  TemporaryOutput sim;
  int exceptions_at_start;
};

}  // namespace drom::output
