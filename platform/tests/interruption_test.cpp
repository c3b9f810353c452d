// The shared poll point: a signal taken only notes the interruption; the poll point runs the
// action of the current run once one is pending (and only then), the action before it comes
// back when the run's ends, and a signal the program was started with ignored stays ignored.
#include "platform/interruption.hpp"

#include <gtest/gtest.h>

#include <csignal>

namespace drom::platform {
namespace interruption_test {

struct Stop {};

TEST(InterruptionDeathTest, PollPointsRunTheRunsActionOnlyWhenOneIsPending) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);  // as under nohup
        catch_interruptions("", 9);
        int polls_acted = 0;
        {
          const InterruptionAction action([&] {
            ++polls_acted;
            take_interruption();
            throw Stop{};
          });
          poll_interruption();  // nothing pending
          std::raise(SIGHUP);   // ignored: nothing noted
          poll_interruption();
          std::raise(SIGTERM);
          if (!interruption_pending() || interruption_signal() != SIGTERM) std::_Exit(2);
          try {
            poll_interruption();
          } catch (const Stop&) {
          }
          std::raise(SIGINT);  // the first signal stays the one recorded
          if (interruption_signal() != SIGTERM) std::_Exit(3);
        }
        poll_interruption();  // no action left: the pending interruption waits
        if (!interruption_pending() || polls_acted != 1) std::_Exit(4);
        clear_interruptions();
        if (interruption_pending() || interruption_signal() != 0) std::_Exit(5);
        std::raise(SIGTERM);
        end_by_interruption_signal();
        std::_Exit(6);
      },
      testing::KilledBySignal(SIGTERM), "");
}

TEST(InterruptionDeathTest, TheLimitEndsTheProcessWithItsStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        catch_interruptions("last words\n", 9);
        for (int k = 0; k < kInterruptionLimit; ++k) std::raise(SIGINT);
        std::_Exit(0);
      },
      testing::ExitedWithCode(9), "");
}

}  // namespace interruption_test
}  // namespace drom::platform
