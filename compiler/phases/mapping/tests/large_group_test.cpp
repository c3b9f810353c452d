// A DB file of two groups, the first of a few thousand equations, through the mapping
// phase's entry: the DM file is written group by group and frame by frame as they are
// made, and must still hold every group's head, each equation's frame in order and the
// end marks between. The products expected of each frame are written here from the
// equations' meaning, not read back from the phase.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compiler/common/frame_file.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "tests/support/design_group_builder.hpp"
#include "tests/support/phase_call.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::mapping {
namespace large_group_test {

namespace fs = std::filesystem;
using common::ExprOp;

const std::string kRunNumber = "000011";

// A product as (variable, true or complemented) pairs; a sum as its products.
using Product = std::set<std::pair<std::size_t, bool>>;
using Sum = std::set<Product>;

// One group of n outputs y<i> from a<i> and b<i>: y = a & b, y = a # !b, y = !a & !b in
// turn. Symbols are declared a, b, y for each i, so a<i> is variable 2 + 3i.
struct Built {
  common::DbGroup group;
  std::vector<Sum> sums;  // per output, in equation order
};

ExprOp sym(std::size_t ord, bool negated = false) {
  return ExprOp{common::kOpSymbol, static_cast<std::uint8_t>(common::kOpSym | (negated ? common::kOpPol : 0)),
                static_cast<std::uint32_t>(ord)};
}

Built build_group(const std::string& name, std::size_t n) {
  test_support::GroupBuilder g(name);
  g.device("virtual");
  const std::string tag = name.substr(0, 1);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string k = tag + std::to_string(i);
    g.symbol("a" + k, common::kSymPin, common::kSymRhsv)
        .symbol("b" + k, common::kSymPin, common::kSymRhsv)
        .symbol("y" + k, common::kSymPin, common::kSymLhsv);
  }
  Built built{g.build(), {}};
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t a = 2 + 3 * i, b = a + 1, y = a + 2;
    common::DbEquation eq;
    eq.head.value = static_cast<std::uint32_t>(y);
    eq.body.push_back(ExprOp{common::kOpOpen, 0, 0});
    Sum sum;
    switch (i % 3) {
      case 0:
        eq.body.insert(eq.body.end(), {sym(a), ExprOp{common::kOpAnd, 0, 0}, sym(b)});
        sum = {{{a, true}, {b, true}}};
        break;
      case 1:
        eq.body.insert(eq.body.end(), {sym(a), ExprOp{common::kOpOr, 0, 0}, sym(b, true)});
        sum = {{{a, true}}, {{b, false}}};
        break;
      default:
        eq.body.insert(eq.body.end(), {sym(a, true), ExprOp{common::kOpAnd, 0, 0}, sym(b, true)});
        sum = {{{a, false}, {b, false}}};
        break;
    }
    eq.body.push_back(ExprOp{common::kOpClose, 0, 0});
    built.group.equations.push_back(eq);
    built.sums.push_back(sum);
  }
  return built;
}

// The variables whose bits are set in one plane of a row.
std::vector<std::size_t> bits_of(const common::Frame& f, std::size_t row, int plane) {
  std::vector<std::size_t> vars;
  const std::uint16_t* words = f.plane(row, plane);
  for (std::size_t w = 1; w < f.width(); ++w)
    for (std::size_t bit = 0; words[w] != 0 && bit < 16; ++bit)
      if ((words[w] >> bit) & 1u) vars.push_back((w - 1) * 16 + bit);
  return vars;
}

// The products of a frame's rows; every row's plane A must hold the output alone, and
// plane C only literals of plane B.
Sum products_of(const common::Frame& f, std::size_t output) {
  Sum sum;
  for (std::size_t r = 0; r < f.rows(); ++r) {
    EXPECT_EQ(bits_of(f, r, common::kPlaneA), std::vector<std::size_t>{output}) << "row " << r;
    Product p;
    for (std::size_t v : bits_of(f, r, common::kPlaneB)) p.insert({v, f.test(r, common::kPlaneC, v)});
    for (std::size_t v : bits_of(f, r, common::kPlaneC))
      EXPECT_TRUE(f.test(r, common::kPlaneB, v)) << "row " << r << " variable " << v;
    sum.insert(p);
  }
  return sum;
}

TEST(MappingLargeGroup, EveryFrameOfTwoGroupsIsWrittenInOrder) {
  test_support::ScopedWorkDir dir;
  const std::vector<Built> groups = {build_group("large", 2000), build_group("small", 3)};
  common::DbFile db;
  for (const Built& b : groups) db.groups.push_back(b.group);
  std::ofstream("DB" + kRunNumber, std::ios::binary) << common::write_db_file(db);

  const test_support::PhaseRun run = test_support::call_phase(
      "libdromb.so", "DrombProc", test_support::phase_args("dromb", kRunNumber, "&", "design.pld", ""));
  ASSERT_EQ(run.result, 0) << run.out;
  const common::FrameFile dm =
      common::read_frame_file(test_support::read_text("DM" + kRunNumber), common::kDmMagic);
  ASSERT_EQ(dm.groups.size(), groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    SCOPED_TRACE(groups[g].group.header.name);
    const common::FrameGroup& mapped = dm.groups[g];
    EXPECT_EQ(mapped.header.name, groups[g].group.header.name);
    ASSERT_EQ(mapped.symbols.size(), groups[g].group.symbols.size());
    EXPECT_EQ(mapped.symbols.back().name, groups[g].group.symbols.back().name);
    ASSERT_EQ(mapped.frames.size(), groups[g].sums.size());
    for (std::size_t i = 0; i < groups[g].sums.size(); ++i) {
      SCOPED_TRACE("output " + std::to_string(i));
      const Sum got = products_of(mapped.frames[i], 4 + 3 * i);
      ASSERT_EQ(got, groups[g].sums[i]);
    }
  }
}

}  // namespace large_group_test
}  // namespace drom::mapping
