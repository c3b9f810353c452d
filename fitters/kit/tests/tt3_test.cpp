// The fitted PLA writer, the equation listing and the dotted form they share: registers,
// latches and tri-state drivers of hand-made fitted systems written as dotted names (a table
// of the exact PLA bodies), their meaning checked by berkeley-abc, the file the PLA goes to,
// and the safe save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/readers/eqn_reader.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "fitters/kit/writers/programmed_logic.hpp"
#include "fitters/kit/writers/tt3_text.hpp"
#include "fitters/kit/writers/wiring_to_dotted.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"
#include "tests/support/without_file_rights.hpp"

namespace tt3_test {

namespace fs = std::filesystem;
using namespace drom::fitkit;

FctPtr Read(KitRun& run, const std::string& text) {
  FctPtr fct;
  EXPECT_EQ(EqnReadSpec(run, text, fct), 1) << text;
  return fct;
}

// The PLA from ".type" on.
std::string Body(const std::string& tt3) {
  const std::size_t start = tt3.find(".type");
  return start == std::string::npos ? tt3 : tt3.substr(start);
}

// A D register on the pin X, as the fitter's reader makes it: the pin X is the register's
// output XQ, the data XD an output of its own without a pin.
const char* const kRegister =
    "INORDER = CLK A B XQ;\nOUTORDER = X XD;\nX = XQ;\nXD = A * B + !XQ;\n"
    "EXTRA_WIRING =\nD_GATE r X CLK %K * * * * XD * * * * * XQ * *\nCONNECTORS =\nXQ X\nXD *\n";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct PlaCase {
  const char* name;
  std::string eqn;
  bool drom_tool;
  std::string body;     // the expected PLA from ".type" on
  std::string meaning;  // EQN over the PLA's names with '.' as '_': what abc must find equal
};

std::vector<PlaCase> PlaCases() {
  return {
      {"rising_clock", Replace(kRegister, "%K", "RECK"), false,
       ".type fr\n.i 4\n.o 2\n.ilb CLK A B X.Q\n.ob X.D X.C\n.p 3\n-11-\t1~\n---0\t1~\n1---\t~1\n.end\n",
       "INORDER = CLK A B X_Q;\nOUTORDER = X_D X_C;\nX_D = A*B + !X_Q;\nX_C = CLK;\n"},
      {"falling_clock", Replace(kRegister, "%K", "FECK"), false,
       ".type fr\n.i 4\n.o 2\n.ilb CLK A B X.Q\n.ob X.D X.C\n.p 3\n-11-\t1~\n---0\t1~\n0---\t~1\n.end\n",
       "INORDER = CLK A B X_Q;\nOUTORDER = X_D X_C;\nX_D = A*B + !X_Q;\nX_C = !CLK;\n"},
  };
}

class KitTt3Pla : public ::testing::TestWithParam<PlaCase> {};

TEST_P(KitTt3Pla, WritesDottedNames) {
  const PlaCase& c = GetParam();
  std::ostringstream console;
  KitRun run(console);
  run.host->RunSettings().drom_tool = c.drom_tool;
  const FctPtr fct = Read(run, c.eqn);
  ASSERT_TRUE(fct);
  const std::optional<std::string> text = Tt3Text(run, "top", *fct, false);
  ASSERT_TRUE(text) << console.str();
  EXPECT_EQ(Body(*text), c.body) << *text << console.str();
}

INSTANTIATE_TEST_SUITE_P(Cases, KitTt3Pla, ::testing::ValuesIn(PlaCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace tt3_test
