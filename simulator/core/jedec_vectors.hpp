#pragma once
// JEDEC test vectors: the simulated vectors added to the design's JEDEC fuse file as a
// pin-list field ("P"), one vector field ("V") per vector and the vector count ("QV"),
// so that a device programmer can test the programmed part.
//
// The JEDEC file is read whole at the start; what it had up to its first earlier "P" or
// "V" field (earlier "QV" fields dropped) is kept in memory, followed by the P field and
// every V field as the run goes, so the run has no work file that another run could
// share. At the end that text becomes the new JEDEC file: "QV" inserted before the "G"
// field, the end of transmission and the transmission checksum recomputed. The new file
// is written to a temporary of this run's own and renamed over the old one, so the
// JEDEC file is rewritten whole or not at all (a link at its name is replaced, never
// written through); a run that ends early leaves it untouched.
//
// Line ends: JEDEC files have CR LF line ends and the transmission checksum counts each
// as 13 + 10. The texts below use '\n'; the files get "\r\n". Reading accepts either.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/jedec_checksum.hpp"
#include "simulator/core/device_model.hpp"
#include "simulator/core/message_queue.hpp"
#include "simulator/core/order_column.hpp"

namespace drom::sim {

// Internal error: the device has fewer than two power or ground pins.
inline constexpr int kInternalNoPowerPins = 1037;

// The design's JEDEC file: with option n the source's directory and base name; else the
// source's directory and the design name of the absolute file's header; ".jed" either way.
std::string jedec_path(std::string_view source, bool source_named, std::string_view design_name);

// ---- the texts (pure) -------------------------------------------------------------------

// The rules of the engine that writes the vectors. The symbol-driven engine counts only
// real power pins (kind 25 stays "X"; on a device of fitter number 4 kind 4 is driven
// "1"), writes 0 and 1 columns as they stand and also puts the vector count before the
// first X field.
struct JedecStyle {
  bool design_symbols = false;
  int fitter = 0;
};

using common::jedec_checksum_add;  // the transmission checksum rule

// CR LF line ends turned into '\n' (a CR not before LF stays).
std::string jedec_from_file(std::string_view bytes);
// Every '\n' as CR LF.
std::string jedec_to_file(std::string_view text);

// The JEDEC text up to its end of transmission or its first earlier P or V field, with
// earlier QV fields left out; none when the text has neither (no end of transmission).
std::optional<std::string> jedec_copy_header(std::string_view text);
// "P 1 2 ... n\n*".
std::string jedec_p_field(int pin_count);
// The vector text before the first vector: index 0 blank... index n; every pin "X", the
// power pins (kinds 2, 3, 4, 19) "N", kind 25 "0". `power_pins` gets the count of "N".
std::string jedec_init_vector(const std::vector<PinRecord>& pins, int pin_count, int* power_pins = nullptr,
                              JedecStyle style = {});
// The columns' test values at their pins (pins 1 to n; others are left out). `preload`:
// the vector preloads registers, so drive values are written as pin levels.
void jedec_set_vector(std::string& vector, const OrderColumns& order, bool preload, JedecStyle style = {});
// "V%04d" + the vector text + "\n*".
std::string jedec_v_field(int vector_number, std::string_view vector);

struct JedecFinal {
  std::string text;  // '\n' line ends; ends in the four checksum digits
  std::uint16_t checksum = 0;
};
// The new JEDEC text from the temporary's: "QV<count>" before the G field, the last "*"
// replaced by "*", end of transmission and the checksum from STX to ETX.
JedecFinal jedec_finish_text(std::string_view body, int vector_count, JedecStyle style = {});

// ---- the run's files --------------------------------------------------------------------

class JedecVectors {
 public:
  explicit JedecVectors(MessageQueue& messages) : messages_(messages) {}
  void set_style(JedecStyle style) { style_ = style; }
  JedecVectors(const JedecVectors&) = delete;
  JedecVectors& operator=(const JedecVectors&) = delete;

  // Before the simulation input is read: the vector text, the JEDEC file's fields and
  // the P field. Fatal 1 (the JEDEC file is not a regular file or cannot be read), 23 (no
  // end of transmission); 1037 queued for a device without power pins.
  void begin(const std::string& jedec, const std::vector<PinRecord>& pins, int pin_count);
  // Puts the vector text back as it was before the first vector, so that pins the
  // following vectors do not drive keep no value from earlier vectors.
  void restart_vector(const std::vector<PinRecord>& pins, int pin_count) {
    vector_ = jedec_init_vector(pins, pin_count, nullptr, style_);
  }
  // After each simulated vector.
  void write_vector(const OrderColumns& order, int vector_number, bool preload);
  // After the input has been read: the new JEDEC file. Fatal 24 when it cannot be
  // written (the old one stays as it was).
  void finish(int vector_count);

  bool active() const { return active_; }
  const std::string& vector() const { return vector_; }

 private:
  void write(std::string_view text);

  MessageQueue& messages_;
  std::string jedec_;
  std::string body_;  // the fields so far, '\n' line ends
  bool active_ = false;
  std::string vector_;
  JedecStyle style_;
};

}  // namespace drom::sim
