// The JEDEC text of a run: the sections over the run's image, the test vectors of the run's
// vector file, ETX and the transmission checksum; CR LF line ends.
#include "fitters/cpld/jedec/jedec_text.hpp"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/jedec/jedec_tables.hpp"
#include "fitters/cpld/jedec/jedec_vectors.hpp"
#include "fitters/cpld/jedec/jedec_writer.hpp"
#include "fitters/kit/simout/sim_model.hpp"
#include "platform/regular_file.hpp"

namespace drom::cpld {
namespace {

// The only build that takes its JEDEC and vector file names from the options.
bool NamesFilesFromOptions(const CpldRun& run) { return run.device.number == "7140"; }

// The QP value: the number the package name forms from its fifth character on.
int PackagePinCount(std::string_view package) {
  int count = 0;
  for (std::size_t i = 4; i < package.size() && std::isdigit(static_cast<unsigned char>(package[i])); ++i)
    count = count * 10 + (package[i] - '0');
  return count;
}

// The vector fields of the run's vector file ("" when there is none, it cannot be read or
// the package has no mask); each vector word too short for its names is left out with a
// report line. Only a regular file is read: a directory, a device or a pipe in its place is
// passed over with a report line, never read without bound or waited on.
std::string JedWriteVectors(CpldRun& run, const std::string& base) {
  const std::optional<std::string> mask = VectorPinMask(run.RunSettings().device_name);
  if (!mask) return {};
  const std::string file = VectorFileName(run, base);
  const std::optional<std::string> read_text = platform::read_regular_file(file);
  if (!read_text) {
    std::error_code error;
    if (std::filesystem::exists(file, error))
      FitReport(run, " ## WARNING : the test vector file " + file +
                         " is not a regular file that can be read; the JEDEC file has no test vectors\n");
    return {};
  }
  const std::string& text = *read_text;
  std::vector<PlacedPin> placed;
  for (const fitkit::McSite& site : run.host.McSites())
    if (!site.pin_signal.empty() && site.pin_signal != "--") placed.push_back({site.pin_signal, site.pin});
  const TmvVectors read = ReadTmvVectors(text, *mask, placed);
  for (const std::string& word : read.short_words)
    FitReport(run, " ## WARNING : the test vector " + word + " of " + file +
                       " is shorter than its signals need; it is skipped\n");
  return JedVectorFields(read.vectors);
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

std::string JedecFileName(const CpldRun& run, const std::string& base) {
  if (NamesFilesFromOptions(run) && !run.settings.jedec_file.empty()) return run.settings.jedec_file;
  return base + ".jed";
}

std::string VectorFileName(const CpldRun& run, const std::string& base) {
  if (NamesFilesFromOptions(run) && !run.settings.vector_file.empty()) return run.settings.vector_file;
  return base + ".tmv";
}

std::optional<std::string> JedecText(CpldRun& run, const std::string& base) {
  const FuseLayout& layout = FuseLayoutOf(run.device.number);
  const FuseArray& fuses = run.fuse.fuses;
  JedWriter w(layout, fuses);
  w.fault = FuseImageFault(layout, fuses, run.settings.debug);
  if (w.fault.empty()) {
    const fitkit::FitRunSettings& settings = run.RunSettings();
    JedWriteHeader(w, settings.security, PackagePinCount(settings.device_name),
                   fitkit::SimDateText(run.kit, "%a %b %e %H:%M:%S %Y\n"));
    JedWritePTerms(w);
    if (run.settings.debug) JedWriteDebugConfig(w);
    JedWriteConfigArea(w);
    JedWriteUimBlocks(w);
    JedWriteGlobalOe(w);
    JedWriteDeviceConfig(w);
    JedWriteJtagBits(w, settings.jtag);
    JedWriteUesBits(w);
    JedWriteReservedBits(w);
    JedWriteChecksum(w);
  }
  if (!w.fault.empty()) {
    FitLogBoth(run, "\n ## ERROR : Internal error, the fuse image does not fit the " +
                        std::string(layout.chip) + " fuse layout (" + w.fault + ")\n");
    return std::nullopt;
  }
  w.Put(JedWriteVectors(run, base));
  // A transmission checksum of 0000: the file's own text says it was not computed (the
  // fuse checksum above guards the fuses).
  w.Put("\x03" "0000\n");
  return WithCrLf(w.text);
}

}  // namespace drom::cpld
