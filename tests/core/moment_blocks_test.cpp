// RunMomentBlocks on its own: every hour's lines written once, in order, for
// any plan (degenerate ones included); a failed moment and a throw of the
// hour loop end the run after exactly the lines before them.
#include "procedures/moment_blocks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace qv {
namespace {

// A time loop of `hours` hours whose hour h gives the one line "h\n"; hour
// `fail_at` fails (minute 7), and the loop throws instead of giving hour
// `throw_at`.
struct Loop {
  explicit Loop(int hours, int fail_at = -1, int throw_at = -1)
      : hours(hours), fail_at(fail_at), throw_at(throw_at) {}
  int hours;
  int fail_at;
  int throw_at;
  int next = 0;
  std::string written;

  MomentBlockWork Work() {
    MomentBlockWork work;
    work.next_hour = [this](float& hour) {
      if (next == throw_at) throw std::runtime_error("loop");
      if (next >= hours) return false;
      hour = static_cast<float>(next++);
      return true;
    };
    work.hour_lines = [this](float hour, std::string& out, int, MomentTime& failed) {
      if (static_cast<int>(hour) == fail_at) {
        failed = MomentTime{hour, 7};
        return false;
      }
      out += std::to_string(static_cast<int>(hour)) + "\n";
      return true;
    };
    work.write = [this](const std::string& lines) {
      written += lines;
      return true;
    };
    return work;
  }
};

std::string Lines(int from, int to) {
  std::string lines;
  for (int h = from; h < to; ++h) lines += std::to_string(h) + "\n";
  return lines;
}

struct PlanCase {
  int threads;
  std::size_t block_hours, in_flight;
};
// Block sizes 0 and in_flight 0 count as 1; no worker at all leaves the work
// to the calling thread.
constexpr PlanCase kPlans[] = {{2, 0, 4}, {0, 3, 2}, {3, 1, 0}, {4, 5, 3}, {1, 100, 1}};

TEST(MomentBlocks, WritesEveryHourOnceInOrderForAnyPlan) {
  for (const PlanCase& c : kPlans) {
    Loop loop(37);
    const MomentBlockWork work = loop.Work();
    MomentTime failed;
    EXPECT_TRUE(RunMomentBlocks(MomentBlockPlan{c.threads, c.block_hours, c.in_flight}, work, failed))
        << c.threads << " threads, " << c.block_hours << " hours a block, " << c.in_flight
        << " in flight";
    EXPECT_EQ(loop.written, Lines(0, 37)) << c.threads << "/" << c.block_hours << "/" << c.in_flight;
  }
}

TEST(MomentBlocks, AFailedMomentEndsTheRunAfterTheLinesBeforeIt) {
  for (const PlanCase& c : kPlans) {
    Loop loop(37, 22);
    const MomentBlockWork work = loop.Work();
    MomentTime failed;
    EXPECT_FALSE(RunMomentBlocks(MomentBlockPlan{c.threads, c.block_hours, c.in_flight}, work, failed));
    EXPECT_EQ(failed.hour, 22);
    EXPECT_EQ(failed.minute, 7);
    EXPECT_EQ(loop.written, Lines(0, 22)) << c.threads << "/" << c.block_hours << "/" << c.in_flight;
  }
}

TEST(MomentBlocks, AThrowOfTheLoopIsPassedOnAfterTheLinesBeforeIt) {
  for (const PlanCase& c : kPlans) {
    Loop loop(37, -1, 30);
    const MomentBlockWork work = loop.Work();
    MomentTime failed;
    EXPECT_THROW(RunMomentBlocks(MomentBlockPlan{c.threads, c.block_hours, c.in_flight}, work, failed),
                 std::runtime_error);
    EXPECT_EQ(loop.written, Lines(0, 30)) << c.threads << "/" << c.block_hours << "/" << c.in_flight;
  }
}

}  // namespace
}  // namespace qv
