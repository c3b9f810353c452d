// The bound on the sums of products the rewrite builds (65,535 products): an XOR chain of
// n inputs has 2^(n-1) products, an AND of two sums of n products n^2. Within the bound the
// sum is built and right; past it the output is refused with fatal message 28, early
// (before the work that would take minutes). Through the whole phase, the XOR of 12
// inputs is checked by berkeley-abc, a refused design leaves no DM file, and an XOR past
// the bound goes whole to the fitters that take its two sides.
#include "compiler/phases/mapping/product_bound.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compiler/common/frame_file.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/mapping/demorgan.hpp"
#include "compiler/phases/mapping/expression_reader.hpp"
#include "tests/support/captured_output.hpp"
#include "tests/support/design_group_builder.hpp"
#include "tests/support/numbered_name.hpp"
#include "tests/support/phase_call.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::mapping {
namespace product_bound_test {

namespace fs = std::filesystem;
using common::ExprOp;

ExprOp symbol(std::uint32_t variable) { return {common::kOpSymbol, common::kOpSym, variable}; }
ExprOp op(std::uint8_t code) { return {code, 0, 0}; }

// v0 $ v1 $ ... $ v<n-1>.
std::vector<ExprOp> xor_chain(int n) {
  std::vector<ExprOp> body{symbol(0)};
  for (int i = 1; i < n; ++i)
    body.insert(body.end(), {op(common::kOpXor), symbol(static_cast<std::uint32_t>(i))});
  return body;
}

// (v0 # ... # v<n-1>) & (v<n> # ... # v<2n-1>): n^2 products.
std::vector<ExprOp> and_of_two_sums(int n) {
  std::vector<ExprOp> body;
  for (int side = 0; side < 2; ++side) {
    if (side > 0) body.push_back(op(common::kOpAnd));
    body.push_back(op(common::kOpOpen));
    for (int i = 0; i < n; ++i) {
      if (i > 0) body.push_back(op(common::kOpOr));
      body.push_back(symbol(static_cast<std::uint32_t>(side * n + i)));
    }
    body.push_back(op(common::kOpClose));
  }
  return body;
}

// (v0 # v1) $ (v0 # v1) $ ... n times: the sum stays short (0 or v0 # v1), but every
// XOR expanded copies the tree built so far.
std::vector<ExprOp> xor_of_same_sum(int n) {
  std::vector<ExprOp> body;
  for (int i = 0; i < n; ++i) {
    if (i > 0) body.push_back(op(common::kOpXor));
    body.insert(body.end(),
                {op(common::kOpOpen), symbol(0), op(common::kOpOr), symbol(1), op(common::kOpClose)});
  }
  return body;
}

// The products of a rewritten tree: each a set of literals (variable, or -variable - 1
// when complemented); a kept XOR's two sums run on. A node's left subtree, its operands
// (an OR or XOR breaks the row between them), its right subtree, without recursion: the
// sums run to tens of thousands of products.
std::vector<std::set<int>> rows_of(const NodePool& pool, std::int32_t root) {
  std::vector<std::set<int>> rows(1);
  const auto literal = [&](const Operand& o) {
    if (o.kind == OperandKind::Symbol) rows.back().insert(o.complemented ? -o.value - 1 : o.value);
  };
  std::vector<std::pair<std::int32_t, bool>> stack{{root, false}};  // node, its left side done
  while (!stack.empty()) {
    auto [at, left_done] = stack.back();
    stack.pop_back();
    const TreeNode& node = pool[at];
    if (!left_done) {
      stack.push_back({at, true});
      if (left_subtree(node) != kNoNode) stack.push_back({left_subtree(node), false});
      continue;
    }
    if (is_operator(node.kind)) {
      literal(left_operand(node));
      if (!is_and(node.kind)) rows.emplace_back();
      literal(right_operand(node));
    } else if (node.kind == kLeaf) {
      rows.back().insert((node.flags & kNodeComplement) != 0 ? -node.right - 1 : node.right);
    }
    if (right_subtree(node) != kNoNode) stack.push_back({right_subtree(node), false});
  }
  return rows;
}

constexpr std::size_t kAnySize = ~std::size_t{0};

struct BoundCase {
  const char* label;
  std::vector<ExprOp> body;
  bool xor_kept;  // the root XOR kept for the fitter (option letters k x)
  std::size_t products;  // 0: refused with message 28; kAnySize: built, of any size
};

TEST(ProductBound, SumsWithinTheBoundAreBuiltAndLargerOnesRefused) {
  const std::vector<BoundCase> cases = {
      {"XOR of 12 inputs: 2^11 products", xor_chain(12), false, 2048},
      {"XOR of 17 inputs: 2^16 products", xor_chain(17), false, 0},
      {"XOR of 40 inputs", xor_chain(40), false, 0},
      // A root XOR kept for the fitter takes the chain's inputs in two halves, 7 and 6.
      {"XOR of 13 inputs, the root kept for the fitter: 2^6 + 2^5", xor_chain(13), true, 96},
      {"XOR of 18 inputs, the root kept for the fitter: 2^8 + 2^8", xor_chain(18), true, 512},
      {"XOR of 32 inputs, the root kept for the fitter: 2^15 + 2^15 rows, past a frame", xor_chain(32), true, 0},
      {"XOR of 34 inputs, the root kept for the fitter: halves of 2^16", xor_chain(34), true, 0},
      {"AND of two sums of 100: 10,000 products", and_of_two_sums(100), false, 10000},
      {"AND of two sums of 256: 65,536 products", and_of_two_sums(256), false, 0},
      {"XOR of 7 equal sums: short", xor_of_same_sum(7), false, kAnySize},
      {"XOR of 40 equal sums: a tree past 2^20 nodes", xor_of_same_sum(40), false, 0},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.label);
    test_support::CapturedOutput out;
    MappingMessages messages;
    messages.set_output(out.stream());
    NodePool pool;
    ExpressionReader reader(pool, messages);
    const std::int32_t root = reader.read(c.body, false).root;
    ASSERT_NE(root, kNoNode);
    ExpandOptions options{.has_sum_cell = true, .na8 = true, .xor_on_request = c.xor_kept};
    options.output = "p";
    bool refused = false;
    try {
      demorgan_expand(pool, root, options, messages);
      tree_refold(pool, root);
    } catch (const common::FatalError&) {
      refused = true;
    }
    if (c.products == 0) {
      EXPECT_TRUE(refused);
      EXPECT_NE(out.text().find("[0028db] too many product terms (max 65535) for:  p"), std::string::npos)
          << out.text();
      continue;
    }
    ASSERT_FALSE(refused) << out.text();
    const std::vector<std::set<int>> rows = rows_of(pool, root);
    if (c.products != kAnySize) {
      EXPECT_EQ(rows.size(), c.products);
    }
    EXPECT_EQ(std::set<std::set<int>>(rows.begin(), rows.end()).size(), rows.size()) << "rows repeat";
  }
}

// Every product of the XOR of n inputs is a minterm with an odd number of true literals.
TEST(ProductBound, XorOfTwelveInputsIsItsOddMinterms) {
  MappingMessages messages;
  NodePool pool;
  ExpressionReader reader(pool, messages);
  const std::int32_t root = reader.read(xor_chain(12), false).root;
  demorgan_expand(pool, root, ExpandOptions{.has_sum_cell = true}, messages);
  tree_refold(pool, root);
  const std::vector<std::set<int>> rows = rows_of(pool, root);
  ASSERT_EQ(rows.size(), 2048u);
  for (const std::set<int>& row : rows) {
    ASSERT_EQ(row.size(), 12u);
    int true_literals = 0;
    for (const int literal : row) true_literals += literal >= 0 ? 1 : 0;
    EXPECT_EQ(true_literals % 2, 1);
  }
}

// The XOR of n inputs x0..x<n-1> to output p through the mapping phase.
common::DbFile xor_design(int n, const std::string& device) {
  test_support::GroupBuilder g("xor");
  g.device(device);
  std::vector<std::string> rhs;
  for (int i = 0; i < n; ++i) {
    const std::string name = test_support::numbered("x", i);
    g.symbol(name, common::kSymPin, common::kSymRhsv, static_cast<std::uint16_t>(i + 1));
    if (i > 0) rhs.push_back("$");
    rhs.push_back(name);
  }
  g.symbol("p", common::kSymPin, common::kSymLhsv, static_cast<std::uint16_t>(n + 1));
  g.equation("p", rhs);
  return common::DbFile{{g.build()}};
}

class ProductBoundRun : public test_support::ScratchDirTest {
 protected:
  test_support::PhaseRun map(int n, const std::string& device = "virtual") {
    fs::create_directories(dir_ / "work");
    fs::current_path(dir_ / "work");
    fs::remove(dir_ / "work" / "DM000012");
    std::ofstream(dir_ / "work" / "DB000012", std::ios::binary) << common::write_db_file(xor_design(n, device));
    return test_support::call_phase("libdromb.so", "DrombProc",
                                    test_support::phase_args("dromb", "000012", "&", "xor.pld", ""));
  }
};

TEST_F(ProductBoundRun, XorOfTwelveInputsMapsToItsFunction) {
  const test_support::PhaseRun run = map(12);
  ASSERT_EQ(run.result, 0) << run.out;
  const test_support::ProgramRun dump = test_support::run_captured(
      DROM_DMDUMP, {"--blif", (dir_ / "work" / "DM000012").string()}, dir_ / "tools");
  ASSERT_EQ(dump.status, 0) << dump.err;
  std::ofstream(dir_ / "tools" / "mapped.blif") << dump.out;
  // The reference: a chain of two-input XORs.
  std::string reference = ".model xor\n.inputs";
  for (int i = 0; i < 12; ++i) reference += " " + test_support::numbered("x", i);
  reference += "\n.outputs p\n.names x0 t0\n1 1\n";
  for (int i = 1; i < 12; ++i) {
    const std::string t = i == 11 ? "p" : "t" + std::to_string(i);
    reference += ".names t" + std::to_string(i - 1) + " " + test_support::numbered("x", i) + " " + t +
                 "\n10 1\n01 1\n";
  }
  std::ofstream(dir_ / "tools" / "reference.blif") << reference << ".end\n";
  const int same = test_support::abc_equivalent(dir_ / "tools" / "mapped.blif",
                                                dir_ / "tools" / "reference.blif", dir_ / "tools");
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << dump.out.substr(0, 2000);
}

TEST_F(ProductBoundRun, XorPastTheBoundIsRefusedWithoutAnOutputFile) {
  const test_support::PhaseRun run = map(17);
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.out.find("[0028db] too many product terms (max 65535) for:  p"), std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(dir_ / "work" / "DM000012"));
}

// Past the bound (and its complement too, the XOR's complement being an XOR as long), the
// XOR goes whole to a fitter that puts two XOR columns on a macrocell XOR (the QZV71xx),
// as the option letters k x would hand it on: the root kept, the first half of the inputs
// (rounded up) on its left side, 2^(a-1) + 2^(n-a-1) rows. A device whose fitter does not
// take it (virtual, the QZV7100) refuses it with message 28 as before.
TEST_F(ProductBoundRun, XorPastTheBoundGoesWholeToAFitterThatTakesIt) {
  struct HandOnCase {
    const char* device;
    int inputs;
    std::size_t left_rows;  // 0: refused
    std::size_t rows;
  };
  const HandOnCase cases[] = {
      {"qzv7180q100", 20, 512, 1024}, {"qzv7140c84", 17, 256, 384}, {"qzv7120c44", 18, 256, 512},
      {"qzv7100", 32, 0, 0},          {"qzv7100", 20, 0, 0},         {"virtual", 20, 0, 0},
  };
  for (const HandOnCase& c : cases) {
    SCOPED_TRACE(std::string(c.device) + ", " + std::to_string(c.inputs) + " inputs");
    const test_support::PhaseRun run = map(c.inputs, c.device);
    if (c.rows == 0) {
      EXPECT_EQ(run.result, 1);
      EXPECT_NE(run.out.find("[0028db] too many product terms (max 65535) for:  p"), std::string::npos)
          << run.out;
      continue;
    }
    ASSERT_EQ(run.result, 0) << run.out;
    std::ifstream in(dir_ / "work" / "DM000012", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const common::FrameFile dm = common::read_frame_file(bytes, common::kDmMagic);
    ASSERT_EQ(dm.groups.size(), 1u);
    ASSERT_EQ(dm.groups[0].frames.size(), 1u);
    const common::Frame& frame = dm.groups[0].frames[0];
    EXPECT_EQ(frame.rows(), c.rows);
    EXPECT_EQ(frame.header().polarity & common::kFrameComplement, 0);
    std::vector<std::size_t> splits;
    for (std::size_t r = 0; r < frame.rows(); ++r)
      if ((frame.flags(r) & common::kRowXorSplit) != 0) splits.push_back(r);
    EXPECT_EQ(splits, std::vector<std::size_t>{c.left_rows - 1});
  }
}

// Past the bound in every form, the kept XOR too (its two sides pass a frame's 65,535
// rows), the XOR of 34 inputs on the QZV7180 is cut into buried nodes: the root's halves
// of 17 inputs are nodes, and each half, still past the bound as a sum (2^16 products), is
// the XOR of two more nodes of 9 and 8 inputs. The nodes are plain node records after the
// DB symbols, on the next free node numbers, each with its own frame after p's, and every
// frame counts them.
TEST_F(ProductBoundRun, XorPastTheBoundInEveryFormIsCutIntoBuriedNodes) {
  const test_support::PhaseRun run = map(34, "qzv7180q100");
  ASSERT_EQ(run.result, 0) << run.out;
  std::ifstream in(dir_ / "work" / "DM000012", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const common::FrameFile dm = common::read_frame_file(bytes, common::kDmMagic);
  ASSERT_EQ(dm.groups.size(), 1u);
  const common::FrameGroup& group = dm.groups[0];
  // The constants, x0..x33, p, then the six nodes.
  ASSERT_EQ(group.symbols.size(), 2u + 34u + 1u + 6u);
  const std::size_t first = group.symbols.size() - 6;
  for (std::size_t i = 0; i < 6; ++i) {
    const common::MappedSymbol& node = group.symbols[first + i];
    SCOPED_TRACE(node.name);
    EXPECT_EQ(node.name, "p_N" + std::to_string(i + 1));
    EXPECT_EQ(node.type, common::kSymNode);
    EXPECT_EQ(node.pin, 101 + i);  // the PQFP100's first node numbers
    EXPECT_EQ(node.flags & (common::kSymLhsv | common::kSymRhsv), common::kSymLhsv | common::kSymRhsv);
    EXPECT_EQ(node.ord, first + i);
  }
  // p = N1 $ N4 (two rows), N1 = N2 $ N3 of 9 and 8 inputs, N4 = N5 $ N6 the same over the
  // other half.
  const std::size_t rows[] = {2, 2, 256, 128, 2, 256, 128};
  ASSERT_EQ(group.frames.size(), 7u);
  for (std::size_t f = 0; f < group.frames.size(); ++f) {
    const common::Frame& frame = group.frames[f];
    const std::size_t output = f == 0 ? first - 1 : first + f - 1;
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(frame.header().nvars, group.symbols.size());
    EXPECT_EQ(frame.rows(), rows[f]);
    ASSERT_GT(frame.rows(), 0u);
    EXPECT_TRUE(frame.test(0, common::kPlaneA, output));
    for (std::size_t r = 0; r < frame.rows(); ++r) EXPECT_EQ(frame.flags(r) & common::kRowXorSplit, 0);
  }
  // The two rows of p read N1 and N4, one true and one complemented each.
  for (const std::size_t node : {first, first + 3}) {
    EXPECT_TRUE(group.frames[0].test(0, common::kPlaneB, node));
    EXPECT_NE(group.frames[0].test(0, common::kPlaneC, node), group.frames[0].test(1, common::kPlaneC, node));
  }
}

}  // namespace product_bound_test
}  // namespace drom::mapping
