// The JEDEC test vectors of a run: the fields collected while the simulation runs, and
// the JEDEC file rewritten from them at the end.
#include "simulator/core/jedec_vectors.hpp"

#include "platform/atomic_output.hpp"
#include "simulator/core/input_file.hpp"
#include "simulator/core/sim_messages.hpp"

namespace drom::sim {

void JedecVectors::write(std::string_view text) { body_ += text; }

void JedecVectors::begin(const std::string& jedec, const std::vector<PinRecord>& pins, int pin_count) {
  jedec_ = jedec;
  body_.clear();
  int power_pins = 0;
  vector_ = jedec_init_vector(pins, pin_count, &power_pins, style_);
  if (power_pins < 2) messages_.msg_error(kInternalNoPowerPins, "no power pins");

  const std::optional<std::string> old = read_input_file(jedec_);
  if (!old) messages_.msg_fatal(kCouldNotOpen, jedec_);
  const std::optional<std::string> header = jedec_copy_header(jedec_from_file(*old));
  if (!header) messages_.msg_fatal(kCouldNotReadFile, jedec_);
  write(*header);
  write(jedec_p_field(pin_count < 0 ? 0 : pin_count));
  active_ = true;
}

void JedecVectors::write_vector(const OrderColumns& order, int vector_number, bool preload) {
  if (!active_) return;
  jedec_set_vector(vector_, order, preload, style_);
  write(jedec_v_field(vector_number, vector_));
}

void JedecVectors::finish(int vector_count) {
  if (!active_) return;
  active_ = false;
  // A listing or waveform write that failed ends the run before the file is replaced.
  messages_.drain_outputs();
  const JedecFinal final_text = jedec_finish_text(body_, vector_count, style_);
  body_.clear();
  if (!platform::write_file_atomically(jedec_, jedec_to_file(final_text.text)))
    messages_.msg_fatal(kCouldNotWriteFile, jedec_);
}

}  // namespace drom::sim
