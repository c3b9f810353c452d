// zorn_pla_echo: a test driver (not installed) that reads a PLA file as zorn7100 does and
// writes back the text read (<out>.base.pla) and the fitter's "fr" view (<out>.view.pla,
// every output's ON rows and the complement of them as OFF rows). Exit status 0, or 2 when
// the PLA cannot be read (its messages on standard error) or the outputs cannot be written.
#include <fstream>
#include <iostream>
#include <string>

#include "fitters/small/log.hpp"
#include "fitters/small/pla_file.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zorn_pla_echo <input.pla> <output base>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "cannot open " << argv[1] << "\n";
    return 2;
  }
  drom::small::Log log(std::cout, std::cerr);
  drom::small::PlaFile pla;
  if (pla.ReadPla(in, log) != 0) return 2;
  const std::string base = argv[2];
  const drom::small::PlaBase text_read(pla);  // written by the writer of the text read
  std::ofstream text(base + ".base.pla");
  text_read.WriteHeader(text);
  pla.BuildTermLists(false);
  std::ofstream view(base + ".view.pla");
  pla.WriteHeader(view);
  return text.good() && view.good() ? 0 : 2;
}
