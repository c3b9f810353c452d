// zorn_fuse_decode: a bench driver (built with the tests, not installed) that reads a
// fitted device back for bench/small/fit_sweep.py. From the PLA the fitter was given, the
// fuse image `jedutil -convert` made of the run's JEDEC file and the run's placement file,
// it writes the two networks berkeley-abc compares: the given PLA's (registers cut, in the
// decoder's register form) and the decoded device's.
//   zorn_fuse_decode <given.pla> <image.bin> <placement.plc> plcc|tqfp <reference.blif> <decoded.blif>
// Exit status 0 when both are written; 1 when they cannot be compared (the reason on
// standard error); 2 for a wrong command line or a file that cannot be read or written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "fitters/small/tests/decoded_abc.hpp"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: zorn_fuse_decode <given.pla> <image.bin> <placement.plc> plcc|tqfp <reference.blif> "
                 "<decoded.blif>\n";
    return 2;
  }
  namespace t = drom::small::testing;
  const auto fuses = t::read_fuse_image(argv[2]);
  if (!fuses) {
    std::cerr << argv[2] << " is no fuse image\n";
    return 2;
  }
  const std::string given = drom::test_support::read_text(argv[1]);
  const std::string placement = drom::test_support::read_text(argv[3]);
  const t::DecodedPair pair = t::decoded_pair(given, *fuses, placement, std::string(argv[4]) == "tqfp");
  std::ofstream reference(argv[5]), decoded(argv[6]);
  reference << pair.reference;
  decoded << pair.decoded;
  reference.close();
  decoded.close();
  if (!reference || !decoded) {
    std::cerr << "cannot write " << argv[5] << " or " << argv[6] << "\n";
    return 2;
  }
  if (!pair.problem.empty()) {
    std::cerr << pair.problem;
    return 1;
  }
  return 0;
}
