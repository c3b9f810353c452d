// The complement of whole systems through the minimizer's cube calculus: the text cubes and
// their characters, the cube space of a system, the complement of random systems and of the
// PLA fixtures against their negated sources (the fixtures checked by berkeley-abc), and the
// minimizer's fatal errors, which end their command with error number 1 and leave the run
// able to go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/cover/cube_strings.hpp"
#include "fitters/kit/cover/fct_complement.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/readers/eqn_reader.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/fct_random.hpp"
#include "fitters/kit/tests/fct_truth.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "fitters/minimizer/cube/cube_space.hpp"
#include "fitters/minimizer/cube/set_family.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace complement_test {

namespace fs = std::filesystem;
using namespace drom::fitkit;
namespace cube = drom::cube;

FctPtr ReadEqn(KitRun& run, const std::string& text) {
  FctPtr fct;
  EXPECT_EQ(EqnReadSpec(run, text, fct), 1);
  return fct;
}

// The source with every ON tree negated (its other sets dropped): what the complement of each
// equation over its own variables computes.
FctPtr Negated(KitRun& run, const Fct& fct) {
  FctPtr copy = FctCopy(run, &fct);
  for (auto& sf : copy->Eqs) {
    sf->On = fct_random::Node(kNot, std::move(sf->On));
    sf->Off.reset();
    sf->Dc.reset();
  }
  return copy;
}

TEST(KitComplement, AnAndBecomesTheOrOfTheNegatedInputs) {
  std::ostringstream console;
  KitRun run(console);
  const FctPtr fct = ReadEqn(run, "INORDER = a b;\nOUTORDER = y;\ny = a * b;\n");
  ASSERT_TRUE(fct);
  const FctPtr result = FctComplement(run, *fct);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->Eqs.count(), 1);
  EXPECT_EQ(result->Eqs.at(1)->Id, fct->Out.at(1)->id);
  const FctPtr nand = ReadEqn(run, "INORDER = a b;\nOUTORDER = y;\ny = !a + !b;\n");
  EXPECT_TRUE(fct_truth::SameOutputFunctions(*nand, *result));
  EXPECT_EQ(console.str(), "");
}

TEST(KitComplement, CubeSpaceOfASystem) {
  std::ostringstream console;
  KitRun run(console);
  const FctPtr fct = ReadEqn(run, "INORDER = a b c;\nOUTORDER = y z;\nt = a * b;\ny = t + c;\nz = !t;\n");
  ASSERT_TRUE(fct);
  ASSERT_EQ(fct->Local.count(), 1);
  cube::CubeContext ctx;
  FctCubeSetup(ctx, *fct);
  const cube::CubeStructure& cs = ctx.cube;
  EXPECT_EQ(cs.num_binary_vars, 6);
  EXPECT_EQ(cs.num_vars, 7);
  EXPECT_EQ(cs.num_mv_vars, 1);
  EXPECT_EQ(cs.output_var, 6);
  EXPECT_EQ(cs.part_size[6], 3);
  EXPECT_EQ(cs.first_part[6], 12);
  EXPECT_EQ(cs.size, 15);
}

struct CharCase {
  const char* in;
  const char* out;
  const char* parts;     // the set, as set_to_text writes it
  const char* messages;  // on the console stream
};

class KitComplementChars : public ::testing::TestWithParam<CharCase> {};

// Two two-valued variables (parts 0-3) and an output variable of two parts (4, 5).
TEST_P(KitComplementChars, ReadIntoTheCubeSpace) {
  const CharCase& c = GetParam();
  std::ostringstream console;
  KitRun run(console);
  cube::CubeContext ctx;
  const int sizes[] = {2, 2, 2};
  cube::cube_structure_init(ctx, 3, 2, sizes);
  const cube::Family cover = CubeStringsToCover(run, ctx, {{c.in, c.out}});
  ASSERT_EQ(cover->count, 1);
  EXPECT_EQ(cube::set_to_text(cover->set_at(0)), c.parts);
  EXPECT_EQ(console.str(), c.messages);
}

constexpr const char* kInputError = "## Error in transformation cube to input string\n";
constexpr const char* kOutputError = "## Error in transformation cube to output string\n";

INSTANTIATE_TEST_SUITE_P(Kit, KitComplementChars,
                         ::testing::Values(CharCase{"-2", "14", "[0,1,2,3,4,5]", ""},
                                           CharCase{"01", "1-", "[0,3,4]", ""},
                                           CharCase{"?0", "02", "[2]", ""}, CharCase{"1?", "3~", "[1]", ""},
                                           CharCase{"x1", "11", "[3,4,5]", kInputError},
                                           CharCase{"10", "1x", "[1,2,4]", kOutputError}));

TEST(KitComplement, CoverBackToTextCubes) {
  cube::CubeContext ctx;
  const int sizes[] = {2, 2, 2, 3};
  cube::cube_structure_init(ctx, 4, 3, sizes);
  std::ostringstream console;
  KitRun run(console);
  const TextCubes texts{{"01-", "101"}, {"---", "010"}, {"110", "000"}};
  const cube::Family cover = CubeStringsToCover(run, ctx, texts);
  const TextCubes back = CoverToCubeStrings(ctx, *cover);
  ASSERT_EQ(back.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(back[i].in, texts[i].in);
    EXPECT_EQ(back[i].out, texts[i].out);
  }
}

// The cover of text cubes is a new record: a released record stays in the pool for the
// minimizer's own families.
TEST(KitComplement, TextCoverLeavesThePoolAlone) {
  cube::CubeContext ctx;
  const int sizes[] = {2, 1};
  cube::cube_structure_init(ctx, 2, 1, sizes);
  cube::sf_release(ctx, cube::sf_create(ctx, 3, ctx.cube.size));
  ASSERT_EQ(cube::sf_pool_size(ctx), 1U);
  std::ostringstream console;
  KitRun run(console);
  const cube::Family cover = CubeStringsToCover(run, ctx, {{"1", "1"}});
  EXPECT_EQ(cube::sf_pool_size(ctx), 1U);
  EXPECT_EQ(cover->capacity, 10);
  const cube::Family pooled = cube::sf_create(ctx, 1, ctx.cube.size);
  EXPECT_EQ(cube::sf_pool_size(ctx), 0U);
}

// Random systems without XOR (the cover conversions take none): every output of the
// complement computes the negated source's output over the inputs. The same check finds the
// source itself different wherever negating changes an output (a local and an output both
// negated may cancel out).
TEST(KitComplement, RandomSystemsAgainstTheirNegatedSources) {
  int differing = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(seed);
    std::ostringstream console;
    KitRun run(console);
    const FctPtr source = fct_random::RandomSystem(seed, false).Make(6);
    const FctPtr result = FctComplement(run, *source);
    ASSERT_TRUE(result) << console.str();
    const FctPtr negated = Negated(run, *source);
    EXPECT_TRUE(fct_truth::SameOutputFunctions(*negated, *result));
    if (!fct_truth::SameOutputFunctions(*source, *negated)) {
      EXPECT_FALSE(fct_truth::SameOutputFunctions(*source, *result));
      ++differing;
    }
  }
  EXPECT_GT(differing, 100);
}

// The number of product terms of every equation, in order: the sons of an OR, else one.
std::vector<int> TermCounts(const Fct& fct) {
  std::vector<int> counts;
  for (const auto& sf : fct.Eqs) {
    const FctTree* tree = sf->On.get();
    while (tree != nullptr && tree->sons.count() == 1 && (tree->selector == kAnd || tree->selector == kOr))
      tree = tree->sons.at(1).get();
    counts.push_back(tree != nullptr && tree->selector == kOr ? tree->sons.count() : 1);
  }
  return counts;
}

// Three outputs over six inputs, each an OR of two to five random products of two to four
// literals (outputs over inputs only: a raw complement may name variables its equation does
// not depend on, which between locals could read as a cycle).
std::string RandomSumsOfProducts(unsigned seed) {
  std::mt19937 rng(seed);
  std::string text = "INORDER = a b c d e f;\nOUTORDER = y0 y1 y2;\n";
  for (int out = 0; out < 3; ++out) {
    text += "y" + std::to_string(out) + " =";
    const int terms = 2 + static_cast<int>(rng() % 4);
    for (int t = 0; t < terms; ++t) {
      std::string inputs = "abcdef";
      std::shuffle(inputs.begin(), inputs.end(), rng);
      const int literals = 2 + static_cast<int>(rng() % 3);
      text += t == 0 ? " " : " + ";
      for (int l = 0; l < literals; ++l)
        text += std::string(l == 0 ? "" : " * ") + (rng() % 2 == 0 ? "!" : "") + inputs[l];
    }
    text += ";\n";
  }
  return text;
}

// A bound that lets every equation through changes nothing; one that lets none through
// leaves every complement unminimised, never smaller than the minimised one, and still exact.
TEST(KitComplement, BoundedComplementsStayExact) {
  int larger = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::ostringstream console;
    KitRun run(console);
    const FctPtr source = ReadEqn(run, RandomSumsOfProducts(seed));
    ASSERT_TRUE(source) << console.str();
    const FctPtr minimised = FctComplement(run, *source);
    const FctPtr open = FctComplement(run, *source, cube::espresso_policy(), [](int) { return 1 << 30; });
    const FctPtr raw = FctComplement(run, *source, cube::espresso_policy(), [](int) { return 0; });
    ASSERT_TRUE(minimised && open && raw) << console.str();
    EXPECT_EQ(EqnText(*open), EqnText(*minimised));
    EXPECT_TRUE(fct_truth::SameOutputFunctions(*Negated(run, *source), *raw));
    const std::vector<int> few = TermCounts(*minimised);
    const std::vector<int> many = TermCounts(*raw);
    ASSERT_EQ(few.size(), many.size());
    for (std::size_t i = 0; i < few.size(); ++i) {
      EXPECT_GE(many[i], few[i]) << i;
      larger += many[i] > few[i] ? 1 : 0;
    }
  }
  EXPECT_GT(larger, 0);
}

// y over the n pairs (a_i, b_i), beside z = p * q + r: y's complement has 2^n products. With
// n = 20 the whole complement would be about a million cubes (gigabytes and minutes); under a
// bound it is given up after a few hundred and y comes back without an ON tree, while z still
// gets its exact, minimised complement.
struct LargeComplementCase {
  const char* name;
  const char* pair;  // the products of pair i, "%" standing for its index
};

class KitComplementLarge : public testing::TestWithParam<LargeComplementCase> {};

TEST_P(KitComplementLarge, IsGivenUpAndTheOthersStayExact) {
  constexpr int n = 20;
  std::string text = "INORDER = p q r";
  std::string y = "y =";
  for (int i = 0; i < n; ++i) {
    const std::string index = std::to_string(i);
    text += " a" + index + " b" + index;
    std::string pair = GetParam().pair;
    for (std::size_t at; (at = pair.find('%')) != std::string::npos;) pair.replace(at, 1, index);
    y += (i == 0 ? " " : " + ") + pair;
  }
  text += ";\nOUTORDER = z y;\nz = p * q + r;\n" + y + ";\n";
  std::ostringstream console;
  KitRun run(console);
  const FctPtr source = ReadEqn(run, text);
  ASSERT_TRUE(source) << console.str();
  const FctPtr result = FctComplement(run, *source, cube::espresso_policy(), [](int) { return 200; });
  ASSERT_TRUE(result) << console.str();
  ASSERT_EQ(result->Eqs.count(), 2);
  EXPECT_EQ(FctTreeOfVar(*result, source->Out.at(2)->id), nullptr);
  // z reads the first three inputs only: its table over them, against the hand-written one.
  const FctPtr expected = ReadEqn(run, "INORDER = p q r;\nOUTORDER = z;\nz = !r * (!p + !q);\n");
  ASSERT_TRUE(expected);
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(source->In.at(i)->id, expected->In.at(i)->id);
  fct_truth::Truth want(3, expected.get());
  fct_truth::Truth got(3, result.get());
  EXPECT_EQ(got.OfVar(source->Out.at(1)->id), want.OfVar(expected->Out.at(1)->id)) << got.error();
  EXPECT_LE(TermCounts(*result).front(), 2);
  EXPECT_EQ(console.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Kit, KitComplementLarge,
                         testing::Values(LargeComplementCase{"Inequality", "a% * !b% + !a% * b%"},
                                         LargeComplementCase{"NegatedPairs", "!a% * !b%"}),
                         [](const testing::TestParamInfo<LargeComplementCase>& info) { return info.param.name; });

// y = a == b over 8 pairs written out as its 256 products (a_i * b_i or !a_i * !b_i for every
// i), beside z = p * q + r, under a bound of 20 cubes: the cover alone is past the
// minimizer's limit for y (2 * 20 + 64 sets), but y's complement a != b has 16 products, which
// cofactoring on the most binate input reaches within the limit. y comes back as the 16
// products, z as before; both against the complement written by hand.
TEST(KitComplement, WrittenOutEqualityPastTheLimitComesBackAsItsSmallComplement) {
  constexpr int n = 8;
  std::string inorder = "INORDER = p q r";
  for (int i = 0; i < n; ++i) inorder += " a" + std::to_string(i) + " b" + std::to_string(i);
  inorder += ";\nOUTORDER = z y;\n";
  std::string y = "y =";
  for (unsigned m = 0; m < (1u << n); ++m) {
    std::string product;
    for (int i = 0; i < n; ++i) {
      const std::string not_ = ((m >> i) & 1) != 0 ? "" : "!";
      product += (i == 0 ? "" : " * ") + not_ + "a" + std::to_string(i) + " * " + not_ + "b" + std::to_string(i);
    }
    y += (m == 0 ? " " : " + ") + product;
  }
  std::string unequal = "y =";
  for (int i = 0; i < n; ++i) {
    const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
    unequal += (i == 0 ? " " : " + ") + a + " * !" + b + " + !" + a + " * " + b;
  }
  std::ostringstream console;
  KitRun run(console);
  const FctPtr source = ReadEqn(run, inorder + "z = p * q + r;\n" + y + ";\n");
  ASSERT_TRUE(source) << console.str();
  const FctPtr result = FctComplement(run, *source, cube::espresso_policy(), [](int) { return 20; });
  ASSERT_TRUE(result) << console.str();
  ASSERT_NE(FctTreeOfVar(*result, source->Out.at(2)->id), nullptr);
  EXPECT_EQ(TermCounts(*result), (std::vector<int>{2, 2 * n}));
  const FctPtr expected = ReadEqn(run, inorder + "z = !r * (!p + !q);\n" + unequal + ";\n");
  ASSERT_TRUE(expected);
  EXPECT_TRUE(fct_truth::SameOutputFunctions(*expected, *result));
  EXPECT_EQ(console.str(), "");
}

// A system the cover conversion cannot take gives no result, after its reason.
TEST(KitComplement, XorTreeGivesNoResult) {
  std::ostringstream console;
  KitRun run(console);
  const FctPtr fct = ReadEqn(run, "INORDER = a b;\nOUTORDER = y;\ny = a ^ b;\n");
  ASSERT_TRUE(fct);
  EXPECT_FALSE(FctComplement(run, *fct));
  EXPECT_NE(console.str(), "");
}

// The PLA fixtures, as berkeley-abc reads them and writes them as equations; the complement
// written as EQN is equivalent (abc cec) to the negated source.
TEST(KitComplement, PlaFixturesAgreeWithAbc) {
  drom::test_support::ScratchDir dir;
  drom::test_support::ScratchDir capture;
  const fs::path fixtures = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/pla";
  int compared = 0;
  for (const char* name : {"lgsynth91/5xp1", "lgsynth91/con1", "lgsynth91/inc", "lgsynth91/misex1",
                           "lgsynth91/rd53", "lgsynth91/squar5", "lgsynth91/xor5", "berkeley/alu1",
                           "berkeley/dc1", "berkeley/dk27", "berkeley/wim", "berkeley/newbyte"}) {
    SCOPED_TRACE(name);
    const std::string stem = fs::path(name).filename().string();
    const fs::path source_eqn = dir / (stem + ".eqn");
    const drom::test_support::ProgramRun abc = drom::test_support::run_captured(
        "/bin/sh",
        {"-c", "command -v berkeley-abc >/dev/null || exit 77; berkeley-abc -c \"read_pla " +
                   (fixtures / (std::string(name) + ".pla")).string() + "; write_eqn " + source_eqn.string() +
                   "\""},
        capture.path());
    if (abc.status == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    ASSERT_EQ(abc.status, 0) << abc.out << abc.err;
    std::ostringstream console;
    KitRun run(console);
    const FctPtr source = ReadEqn(run, drom::test_support::read_text(source_eqn));
    ASSERT_TRUE(source) << console.str();
    const FctPtr result = FctComplement(run, *source);
    ASSERT_TRUE(result) << console.str();
    const std::optional<std::string> result_text = EqnText(*result);
    const std::optional<std::string> negated_text = EqnText(*Negated(run, *source));
    ASSERT_TRUE(result_text && negated_text);
    std::ofstream(dir / (stem + "_c.eqn")) << *result_text;
    std::ofstream(dir / (stem + "_n.eqn")) << *negated_text;
    EXPECT_EQ(
        drom::test_support::abc_equivalent(dir / (stem + "_c.eqn"), dir / (stem + "_n.eqn"), capture.path()),
        0);
    ++compared;
  }
  // The check sees a difference: the complement against its source.
  EXPECT_EQ(drom::test_support::abc_equivalent(dir / "5xp1_c.eqn", dir / "5xp1.eqn", capture.path()), 1);
  EXPECT_EQ(compared, 12);
}

struct FatalCase {
  const char* name;
  int allocation;  // the allocation of the cube calculus at which the hook fails
  bool out_of_memory;
  int code;
  const char* item;
  const char* expected;  // on standard error; empty for the out-of-memory text
};

class KitComplementFatal : public ::testing::TestWithParam<FatalCase> {};

// A fatal error injected through the policy's keep-alive hook ends the command with error
// number 1 and its text on standard error; the next command runs as usual.
TEST_P(KitComplementFatal, EndsTheCommandWithOne) {
  const FatalCase& c = GetParam();
  std::ostringstream console;
  std::ostringstream err;
  KitRun run(console);
  run.standard_error = &err;
  const FctPtr fct = ReadEqn(run, "INORDER = a b c;\nOUTORDER = y z;\ny = a * b + !c;\nz = a + b * c;\n");
  ASSERT_TRUE(fct);
  cube::CubePolicy policy = cube::espresso_policy();
  int allocations = 0;
  policy.keep_alive = [&] {
    if (++allocations != c.allocation) return;
    if (c.out_of_memory) throw std::bad_alloc();
    cube::espresso_policy().fail(c.code, c.item);
  };
  FctPtr result;
  EXPECT_EQ(KitRunCommand(run,
                          [&] {
                            result = FctComplement(run, *fct, policy);
                            return result ? 1 : 0;
                          }),
            0);
  EXPECT_EQ(run.error_number, 1);
  EXPECT_FALSE(result);
  if (c.out_of_memory) {
    const std::string text = err.str();
    const std::string head = "\nout of memory allocating ";
    ASSERT_EQ(text.substr(0, head.size()), head) << text;
    ASSERT_GT(text.size(), head.size() + 7);
    EXPECT_EQ(text.substr(text.size() - 7), " bytes\n");
    const std::string number = text.substr(head.size(), text.size() - head.size() - 7);
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
    EXPECT_GT(std::stol(number), 0);
  } else {
    EXPECT_EQ(err.str(), c.expected);
  }
  EXPECT_EQ(console.str(), "");

  run.error_number = 0;
  EXPECT_EQ(KitRunCommand(run,
                          [&] {
                            result = FctComplement(run, *fct);
                            return result ? 1 : 0;
                          }),
            1);
  EXPECT_EQ(run.error_number, 0);
  ASSERT_TRUE(result);
  EXPECT_TRUE(fct_truth::SameOutputFunctions(*Negated(run, *fct), *result));
}

INSTANTIATE_TEST_SUITE_P(
    Kit, KitComplementFatal,
    ::testing::Values(FatalCase{"Text", 1, false, cube::kFatalText,
                                "compl: ON-set and OFF-set are not orthogonal",
                                "espresso: compl: ON-set and OFF-set are not orthogonal\n"},
                      FatalCase{"Numbered", 4, false, cube::kFatalNoUnateSplitVar, "unate_split_select",
                                "espresso: internal error 1004: unate_split_select\n"},
                      FatalCase{"SetupOutOfMemory", 1, true, 0, "", ""},
                      FatalCase{"FamilyOutOfMemory", 2, true, 0, "", ""},
                      FatalCase{"LaterOutOfMemory", 6, true, 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A real fatal error of the minimizer: a cube space larger than a set can hold. The command
// ends with the minimizer's text and error number 1.
TEST(KitComplement, CubeSpaceTooLargeEndsTheCommandWithOne) {
  std::ostringstream console;
  std::ostringstream err;
  KitRun run(console);
  run.standard_error = &err;
  Fct fct;
  constexpr int kInputs = 16400;
  for (int i = 1; i <= kInputs; ++i) fct_build::AddVar(fct, fct_build::Role::In, "i" + std::to_string(i), i);
  fct_build::AddVar(fct, fct_build::Role::Out, "y", kInputs + 1);
  fct_build::AddEq(fct, kInputs + 1, fct_random::Node(kNot, fct_random::Leaf(1)));
  EXPECT_EQ(KitRunCommand(run, [&] { return FctComplement(run, fct) ? 1 : 0; }), 0);
  EXPECT_EQ(run.error_number, 1);
  EXPECT_EQ(err.str(), "espresso: cube size is silly, error in .i/.o or .mv\n");
}

// kit_run's complement command replaces the current system by its complement.
TEST(KitComplement, KitRunCommand) {
  drom::test_support::ScratchDir dir;
  std::ofstream(dir / "small.eqn") << "INORDER = a b c;\nOUTORDER = y z;\ny = a * b + c;\nz = !a * c;\n";
  drom::test_support::ScratchDir capture;
  const drom::test_support::ProgramRun run = drom::test_support::run_captured_in(
      dir.path(), DROM_KIT_RUN, {"-c", "read small.eqn; complement; write_eqn small_c.eqn"}, capture.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::ostringstream console;
  KitRun kit(console);
  const FctPtr source = ReadEqn(kit, drom::test_support::read_text(dir / "small.eqn"));
  const FctPtr result = ReadEqn(kit, drom::test_support::read_text(dir / "small_c.eqn"));
  ASSERT_TRUE(source && result);
  EXPECT_TRUE(fct_truth::SameOutputFunctions(*Negated(kit, *source), *result));
}

}  // namespace complement_test
