// The budget on the reader's complement: a PLA whose OFF-set is too large to build is still
// minimized when it is a single-output unate function without don't-cares (its minimum cover
// is its cubes that no other contains), and every other case ends with the fatal message and
// result 1 instead of growing without end. o64 (65 disjoint products of two inputs, an
// OFF-set of 2^65 cubes) is the benchmark that needs it.
#include "fitters/minimizer/espresso/offset_budget.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/espresso_main.hpp"
#include "fitters/minimizer/espresso/pla_read.hpp"
#include "fitters/minimizer/espresso/subcommands.hpp"
#include "fitters/minimizer/espresso/tests/bench_dir.hpp"
#include "fitters/minimizer/espresso/tests/pla_test_util.hpp"
#include "fitters/minimizer/unate/complement.hpp"

namespace drom::espresso {
namespace offset_budget_test {

// x0 x1 + x2 x3 + x4 x5 written with cubes inside others and a repeated cube: unate, its
// complement has 8 cubes.
constexpr const char* kUnatePla =
    ".i 6\n.o 1\n"
    "11---- 1\n"
    "--11-- 1\n"
    "----11 1\n"
    "111--- 1\n"
    "1111-- 1\n"
    "--11-- 1\n"
    ".e\n";

// The same with a negative literal: x0' x2 makes x0 binate.
constexpr const char* kBinatePla =
    ".i 6\n.o 1\n"
    "11---- 1\n"
    "--11-- 1\n"
    "----11 1\n"
    "0-1--- 1\n"
    ".e\n";

// Unate, but with two outputs.
constexpr const char* kTwoOutputPla =
    ".i 6\n.o 2\n"
    "11---- 10\n"
    "--11-- 01\n"
    "----11 11\n"
    ".e\n";

// Unate with a don't-care cube.
constexpr const char* kDontCarePla =
    ".i 6\n.o 1\n.type fd\n"
    "11---- 1\n"
    "--11-- 1\n"
    "----11 1\n"
    "1-1-1- -\n"
    ".e\n";

const std::string kFatalText = "OFF-set too large: the complement of the ON-set has more than 4 cubes";

// A run with a budget of four cubes reading a PLA as the ESPRESSO subcommand does.
struct BudgetRun {
  std::ostringstream out;
  std::ostringstream err;
  EspressoRun run{out, err};
  std::unique_ptr<PlaRecord> pla;
  std::unique_ptr<PlaRecord> none;

  explicit BudgetRun(long budget) { run.offset_budget_cubes = budget; }

  void read(const std::string& text) {
    std::istringstream in(text);
    ASSERT_EQ(pla_read_and_setup(run, in, true, true, run.input_type, pla), 1);
  }
  // The ESPRESSO subcommand with the output type; the fatal text, "" when it went on.
  std::string minimize(int output_type = pla_type::kF) {
    std::istringstream std_in;
    try {
      run_subcommand(run, find_subcommand("ESPRESSO"), pla, none, output_type, nullptr, std_in);
    } catch (const EspressoFatal& e) {
      return e.text();
    }
    return "";
  }
};

TEST(OffsetBudget, UnateOverBudgetKeepsTheCubesNoOtherContains) {
  BudgetRun r(4);
  r.read(kUnatePla);
  ASSERT_TRUE(r.pla->offset_over_budget);
  EXPECT_EQ(r.pla->R, nullptr);
  EXPECT_EQ(r.run.ctx.policy.family_limit, 0) << "the limit must not outlive the complement";
  EXPECT_EQ(r.minimize(), "");
  ASSERT_NE(r.pla->F, nullptr);
  EXPECT_EQ(r.pla->F->count, 3);
  for (int i = 0; i < r.pla->F->count; ++i)
    EXPECT_TRUE(cube::set_has_flag(r.pla->F->set_at(i), cube::kPrimeFlag));
  // The same cubes as the ordinary minimization finds with the OFF-set built.
  BudgetRun full(0);
  full.read(kUnatePla);
  ASSERT_FALSE(full.pla->offset_over_budget);
  ASSERT_NE(full.pla->R, nullptr);
  EXPECT_EQ(full.pla->R->count, 8);
  EXPECT_EQ(full.minimize(), "");
  EXPECT_EQ(pla_test::cube_texts(r.run.ctx.cube, *r.pla->F),
            pla_test::cube_texts(full.run.ctx.cube, *full.pla->F));
}

struct RefusedCase {
  const char* name;
  const char* pla;
  int output_type;
  const char* subcommand;
};

// Past the budget every case but the unate one ends with the fatal message.
TEST(OffsetBudget, OtherCasesOverBudgetAreFatal) {
  const RefusedCase cases[] = {
      {"binate", kBinatePla, pla_type::kF, "ESPRESSO"},
      {"two outputs", kTwoOutputPla, pla_type::kF, "ESPRESSO"},
      {"DC-set", kDontCarePla, pla_type::kF, "ESPRESSO"},
      {"writes R", kUnatePla, pla_type::kFR, "ESPRESSO"},
      {"writes D and R", kUnatePla, pla_type::kFDR, "ESPRESSO"},
      {"needs R", kUnatePla, pla_type::kF, "expand"},
      {"exact, binate", kBinatePla, pla_type::kF, "exact"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    BudgetRun r(4);
    r.read(c.pla);
    ASSERT_TRUE(r.pla->offset_over_budget);
    std::istringstream std_in;
    std::string text;
    try {
      run_subcommand(r.run, find_subcommand(c.subcommand), r.pla, r.none, c.output_type, nullptr, std_in);
    } catch (const EspressoFatal& e) {
      text = e.text();
    }
    EXPECT_EQ(text, kFatalText);
  }
}

// The budget counts the complement's families: within it the complement is the ordinary one,
// past it nothing is returned and the cube calculus is left without a limit.
TEST(OffsetBudget, ComplementWithinBudget) {
  for (long budget : {0L, 8L, 7L, 1L}) {
    SCOPED_TRACE(budget);
    BudgetRun r(0);
    r.read(".i 6\n.o 1\n11---- 1\n--11-- 1\n----11 1\n.e\n");
    r.run.offset_budget_cubes = budget;
    cube::Family c =
        complement_within_budget(r.run, cube::cube_list_from_two_covers(r.run.ctx, *r.pla->F, *r.pla->D));
    EXPECT_EQ(r.run.ctx.policy.family_limit, 0);
    if (budget == 0 || budget >= 8) {
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->count, 8);
    } else {
      EXPECT_EQ(c, nullptr);
    }
  }
}

// A family limit of the cube calculus refuses exactly the families of more sets.
TEST(OffsetBudget, FamilyLimitOfTheCubeCalculus) {
  cube::CubeContext ctx;
  ctx.policy.family_limit = 5;
  cube::Family f = cube::sf_create(ctx, 5, 40);
  cube::PartSetBuffer s = cube::set_new(40);
  for (int i = 0; i < 5; ++i) cube::sf_add_set(ctx, f, s.data());
  EXPECT_EQ(f->count, 5);
  EXPECT_THROW(cube::sf_add_set(ctx, f, s.data()), cube::FamilyLimitExceeded);
  EXPECT_EQ(f->count, 5);
  EXPECT_THROW(cube::sf_create(ctx, 6, 40), cube::FamilyLimitExceeded);
  ctx.policy.family_limit = 0;
  cube::sf_add_set(ctx, f, s.data());
  EXPECT_EQ(f->count, 6);
}

// A binate function whose OFF-set is far beyond the default budget: x0 x1 + ... + x48 x49 + x0' x2.
std::string large_binate_pla() {
  const int pairs = 25;
  std::string text = ".i " + std::to_string(2 * pairs) + "\n.o 1\n";
  for (int k = 0; k < pairs; ++k) {
    std::string row(static_cast<std::size_t>(2 * pairs), '-');
    row[static_cast<std::size_t>(2 * k)] = '1';
    row[static_cast<std::size_t>(2 * k + 1)] = '1';
    text += row + " 1\n";
  }
  std::string row(static_cast<std::size_t>(2 * pairs), '-');
  row[0] = '0';
  row[2] = '1';
  return text + row + " 1\n.e\n";
}

struct MainResult {
  int result;
  std::string out;
  std::string err;
};

MainResult run_main(const std::string& command, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int result = run_espresso_command(command, in, out, err);
  return {result, out.str(), err.str()};
}

const std::string kDefaultFatal = "espresso: OFF-set too large: the complement of the ON-set has more than " +
                                  std::to_string(kOffsetBudgetCubes) + " cubes\n";

TEST(OffsetBudget, BinateOverDefaultBudgetThroughMain) {
  const MainResult r = run_main("espresso -o f", large_binate_pla());
  EXPECT_EQ(r.result, kEspressoFatalResult);
  EXPECT_EQ(r.err, kDefaultFatal);
  EXPECT_EQ(r.out, "");
}

std::string read_o64() {
  const std::filesystem::path path = testing::bench_pla_dir() / "lgsynth91" / "o64.pla";
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << "benchmark PLA not found: " << path;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The cube lines of a PLA text (the lines that start with an input value), sorted.
std::vector<std::string> cube_rows(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && (line[0] == '0' || line[0] == '1' || line[0] == '-')) rows.push_back(line);
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST(OffsetBudget, O64IsMinimizedWithoutItsOffset) {
  const std::string o64 = read_o64();
  ASSERT_FALSE(o64.empty());
  const MainResult r = run_main("espresso -o f", o64);
  ASSERT_EQ(r.result, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find(".p 65\n"), std::string::npos);
  // The 65 cubes are disjoint products: none contains another, so all of them stay.
  const std::vector<std::string> rows = cube_rows(r.out);
  EXPECT_EQ(rows.size(), 65u);
  EXPECT_EQ(rows, cube_rows(o64));
}

TEST(OffsetBudget, O64WithTheOffsetInTheOutputIsFatal) {
  const std::string o64 = read_o64();
  ASSERT_FALSE(o64.empty());
  const MainResult r = run_main("espresso -o fr", o64);
  EXPECT_EQ(r.result, kEspressoFatalResult);
  EXPECT_EQ(r.err, kDefaultFatal);
  EXPECT_EQ(r.out, "");
}

}  // namespace offset_budget_test
}  // namespace drom::espresso
