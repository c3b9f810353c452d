// Cascade chains as tables: the chain each signal gets from the macrocells already used,
// never across a block of eight, none when even eight macrocells cannot hold the signal,
// and the cascade list of the later sub-passes.
#include <gtest/gtest.h>

#include <sstream>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::small {
namespace cascade_test {

using testing::Signals;

struct CascadeRun {
  std::string report;
  bool flag = false;
};

CascadeRun cascade(Design& d, int sub_pass, bool debug = true) {
  std::ostringstream out, err, report;
  Log log(out, err);
  log.set_report(&report);
  log.set_debug(debug);
  FitterSettings settings;
  settings.cascade_logic.value = 1;
  CascadeRun r;
  d.CascadeLogic(sub_pass, settings, r.flag, log);
  r.report = report.str();
  return r;
}

TEST(CascadeTest, ChainsOfTheEdgeCases) {
  struct Case {
    const char* what;
    int taken_below;  // signals of 5 terms at macrocells 1.. this
    int small_at;     // a signal of one term at this macrocell (0 none)
    int kind, at_mc, terms;
    int cascade_mc;  // 0: no chain
  } cases[] = {
      {"unplaced, 8 terms: two macrocells", 0, 0, 0, 0, 8, 2},
      {"unplaced, 8 terms, MC1-MC7 taken: 9 and 10, never 8 and 9", 7, 0, 1, 0, 8, 10},
      {"at MC9, 12 terms: 7 to 9 would leave the block", 0, 0, 0, 9, 12, 0},
      {"at MC12, 12 terms: 10 to 12", 0, 0, 0, 12, 12, 12},
      {"at MC8, 40 terms: eight macrocells hold it", 0, 0, 0, 8, 40, 8},
      {"at MC8, 40 terms, MC3 partly used: eight cannot hold it, no chain", 0, 3, 0, 8, 40, 0},
      {"unplaced, 5 terms: one macrocell, no chain", 0, 0, 0, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s;
    for (int m = 1; m <= c.taken_below; ++m) s.add(test_support::numbered("t", m), 0, s.pin(m), 5);
    if (c.small_at != 0) s.add("small", 0, s.pin(c.small_at), 1);
    Cluster& big = s.add("big", c.kind, c.at_mc != 0 ? s.pin(c.at_mc) : 0, c.terms);
    const CascadeRun r = cascade(s.design, 1);
    EXPECT_EQ(big.cascade_mc, c.cascade_mc);
    EXPECT_EQ(r.flag, c.cascade_mc != 0);
    const bool listed =
        std::find(s.design.cascade.begin(), s.design.cascade.end(), &big) != s.design.cascade.end();
    EXPECT_EQ(listed, c.cascade_mc != 0);
    if (c.terms > 5) {
      EXPECT_NE(
          r.report.find(c.cascade_mc != 0 ? "Cluster big uses cascades\n" : "Cluster big uses no cascades\n"),
          std::string::npos)
          << r.report;
    }
  }
}

TEST(CascadeTest, LaterSubPassesDropTheFirstChains) {
  for (const auto& [sub_pass, left] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 0}}) {
    SCOPED_TRACE(sub_pass);
    Signals s;
    s.add("one", 0, 0, 8);
    s.add("two", 0, 0, 8);
    bool flag = true;
    std::ostringstream out, err;
    Log log(out, err);
    FitterSettings settings;
    settings.cascade_logic.value = 1;
    s.design.CascadeLogic(sub_pass, settings, flag, log);
    EXPECT_EQ(static_cast<int>(s.design.cascade.size()), left);
    EXPECT_EQ(flag, sub_pass != 3 ? left > 0 : true);  // sub-pass 3 leaves the flag alone
  }
}

}  // namespace cascade_test
}  // namespace drom::small
