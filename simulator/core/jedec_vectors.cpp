// The files of the JEDEC test vectors: the temporary that collects the fields while the
// simulation runs, and the JEDEC file rewritten from it at the end.
#include "simulator/core/jedec_vectors.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "compiler/common/atomic_output.hpp"
#include "compiler/common/run_files.hpp"
#include "simulator/core/sim_messages.hpp"

namespace drom::sim {
namespace {

// The whole file as bytes; none when it cannot be opened or read.
std::optional<std::string> read_bytes(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return std::move(bytes).str();
}


}  // namespace

void JedecVectors::write(std::string_view text) { messages_.write(temporary_, jedec_to_file(text)); }

void JedecVectors::begin(const JedecPaths& paths, const std::vector<PinRecord>& pins, int pin_count) {
  paths_ = paths;
  int power_pins = 0;
  vector_ = jedec_init_vector(pins, pin_count, &power_pins, style_);
  if (power_pins < 2) messages_.msg_error(kInternalNoPowerPins, "no power pins");

  const std::optional<std::string> old = read_bytes(paths_.jedec);
  if (!old) messages_.msg_fatal(kCouldNotOpen, paths_.jedec);
  if (!temporary_.open(paths_.temporary)) messages_.msg_fatal(kCouldNotOpen, paths_.temporary);
  const std::optional<std::string> header = jedec_copy_header(jedec_from_file(*old));
  if (!header) messages_.msg_fatal(kCouldNotReadFile, paths_.jedec);
  write(*header);
  write(jedec_p_field(pin_count < 0 ? 0 : pin_count));
}

void JedecVectors::write_vector(const OrderColumns& order, int vector_number, bool preload) {
  if (!temporary_.is_open()) return;
  jedec_set_vector(vector_, order, preload, style_);
  write(jedec_v_field(vector_number, vector_));
}

void JedecVectors::finish(int vector_count) {
  if (!temporary_.is_open()) return;
  if (!temporary_.close()) messages_.msg_fatal(kCouldNotWriteFile, paths_.temporary);
  const std::optional<std::string> body = read_bytes(paths_.temporary);
  if (!body) messages_.msg_fatal(kCouldNotWriteFile, paths_.temporary);
  const JedecFinal final_text = jedec_finish_text(jedec_from_file(*body), vector_count, style_);
  if (!common::write_file_atomically(paths_.jedec, jedec_to_file(final_text.text)))
    messages_.msg_fatal(kCouldNotWriteFile, paths_.jedec);
  std::remove(paths_.temporary.c_str());
}

}  // namespace drom::sim
