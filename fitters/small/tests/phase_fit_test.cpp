// A ".phase" line with a '0' gives that output as the complement of its rows. A PLA of that
// form from an outside tool is fitted, along every way into the fitter (DROM or another tool,
// type f or fr, optimize off), and the device read back at its pins must give the
// complement, written here by hand.
#include <fstream>

#include "fitters/small/tests/decoded_abc.hpp"
#include "fitters/small/tests/fitter_support.hpp"

namespace drom::small {
namespace phase_fit_test {

using testing::FitterTest;
using testing::MainRun;
namespace fs = std::filesystem;

// phase.tt2 gives y = a b + c d and, by its ".phase 10", z = !(a b c + !a d), that is
// z = a !b + a !c + !a !d.
const char* const kReference =
    ".i 4\n.o 2\n.ilb a b c d\n.ob y z\n.p 5\n"
    "11-- 10\n--11 10\n10-- 01\n1-0- 01\n0--0 01\n.e\n";

// The pins phase.tt2 assigns, as the placement file of a DROM run gives them (a run for
// another tool writes none).
const char* const kPlacement =
    "Pin   5  a  Comb ;\nPin   6  b  Comb ;\nPin   7  c  Comb ;\nPin   8  d  Comb ;\n"
    "Pin   12  y  Comb ;\nPin   13  z  Comb ;\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The same PLA as type fr: each output's rows as written and the complement of those rows
// as "0" rows (so z's "1" rows are still the complement of z).
std::string as_type_fr(const std::string& pla) {
  std::string text = replaced(pla, ".type f\n", ".type fr\n");
  text = replaced(text, ".p 4\n", ".p 11\n");
  return replaced(text, ".e\n",
                  "0-0- 0~\n0--0 0~\n-00- 0~\n-0-0 0~\n"
                  "10-- ~0\n1-0- ~0\n0--0 ~0\n.e\n");
}

TEST_F(FitterTest, NegativePhaseOutputIsFittedAsTheComplementOfItsRows) {
  struct Case {
    const char* name;
    bool type_fr;
    std::vector<std::string> words;
  } cases[] = {
      {"abel", false, {"-abel"}},                                  // no minimizer
      {"drom", false, {"-drom"}},                                  // kept as the complement, not minimized
      {"fr", true, {"-drom"}},                                     // type fr: no minimizer
      {"off", false, {"-drom", "-strategy", "optimize", "off"}},  // no minimizer, no complement
  };
  const std::string pla = read(testing::kFixtures / "phase.tt2");
  int decoded = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir_ / (std::string(c.name) + ".tt2")) << (c.type_fr ? as_type_fr(pla) : pla);
    std::vector<std::string> argv{"zorn7100", c.name};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    const MainRun r = run_main(argv);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const fs::path placement = dir_ / (std::string(c.name) + ".plc");
    if (!fs::exists(placement)) std::ofstream(placement) << kPlacement;
    decoded += testing::expect_device_equivalent(dir_, c.name, false, false, kReference);
  }
  if (decoded >= 77) GTEST_SKIP() << "jedutil or berkeley-abc is not installed";
  EXPECT_EQ(decoded, 4);
}

}  // namespace phase_fit_test
}  // namespace drom::small
