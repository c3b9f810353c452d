// Long sums of products through the mapping phase: outputs of a few hundred products,
// many of them equal, absorbed by or one polarity away from others, merged row by row at
// every minimization level, with and without the root XOR kept on the cell. The frames
// (dmdump's text of the DM file) must stay exactly the golden copies: which row a new
// row merges into decides the order and content of the rows. Set DROM_UPDATE_GOLDEN to
// rewrite the golden copies (review the difference before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "compiler/common/intermediate_file.hpp"
#include "tests/support/design_group_builder.hpp"
#include "tests/support/numbered_name.hpp"
#include "tests/support/phase_call.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::mapping {
namespace long_sums_test {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/mapping";
constexpr int kInputs = 9;

using Product = std::vector<int>;  // literals: input i + 1, negative when complemented

std::string input_name(int literal) { return std::string(1, static_cast<char>('a' + std::abs(literal) - 1)); }

// A product over the inputs, or one near an earlier product (the same, one literal
// flipped, one dropped, one added), so that every kind of merge happens often.
Product next_product(std::mt19937& rng, const std::vector<Product>& earlier) {
  std::uniform_int_distribution<int> pick(0, 99);
  const int kind = earlier.empty() ? 99 : pick(rng);
  if (kind < 60) {
    Product p = earlier[static_cast<std::size_t>(pick(rng)) % earlier.size()];
    const std::size_t at = static_cast<std::size_t>(pick(rng)) % p.size();
    if (kind < 10) return p;
    if (kind < 35) {
      p[at] = -p[at];
    } else if (kind < 48 && p.size() > 1) {
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      for (int v = 1; v <= kInputs; ++v) {
        bool used = false;
        for (int l : p) used = used || std::abs(l) == v;
        if (!used) {
          p.push_back(pick(rng) % 2 == 0 ? v : -v);
          break;
        }
      }
    }
    return p;
  }
  Product p;
  for (int v = 1; v <= kInputs; ++v) {
    const int roll = pick(rng);
    if (roll < 30)
      p.push_back(v);
    else if (roll < 60)
      p.push_back(-v);
  }
  if (p.empty()) p.push_back(1);
  return p;
}

void append_sum(std::mt19937& rng, int products, std::vector<std::string>& rhs) {
  std::vector<Product> sum;
  for (int t = 0; t < products; ++t) {
    sum.push_back(next_product(rng, sum));
    if (t > 0) rhs.push_back("#");
    for (std::size_t k = 0; k < sum.back().size(); ++k) {
      if (k > 0) rhs.push_back("&");
      const int l = sum.back()[k];
      // Appended, not "!" + name: a literal before a temporary string is a false -Wrestrict
      // of g++ 12 at -O3.
      std::string literal = l < 0 ? std::string("!") : std::string();
      literal += input_name(l);
      rhs.push_back(std::move(literal));
    }
  }
}

// Outputs o0..o7 of 60 to 400 products at levels 1 to 4; o6 and o7 are XORs of two sums.
common::DbFile long_sums_design() {
  std::mt19937 rng(20261214);
  test_support::GroupBuilder g("sums");
  g.device("virtual");
  for (int i = 1; i <= kInputs; ++i)
    g.symbol(input_name(i), common::kSymPin, common::kSymRhsv, static_cast<std::uint16_t>(i));
  constexpr int kOutputs = 8;
  for (int o = 0; o < kOutputs; ++o)
    g.symbol(test_support::numbered("o", o), common::kSymPin, common::kSymLhsv,
             static_cast<std::uint16_t>(20 + o));
  const int sizes[kOutputs] = {60, 120, 200, 400, 150, 300, 80, 160};
  for (int o = 0; o < kOutputs; ++o) {
    std::vector<std::string> rhs;
    if (o >= 6) {
      rhs.push_back("(");
      append_sum(rng, sizes[o], rhs);
      rhs.insert(rhs.end(), {")", "$", "("});
      append_sum(rng, sizes[o], rhs);
      rhs.push_back(")");
    } else {
      append_sum(rng, sizes[o], rhs);
    }
    g.equation(test_support::numbered("o", o), rhs);
  }
  common::DbGroup group = g.build();
  for (int o = 0; o < kOutputs; ++o) {
    common::IfileSymbol& s = group.symbols[static_cast<std::size_t>(2 + kInputs + o)];
    s.flags = static_cast<std::uint8_t>(common::kSymLhsv | (1 + o % 4));
  }
  return common::DbFile{{group}};
}

class LongSums : public test_support::ScratchDirTest {};

TEST_F(LongSums, FramesStayTheGoldenCopies) {
  fs::create_directories(dir_ / "work");
  fs::current_path(dir_ / "work");
  const std::string run_number = "000011";
  // Without and with the root XOR kept on the cell (option letters k x).
  for (const char* letters : {"", "kx"}) {
    SCOPED_TRACE(letters);
    std::ofstream(dir_ / "work" / ("DB" + run_number), std::ios::binary)
        << common::write_db_file(long_sums_design());
    const test_support::PhaseRun run = test_support::call_phase(
        "libdromb.so", "DrombProc", test_support::phase_args("dromb", run_number, "&", "sums.pld", letters));
    ASSERT_EQ(run.result, 0) << run.out;
    const test_support::ProgramRun dump = test_support::run_captured(
        DROM_DMDUMP, {(dir_ / "work" / ("DM" + run_number)).string()}, dir_ / "tools");
    ASSERT_EQ(dump.status, 0) << dump.err;
    const fs::path golden =
        kFixtures / (std::string("long_sums") + (*letters != 0 ? "_kx" : "") + ".dm.golden");
    if (std::getenv("DROM_UPDATE_GOLDEN") != nullptr) std::ofstream(golden, std::ios::binary) << dump.out;
    ASSERT_TRUE(fs::exists(golden)) << golden;
    std::ifstream in(golden, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(dump.out, expected) << golden;
    fs::remove(dir_ / "work" / ("DM" + run_number));
  }
}

}  // namespace long_sums_test
}  // namespace drom::mapping
