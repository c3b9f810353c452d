// The minimizer keeps the products of all outputs together and may hand one output two
// products that another output uses where one product of its own would do. The fit takes
// each output alone: three outputs of five products each take three macrocells, and the
// device read back at its pins gives the function written here by hand.
#include <fstream>

#include "fitters/small/tests/decoded_abc.hpp"
#include "fitters/small/tests/fitter_support.hpp"

namespace drom::small {
namespace shared_products_fit_test {

using testing::FitterTest;
using testing::MainRun;

// shared.tt2's function, each product a cube below (columns x0 to x5):
//   y1 = !x0 !x1 !x2 !x4 !x5 + x0 x1 x2 x4 !x5 + !x2 x3 !x4 x5 + !x0 x3 x4 + !x0 x4 !x5
//   y3 = !x0 x1 !x2 x4 + x0 !x1 x4 !x5 + x0 !x1 x3 !x4 + !x1 !x2 x3 !x5 + !x0 !x1 x2 x3 x5
//   y6 = !x0 x2 !x3 x4 + !x0 !x1 !x2 !x3 !x4 + !x1 !x3 !x4 x5 + x0 x1 x4 + !x1 x3 x4
const char* const kReference =
    ".i 6\n.o 3\n.ilb x0 x1 x2 x3 x4 x5\n.ob y1 y3 y6\n.p 15\n"
    "000-00 100\n111-10 100\n--0101 100\n0--11- 100\n0---10 100\n"
    "010-1- 010\n10--10 010\n10-10- 010\n-001-0 010\n0011-1 010\n"
    "0-101- 001\n00000- 001\n-0-001 001\n11--1- 001\n-0-11- 001\n.e\n";

TEST_F(FitterTest, EachOutputOfAMinimizedDesignTakesItsOwnProducts) {
  copy_fixture("shared.tt2");
  const MainRun r = run_main({"zorn7100", "shared", "-drom"});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  const std::string report = read(dir_ / "shared.fit");
  EXPECT_EQ(testing::macrocells_in_use(report), 3) << report;
  const int decoded = testing::expect_device_equivalent(dir_, "shared", false, false, kReference);
  if (decoded == 77) GTEST_SKIP() << "jedutil or berkeley-abc is not installed";
  EXPECT_EQ(decoded, 1);
}

}  // namespace shared_products_fit_test
}  // namespace drom::small
