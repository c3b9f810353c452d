// PLAs read and written back by the fitter, checked by berkeley-abc: the benchmark PLAs
// (given column names and a "#$ PINS" line, as the compiler's PLAs have them) come back
// equivalent from the writer of the text read and from the fitter's fr view, whose OFF
// rows are exactly the complement of each output's ON rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "fitters/small/log.hpp"
#include "fitters/small/pla_file.hpp"
#include "tests/support/pla_abc.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::small {
namespace pla_roundtrip_test {

namespace fs = std::filesystem;

template <typename Pla>
std::string read_and_write(const std::string& text, Pla& pla, bool build_view) {
  std::ostringstream out, err;
  Log log(out, err);
  std::istringstream in(text);
  EXPECT_EQ(pla.ReadPla(in, log), 0) << err.str();
  pla.clock = [] { return std::time_t{0}; };
  if constexpr (std::is_same_v<Pla, PlaFile>) {
    if (build_view) pla.BuildTermLists(false);
  }
  std::ostringstream written;
  pla.WriteHeader(written);
  return written.str();
}

class PlaRoundTrip : public test_support::ScratchDirTest {};

TEST_F(PlaRoundTrip, BenchmarkPlasComeBackEquivalent) {
  const fs::path root = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/pla";
  int checked = 0;
  for (const char* folder : {"lgsynth91", "berkeley"}) {
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".pla") continue;
      SCOPED_TRACE(entry.path().string());
      const test_support::NamedPla named = test_support::with_pin_names(test_support::read_text(entry.path()));
      const std::string& text = named.text;
      PlaBase base;
      const std::string written = read_and_write(text, base, false);
      int same = test_support::abc_same_plas(named.reference, written, dir_ / "tools");
      if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
      EXPECT_EQ(same, 0) << written;
      if (base.inputs > 16) continue;  // the complement of o64's 130 inputs is beyond any fit
      PlaFile view;
      const std::string fr = read_and_write(text, view, true);
      EXPECT_NE(fr.find(".type fr\n"), std::string::npos);
      EXPECT_EQ(test_support::abc_same_plas(named.reference, fr, dir_ / "tools"), 0) << "ON rows of the view";
      EXPECT_EQ(test_support::abc_complementary(test_support::covers_of(fr), '0', '1', dir_ / "tools"), 0)
          << "OFF rows";
      ++checked;
    }
  }
  EXPECT_GE(checked, 30);
}

}  // namespace pla_roundtrip_test
}  // namespace drom::small
