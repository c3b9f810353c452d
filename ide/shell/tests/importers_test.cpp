/*
 * Sends menu names through find_importer and compares the program path and argument vector built
 * for each, without starting anything. The directories in the layout end in a slash, and paths
 * with blanks must stay one argument.
 */
#include "ide/shell/importers.hpp"

#include <gtest/gtest.h>

namespace drom::ide {
namespace importers_test {

TEST(Importers, ArgumentVectorsKeepPathsWhole) {
  InstallLayout layout;
  layout.utility_dir = "/r/dromstudio/Utility/";
  layout.parlance_dir = "/r/Parlance/";
  const struct {
    const char* importer;
    const char* input;
    const char* program;
    std::vector<std::string> args;
  } cases[] = {
      {"mnuImportAhdl", "/x/CNT.TDF", "/r/dromstudio/Utility/tdf2drom", {"/x/CNT.TDF", "/x/CNT.PLD"}},
      {"mnuImportAhdl",
       "/my designs/c.tdf",
       "/r/dromstudio/Utility/tdf2drom",
       {"/my designs/c.tdf", "/my designs/c.PLD"}},
      {"mnuImportPla", "/x/p.pla", "/r/dromstudio/Utility/pla2drom", {"/x/p.pla"}},
      {"mnuImportParlance", "/x/n.edn", "/r/Parlance/prl", {"/x/n.edn"}},
      {"mnuImportTessaly", "/x/t", "/r/dromstudio/Utility/tessaly", {"/x/t"}},
      {"mnuImportPalasm", "/x/p.pds", "/r/dromstudio/Utility/ptod", {"/x/p.pds"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.importer) + " " + c.input);
    const Importer* importer = find_importer(c.importer);
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(importer_program(*importer, layout), c.program);
    EXPECT_EQ(importer_arguments(*importer, c.input), c.args);
  }
  EXPECT_EQ(imported_design("/x/t"), "/x/t.PLD");  // no extension: ".PLD" appended
  // Cleared only after the table has run, since its rows need the directory. An empty directory
  // must give an empty program, not the bare name.
  layout.utility_dir.clear();
  EXPECT_EQ(importer_program(*find_importer("mnuImportPla"), layout), "");
  EXPECT_EQ(find_importer("mnuImportVerilog"), nullptr);
}

}  // namespace importers_test
}  // namespace drom::ide
