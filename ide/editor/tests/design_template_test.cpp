/*
 * Checks the text that a new design starts with and the rules for its name and its pin counts. The
 * template is compared as one whole string, so blanks, line ends and the order of the sections all
 * matter.
 */
#include "ide/editor/design_template.hpp"

#include <gtest/gtest.h>

namespace drom::ide {
namespace design_template_test {

// The empty company still gets its line: the label filled up to nine columns, then nothing, then "
// ;".
const DesignHeader kHeader{"adder", "00", "12/14/26", "01", "Engineer", "", "None", "None", "virtual"};

const char kHeaderLines[] =
    "Name     adder ;\nPartNo   00 ;\nDate     12/14/26 ;\nRevision 01 ;\nDesigner Engineer ;\n"
    "Company   ;\nAssembly None ;\nLocation None ;\nDevice   virtual ;\n";
const char kPin[] = "PIN     =                         ; /*                                 */ \n";
const char kNode[] = "PINNODE     =                      ; /*                                 */ \n";

TEST(DesignTemplate, SectionsFollowTheCounts) {
  const std::string in = "\n/* *************** INPUT PINS *********************/\n";
  const std::string out = "\n/* *************** OUTPUT PINS *********************/\n";
  const std::string nodes = "\n/* *************** PINNODES    *********************/\n";
  // A count of 0 leaves its section out, while -3 writes the heading without a pin line.
  const struct {
    int inputs, outputs, nodes;
    std::string body;
  } cases[] = {
      {2, 1, 0, in + kPin + kPin + out + kPin},
      {0, 0, 0, ""},
      {0, 0, 1, nodes + kNode},
      {-3, 0, 0, in},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inputs);
    EXPECT_EQ(design_template(kHeader, c.inputs, c.outputs, c.nodes), kHeaderLines + c.body + "\n\n\n\n");
  }
}

TEST(DesignTemplate, NamesAndCounts) {
  EXPECT_EQ(design_name_problem(std::string(32, 'a')), std::nullopt);
  EXPECT_EQ(design_name_problem(std::string(33, 'a')), "The design name is limited to 32 characters.");
  EXPECT_EQ(design_name_problem("   "), "A design name is required.");
  for (const char* bad : {"../x", "a/b", "x..y"})
    EXPECT_EQ(design_name_problem(bad), "The design name may not hold \"/\" or \"..\".") << bad;
  // Text after the number is ignored, halves go to the even neighbour (2.5 gives 2, 3.5 gives 4),
  // and larger or smaller numbers stop at the ends of the 16-bit range.
  const struct {
    const char* answer;
    int count;
  } counts[] = {{"0", 0},   {" 12 pins", 12}, {"x", 0},
                {"", 0},    {"-2", -2},       {"2.5", 2},
                {"3.5", 4}, {"99999", 32767}, {"-99999999999", -32768}};
  for (const auto& c : counts) EXPECT_EQ(leading_count(c.answer), c.count) << c.answer;
}

}  // namespace design_template_test
}  // namespace drom::ide
