// zorn71xx_fuse_decode: a bench driver (built with the tests, not installed) that reads a
// fitted QZV71xx device back through the tests' fuse decoder and has berkeley-abc compare it
// with the design the fitter was given.
//   zorn71xx_fuse_decode <device number> <package> <design.jed> <design.pin> <design.tt2>
// The ".jed" must also carry its own fuse checksum and a transmission checksum that is its
// own or 0000, not computed (read by tests/support/jedec_reader.hpp, apart from the writer):
// jedutil cannot read the QZV7180's 74136 fuses, so this is the bench's checksum check of
// that build. Prints "equivalent" (exit 0) or "not equivalent" or "checksum" with the reason
// (exit 1); 2 for a wrong command line, a build this tool does not know or berkeley-abc
// missing.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/fuse_decode_check.hpp"
#include "tests/support/jedec_reader.hpp"
#include "tests/support/program_runner.hpp"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr
        << "usage: zorn71xx_fuse_decode <device number> <package> <design.jed> <design.pin> <design.tt2>\n";
    return 2;
  }
  const drom::cpld::DeviceModel* model = nullptr;
  for (const drom::cpld::DeviceModel* build :
       {&drom::cpld::Qzv7180Device(), &drom::cpld::Qzv7140Device(), &drom::cpld::Qzv7120Device()})
    if (build->number == argv[1]) model = build;
  if (model == nullptr) {
    std::cerr << "no device model of the build " << argv[1] << "\n";
    return 2;
  }
  namespace t = drom::test_support;
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("zorn71xx_fuse_decode_" + std::to_string(getpid()));
  const std::string jed = t::read_text(argv[3]);
  const t::JedecFile file = t::parse_jedec(jed);
  // A transmission checksum of 0000 says the writer did not compute one.
  const bool transmission_ok =
      file.transmission_checksum == 0 || file.transmission_checksum == t::jedec_transmission_sum(file.text);
  if (file.fuse_checksum != t::jedec_fuse_sum(file.fuses) || !transmission_ok) {
    std::cout << "checksum\n";
    std::cerr << "the fuse or transmission checksum of " << argv[3] << " does not match its text\n";
    return 1;
  }
  const auto result = drom::cpld::fuse_decoder::DecodeAndCompare(*model, argv[2], jed, t::read_text(argv[4]),
                                                                 t::read_text(argv[5]), scratch);
  std::filesystem::remove_all(scratch);
  if (result.verdict == 77) {
    std::cerr << "berkeley-abc is not installed\n";
    return 2;
  }
  std::cout << (result.verdict == 0 ? "equivalent\n" : "not equivalent\n");
  if (result.verdict != 0) std::cerr << result.diagnostic;
  return result.verdict == 0 ? 0 : 1;
}
