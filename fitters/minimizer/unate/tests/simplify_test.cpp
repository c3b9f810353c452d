// Simplification alone and with the complement, and the traces of the recursive routines.
#include "fitters/minimizer/unate/simplify.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/tautology.hpp"
#include "fitters/minimizer/unate/tests/unate_test_util.hpp"

namespace drom::cube {
namespace simplify_test {

using testing::cover_from_text;
using testing::cover_text;
using testing::CubeRandom;
using testing::make_space;
using testing::Minterms;
using testing::minterms_of;

// Runs simplification, simplification with complement, and the trace printers on small cube
// spaces. Hand-written covers are compared as text, random ones by their brute-force minterms, so
// the expected values do not depend on the routines under test. The random covers run under both
// policies below. The second policy has an empty unate hook, so unate lists are split as in the
// first, and only one test installs a real hook. The trace tests attach a log to a policy and read
// its lines in call order.
const UnatePolicy kLogic = logic_minimizer_unate_policy();
const UnatePolicy kEspresso = espresso_unate_policy(nullptr);

// Both vectors use the same minterm index, so {1, 0, 0, 1} becomes {0, 1, 1, 0}; any nonzero entry
// counts as covered.
Minterms inverted(const Minterms& a) {
  Minterms r(a.size(), 0);
  for (std::size_t m = 0; m < a.size(); ++m) r[m] = static_cast<char>(a[m] == 0);
  return r;
}

TEST(SimplifyCover, EdgeCases) {
  CubeContext ctx;
  make_space(ctx, 2, 0);
  struct Case {
    std::vector<std::string> cubes;
    std::vector<std::string> simplified;
    std::vector<std::string> complement;
  };
  const std::vector<Case> cases = {
      {{}, {}, {"--"}},                            // no cube
      {{"0-"}, {"0-"}, {"1-"}},                    // one cube
      {{"0-", "--", "11"}, {"--"}, {}},            // a full row
      {{"0-", "1-"}, {"--"}, {}},                  // one active variable
      {{"00", "0-", "01"}, {"0-"}, {"1-"}},        // column of zeros, then unate
      {{"00", "11"}, {"00", "11"}, {"01", "10"}},  // split on the first variable
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.cubes));
    Family f = cover_from_text(ctx, c.cubes);
    Family s = simplify_cover(ctx, kEspresso, cube_list_from_cover(ctx, *f));
    EXPECT_EQ(cover_text(ctx, *s), c.simplified);
    // A second list is built from f, so this result does not depend on what the first call did
    // with its own list.
    SimplifiedComplement both = simplified_complement(ctx, kEspresso, cube_list_from_cover(ctx, *f));
    EXPECT_EQ(cover_text(ctx, *both.cover), c.simplified);
    auto complement = cover_text(ctx, *both.complement);
    // The complement's cube order is left open, so expected complements in the table must be in
    // sorted order. The simplified cover is compared unsorted, so there the order matters.
    std::sort(complement.begin(), complement.end());
    EXPECT_EQ(complement, c.complement);
  }
}

TEST(SimplifyCover, EquivalentAndNeverLargerOnRandomCovers) {
  for (const UnatePolicy* policy : {&kLogic, &kEspresso}) {
    CubeRandom random(policy == &kLogic ? 61u : 62u);
    for (int trial = 0; trial < 250; ++trial) {
      SCOPED_TRACE("trial " + std::to_string(trial));
      CubeContext ctx;
      // At most 8 binary variables and 4 parts, thus 256 * 4 = 1024 minterms to enumerate; 0 parts
      // means no last variable.
      make_space(ctx, 1 + random.below(8), random.below(5));
      // The cube count runs from 0 to 15, so empty covers occur too; their complement must hold
      // every minterm.
      Family f = random.cover(ctx, random.below(16), 20 + random.below(60));
      Minterms on = minterms_of(ctx, *f);
      Family s = simplify_cover(ctx, *policy, cube_list_from_cover(ctx, *f));
      // Equal minterms alone would also accept a cover broken into many small cubes, so the count
      // is bounded as well.
      EXPECT_LE(s->count, f->count);
      EXPECT_EQ(minterms_of(ctx, *s), on);
      SimplifiedComplement both = simplified_complement(ctx, *policy, cube_list_from_cover(ctx, *f));
      EXPECT_LE(both.cover->count, f->count);
      EXPECT_EQ(minterms_of(ctx, *both.cover), on);
      EXPECT_EQ(minterms_of(ctx, *both.complement), inverted(on));
    }
  }
}

TEST(SimplifiedComplement, UnateLeavesGoToThePolicysUnateComplement) {
  CubeContext ctx;
  make_space(ctx, 3, 0);
  int calls = 0;
  UnatePolicy policy = espresso_unate_policy([&](CubeContext& c, CubeList list) {
    ++calls;
    // The inner call uses the splitting policy. With the outer policy it would reach this hook
    // again and recurse without end.
    return complement_cover(c, logic_minimizer_unate_policy(), std::move(list));
  });
  Family f = cover_from_text(ctx, {"1--", "-1-", "--1"});
  Minterms on = minterms_of(ctx, *f);
  SimplifiedComplement both = simplified_complement(ctx, policy, cube_list_from_cover(ctx, *f));
  // Each variable appears only as 1, so the whole list is already unate and reaches the hook once,
  // before any split.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(minterms_of(ctx, *both.complement), inverted(on));
  // The cover misses only the minterm where all three variables are 0.
  EXPECT_EQ(cover_text(ctx, *both.complement), std::vector<std::string>{"000"});
}

// Collects every trace call as one line of text.
struct TraceLog {
  std::vector<std::string> lines;
  // The printers capture this log by pointer, so it must stay in place and outlive every traced
  // call made with the policy.
  void attach(UnatePolicy& policy, bool verbose) {
    policy.trace.enabled = [](TraceTopic) { return true; };
    policy.trace.verbose = [verbose] { return verbose; };
    policy.trace.print_list = [this](const CubeList& list, std::string_view name, int level) {
      lines.push_back(std::string(name) + "[" + std::to_string(level) +
                      "]: ord(T)=" + std::to_string(list.length()));
    };
    policy.trace.print_list_short = [this](const SetFamily& a, std::string_view name, int level) {
      lines.push_back(std::string(name) + "[" + std::to_string(level) +
                      "]: ord(T)=" + std::to_string(a.count));
    };
    policy.trace.print_cover = [this](const SetFamily& a) {
      lines.push_back("cover " + std::to_string(a.count));
    };
    // Text is stored unchanged, including its newline. That is why expected text lines end in \n
    // while the title lines built above do not.
    policy.trace.print_text = [this](std::string_view text) { lines.emplace_back(text); };
  }
  // Matches a whole line, not a part of one.
  bool has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST(UnateTraces, EntryExitAndSplitLines) {
  CubeContext ctx;
  make_space(ctx, 2, 0);
  UnatePolicy policy = espresso_unate_policy(nullptr);
  TraceLog log;
  log.attach(policy, true);
  // Both variables occur as 0 and as 1, so there is no unate leaf and the complement has to split.
  // Each half then holds one cube, which gives the level 1 and merge lines expected below.
  Family f = cover_from_text(ctx, {"00", "11"});
  Family r = complement_cover(ctx, policy, cube_list_from_cover(ctx, *f));
  EXPECT_EQ(cover_text(ctx, *r), (std::vector<std::string>{"01", "10"}));
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.front(), "COMPLEMENT[0]: ord(T)=2");
  EXPECT_TRUE(log.has("BINATE_SPLIT_SELECT: split against 0\n"));
  EXPECT_TRUE(log.has("COMPLEMENT[1]: ord(T)=1"));
  EXPECT_TRUE(log.has("compl_merge: left 1, right 1\n"));
  EXPECT_TRUE(log.has("Result 2\n"));
  EXPECT_EQ(log.lines.back(), "exit COMPLEMENT[0]: ord(T)=2");

  // Clearing the log makes front and back refer to the next run alone.
  log.lines.clear();
  Family g = cover_from_text(ctx, {"0-", "1-"});
  EXPECT_TRUE(tautology_check(ctx, policy, cube_list_from_cover(ctx, *g)));
  EXPECT_EQ(log.lines.front(), "TAUTOLOGY[0]: ord(T)=2");
  EXPECT_EQ(log.lines.back(), "exit TAUTOLOGY[0]: TRUE\n");

  log.lines.clear();
  SimplifiedComplement both = simplified_complement(ctx, policy, cube_list_from_cover(ctx, *f));
  EXPECT_EQ(log.lines.front(), "SIMPCOMP[0]: ord(T)=2");
  // The simplified cover is logged before the complement, and both exit lines carry level 1
  // although the entry line shows 0.
  EXPECT_EQ(log.lines[log.lines.size() - 2], "exit SIMPCOMP (new)[1]: ord(T)=2");
  EXPECT_EQ(log.lines.back(), "exit SIMPCOMP (compl)[1]: ord(T)=2");
}

TEST(UnateTraces, NothingPrintedWhenOff) {
  CubeContext ctx;
  make_space(ctx, 3, 2);
  UnatePolicy policy = espresso_unate_policy(nullptr);
  TraceLog log;
  log.attach(policy, true);
  // Replaces only the topic switch; verbose stays true, so this also checks that verbose alone
  // prints nothing.
  policy.trace.enabled = [](TraceTopic) { return false; };
  Family f = cover_from_text(ctx, {"00- 10", "1-1 01", "-11"});
  complement_cover(ctx, policy, cube_list_from_cover(ctx, *f));
  simplify_cover(ctx, policy, cube_list_from_cover(ctx, *f));
  tautology_check(ctx, policy, cube_list_from_cover(ctx, *f));
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace simplify_test
}  // namespace drom::cube
