// The run's JEDEC file on disk: the fuse strings of the programmed device, the run's
// settings and test vectors handed to the pure writer, the text put in place through a
// temporary file.
#include <ctime>

#include "fitters/small/device.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/jedec_file.hpp"
#include "fitters/small/vector_file.hpp"
#include "platform/atomic_output.hpp"

namespace drom::small {
namespace {

// Gives local time in the fixed layout of ctime, where %e pads a one-digit day with a blank. The
// closing newline is part of the text.
std::string ctime_text(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  // A result of 0 means the text did not fit and the buffer must not be read; the bare newline
  // still ends the line.
  if (std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local) == 0) return "\n";
  return text;
}

}  // namespace

bool WriteJedecFile(FitterRun& run, const Device& device) {
  const FitterSettings& s = run.settings;
  Log& log = run.log;
  log.log_printf(channel::kReport, "Creating JEDEC file %s ....\n", s.jedec_file.c_str());
  JedecContent content;
  content.pt_rows = device.pt_rows;
  content.configs = device.configs;
  // Macrocell numbers index the array directly, so element 0 stays 0.
  for (int mc = 1; mc <= kMacrocellCount; ++mc)
    content.mc_pin[static_cast<std::size_t>(mc)] = device.Macrocell(mc).pin;
  content.device_name = s.device_name;
  content.note = run.input_pla.title;
  content.created = ctime_text(run.clock());
  // Security and sleep need exactly 1, while pin_keep is on for any value but 0: a -1 would turn
  // on only pin_keep.
  content.secured = s.security == 1;
  content.sleep = s.sleep == 1;
  content.pin_keep = s.pin_keep != 0;
  content.all_jedec = s.all_jedec;
  content.dip48 = s.p7100dip48 == 1;
  // Takes dip48 from content, so that field must be set before this line.
  const VectorLayout layout{s.package, content.dip48};
  // A failed read does not end the run: vectors already collected are dropped, and the file is
  // written with a count of QV0.
  if (ReadVectorFile(s.vector_file, DevicePins(device), layout, content.vectors, log) != 0) {
    content.vectors.clear();
    log.write(channel::kReport, "\n*** WARNING, No test vectors read ***\n\n");
  }
  const JedecResult jedec = JedecText(content);
  for (const std::string& fault : jedec.faults)
    log.log_printf(channel::kStderr | channel::kReport, "%s\n", fault.c_str());
  // One fault is enough to skip the write, since || stops there; the faults themselves have all
  // been reported above.
  if (!jedec.faults.empty() || !platform::write_file_atomically(s.jedec_file, jedec.text)) {
    log.log_printf(channel::kStderr | channel::kReport, "Cannot write output_file %s\n",
                   s.jedec_file.c_str());
    return false;
  }
  return true;
}

}  // namespace drom::small
