// Whole compiles (drom -a on `virtual`) of two generated designs of some size: many
// independent equations with registered outputs, and a truth table of several hundred
// rows. The signal file must stay exactly its golden copy and the absolute file keep its
// golden size and FNV-1a hash (its frames grow with the square of the symbol count, too
// large for a fixture). Set DROM_UPDATE_GOLDEN to rewrite the golden copies (review the
// difference before committing it).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "compiler/phases/output/tests/jedec_test_support.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace generated_designs_test {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/output/generated";

const char* const kHeader =
    "NAME growth; PARTNO G1; REVISION 1; DATE today; DESIGNER Test; COMPANY Drom;\n"
    "ASSEMBLY none; LOCATION none;\n"
    "DEVICE virtual;\n";

// y<i> from a<i> and b<i> by AND, OR and XOR in turn; q<j> registered on clk from
// a<j> and y<j + 1>; z<j> reads q<j> back.
std::string equations_design(int n, int registers) {
  std::string s = kHeader;
  s += "PIN = clk;\n";
  s += "PIN = [a0.." + std::to_string(n - 1) + "];\nPIN = [b0.." + std::to_string(n - 1) + "];\n";
  s += "PIN = [y0.." + std::to_string(n - 1) + "];\n";
  s += "PIN = [q0.." + std::to_string(registers - 1) + "];\nPIN = [z0.." + std::to_string(registers - 1) +
       "];\n";
  const char* ops[] = {"&", "#", "$"};
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    s += "y" + k + " = a" + k + " " + ops[i % 3] + " b" + k + ";\n";
  }
  for (int j = 0; j < registers; ++j) {
    const std::string k = std::to_string(j);
    s += "q" + k + ".d = a" + k + " & !y" + std::to_string(j + 1) + ";\nq" + k + ".ck = clk;\n";
    s += "z" + k + " = q" + k + " # b" + k + ";\n";
  }
  return s;
}

// One TABLE from the inputs i9..i0 to o3..o0, row r giving (7r + 3) mod 16.
std::string table_design(int rows) {
  std::string s = kHeader;
  s += "PIN = [i0..9];\nPIN = [o0..3];\nTABLE [i9..0] => [o3..0] {\n";
  for (int r = 0; r < rows; ++r) {
    char line[64];
    std::snprintf(line, sizeof line, "  'h'%x => 'h'%x;\n", r, (7 * r + 3) % 16);
    s += line;
  }
  return s + "}\n";
}

std::string fnv1a(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  char text[64];
  std::snprintf(text, sizeof text, "%zu %016" PRIx64 "\n", bytes.size(), h);
  return text;
}

void compare_or_update(const fs::path& golden, const std::string& actual) {
  if (std::getenv("DROM_UPDATE_GOLDEN") != nullptr) std::ofstream(golden, std::ios::binary) << actual;
  ASSERT_TRUE(fs::exists(golden)) << golden;
  EXPECT_EQ(actual, read_bytes(golden)) << golden;
}

class GeneratedDesigns : public test_support::ScratchDirTest {};

TEST_F(GeneratedDesigns, SignalAndAbsoluteFilesStayTheGoldenCopies) {
  struct Case {
    const char* name;
    std::string source;
  };
  const Case cases[] = {
      {"equations", equations_design(120, 24)},
      {"table", table_design(600)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path source = dir_ / "tools" / (std::string(c.name) + ".pld");
    std::ofstream(source, std::ios::binary) << c.source;
    const test_support::ProgramRun run = compile("a", "virtual", source);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    compare_or_update(kGolden / (std::string(c.name) + ".sim.golden"),
                      read_bytes(dir_ / (std::string(c.name) + ".sim")));
    compare_or_update(kGolden / (std::string(c.name) + ".abs.fnv1a"),
                      fnv1a(read_bytes(dir_ / (std::string(c.name) + ".abs"))));
  }
}

}  // namespace generated_designs_test
}  // namespace drom::output
