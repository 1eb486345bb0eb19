// The ways an output run can spread its moments give the same file and the
// same run-time error: a test at every store (the numeric model as it is
// written), the flags read once per moment on one thread, blocks of moments
// on worker threads (blocks of a few moments, so that small runs cross many
// block edges), and with and without the values taken once per run.
#include <sched.h>
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "astro/shared_constants.h"
#include "form/memory_form.h"
#include "procedures/moment_blocks.h"
#include "procedures/output_run.h"
#include "procedures/procedures.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"
#include "tests/support/example_form.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// What a run leaves: the file's bytes (closed as the error report closes it)
// and the report of its run-time error, if any.
struct Outcome {
  bool file = false;
  std::string bytes;
  int error = 0;
  std::string module;
  unsigned line = 0;
};

std::string Describe(const Outcome& o) {
  return (o.file ? std::to_string(o.bytes.size()) + " bytes" : std::string("no file")) + ", error " +
         std::to_string(o.error) + " at " + o.module + ":" + std::to_string(o.line);
}

// The plain way: a test at every store, nothing taken once per run, one thread.
OutputRunTuning Plain() {
  OutputRunTuning t;
  t.test_each_store = true;
  t.reuse = false;
  t.threads = 1;
  return t;
}

// Worker threads for any run, blocks of whole hours of about `block` moments.
OutputRunTuning Blocks(int threads, std::size_t block, bool reuse = true) {
  OutputRunTuning t;
  t.threads = threads;
  t.parallel_from = 0;
  t.block_moments = block;
  t.blocks_per_thread = 2;
  t.reuse = reuse;
  return t;
}

OutputRunTuning OneThread(bool reuse) {
  OutputRunTuning t;
  t.threads = 1;
  t.reuse = reuse;
  return t;
}

class OutputRunModes : public ::testing::Test {
 public:
  OutputRunModes() : form_(platform_, nullptr) {}

  void SetUp() override {
    ResetFpu();
    SetSharedConstants();
    output_ = dir_.path() / "run.txt";
    testing::ExampleForm(form_, testing::kFixedStarExample, output_.string());
  }

  void TearDown() override {
    SetOutputRunTuning(OutputRunTuning{});
    CloseFiles({});
  }

  // The example's inputs, over whatever the form holds.
  void Inputs(const testing::ExampleInputs& example) { testing::SetExampleInputs(form_, example); }
  void Set(const std::string& box, const std::string& text) { form_.Control(box).text = text; }
  void Step(const std::string& minutes) { testing::SelectItem(form_, "COMBO2", minutes); }

  // The Moon coming nearer, 390000 - 10000 p km from the Earth's centre, with
  // a radius of 384500 km, every minute: the radius reaches the distance at
  // about 14h UTC.
  static constexpr testing::ExampleInputs kRadiusReachesTheDistance{
      .name = "radius",
      .target = "RADIO1",
      .rows = {{"10", "0", "+10", "0", "400000"},
               {"10", "50", "+5", "0", "390000"},
               {"11", "40", "0", "0", "380000"},
               {"12", "30", "-5", "0", "370000"}},
      .radius = "384500",
      .frame = "RADIO4",
      .refraction = false,
      .parallax = false,
      .step = "1",
  };

  Outcome RunWith(const OutputRunTuning& tuning) {
    SetOutputRunTuning(tuning);
    std::error_code ignored;
    fs::remove(output_, ignored);
    Outcome o;
    try {
      BUTTON3_ON(form_);
    } catch (const RuntimeError& error) {
      o.error = error.number();
      o.module = error.module();
      o.line = error.line();
    }
    CloseFiles({});  // as the error report closes every file
    EXPECT_TRUE(platform_.messages.empty());
    o.file = fs::exists(output_);
    if (o.file) o.bytes = testing::ReadFile(output_);
    return o;
  }

  // Runs the form in every way and expects each to leave what the plain way
  // leaves; returns that.
  Outcome ExpectAllWaysAgree(const std::vector<OutputRunTuning>& extra = {}) {
    const Outcome plain = RunWith(Plain());
    std::vector<OutputRunTuning> ways = {OneThread(true), OneThread(false), Blocks(3, 1), Blocks(4, 7),
                                         Blocks(2, 64, false)};
    ways.insert(ways.end(), extra.begin(), extra.end());
    for (std::size_t i = 0; i < ways.size(); ++i) {
      const Outcome o = RunWith(ways[i]);
      EXPECT_EQ(o.file, plain.file) << "way " << i;
      EXPECT_TRUE(o.bytes == plain.bytes)
          << "way " << i << ": " << Describe(o) << " against " << Describe(plain);
      EXPECT_EQ(o.error, plain.error) << "way " << i;
      EXPECT_EQ(o.module, plain.module) << "way " << i;
      EXPECT_EQ(o.line, plain.line) << "way " << i;
    }
    return plain;
  }

  static std::size_t DataLines(const Outcome& o) {
    std::size_t lines = 0;
    for (char c : o.bytes) lines += c == '\n';
    return lines >= 2 ? lines - 2 : 0;
  }

  testing::FakePlatform platform_;
  MemoryForm form_;
  testing::TempDir dir_{"quorvel-modes"};
  fs::path output_;
};

// The worked examples and runs whose stamps leave the Date backwards and
// forwards by several days (the date shifts taken once per shift).
TEST_F(OutputRunModes, ExamplesAndStampsAcrossDays) {
  struct Case {
    const char* what;
    const testing::ExampleInputs& inputs;
    const char* zone_hours;
    const char* zone_minutes;
    const char* interval;
    const char* step;
    std::size_t lines;
  };
  const Case cases[] = {
      {"fixed star example", testing::kFixedStarExample, "+9", "00", "1", "60", 24},
      {"moon example", testing::kMoonExample, "+9", "00", "1", "60", 24},
      {"sun example", testing::kSunExample, "+9", "00", "1", "60", 24},
      {"sun, zone -5, 2 days", testing::kSunExample, "-5", "00", "2", "10", 288},
      {"moon, zone -0 30", testing::kMoonExample, "-0", "30", "1", "15", 96},
      {"fixed star, zone +5 30, 3 days", testing::kFixedStarExample, "+5", "30", "3", "20", 216},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Inputs(c.inputs);
    Set("EDIT30", c.zone_hours);
    Set("EDIT31", c.zone_minutes);
    Set("EDIT21", c.interval);
    Step(c.step);
    const Outcome plain = ExpectAllWaysAgree();
    EXPECT_EQ(plain.error, 0);
    EXPECT_EQ(DataLines(plain), c.lines);
  }
}

// A planet over its tabular interval of 10 days, in each option, with and
// without refraction: 1440 lines, every group of the data line.
TEST_F(OutputRunModes, PlanetOverTenDaysInEveryOption) {
  Inputs(testing::kLargestRun);
  Set("EDIT21", "10");
  Step("10");
  for (const char* option : {"RADIO4", "RADIO5", "RADIO6"}) {
    for (bool refraction : {false, true}) {
      SCOPED_TRACE(std::string(option) + (refraction ? " refraction" : ""));
      testing::SetRadio(form_, testing::kFrameGroup, option);
      form_.Control("CHECK1").on = refraction;
      EXPECT_EQ(DataLines(ExpectAllWaysAgree()), 1440u);
    }
  }
}

// Numeric faults: before the file, at the first moment, and half-way, where
// the failing moment is also put first and last in a block.
TEST_F(OutputRunModes, FaultsReportTheSameStatementAndKeepTheSameLines) {
  Inputs(testing::kMoonExample);
  Set("EDIT15", "");  // a zero distance: 0 / 0 in the preparation
  Outcome o = ExpectAllWaysAgree();
  EXPECT_EQ(o.error, 5);
  EXPECT_EQ(o.module, "interpolation.cpp");
  EXPECT_FALSE(o.file);

  Inputs(testing::kMoonExample);
  Set("EDIT21", "");  // interval 0: 0 / 0 at the first moment, after the header
  o = ExpectAllWaysAgree();
  EXPECT_EQ(o.error, 5);
  EXPECT_EQ(o.module, "interpolation.cpp");
  EXPECT_EQ(DataLines(o), 0u);
  EXPECT_EQ(o.bytes.back(), '\x1a');

  // Every hour from 0h UTC: the radius reaches the distance at 14h, the 15th
  // moment, which blocks of whole hours put first, last and inside a block.
  Inputs(kRadiusReachesTheDistance);
  Step("60");
  o = ExpectAllWaysAgree({Blocks(2, 14), Blocks(3, 15), Blocks(4, 7), Blocks(2, 5), Blocks(3, 4)});
  EXPECT_EQ(o.error, 5);  // the square root of 1 - q^2 < 0
  EXPECT_EQ(o.module, "refraction.cpp");
  EXPECT_EQ(DataLines(o), 14u);

  // Every minute: the failing moment inside an hour.
  Inputs(kRadiusReachesTheDistance);
  const Outcome plain = RunWith(Plain());
  // A minute apart, q = R / D first reaches 1 exactly: q / sqrt(0) divides by zero.
  EXPECT_EQ(plain.error, 11);
  EXPECT_EQ(plain.module, "refraction.cpp");
  const std::size_t failing = DataLines(plain);  // index of the failing moment
  ASSERT_GT(failing, 700u);
  ASSERT_LT(failing, 900u);
  EXPECT_EQ(plain.bytes.substr(plain.bytes.size() - 3), "\r\n\x1a");
  ExpectAllWaysAgree({Blocks(2, failing), Blocks(5, (failing + 1) / 3), Blocks(4, 120)});
}

// The largest run the form allows, on the worker threads the process may use
// and on three, against the plain way.
TEST_F(OutputRunModes, LargestRun) {
  Inputs(testing::kLargestRun);
  const Outcome plain = RunWith(Plain());
  EXPECT_EQ(plain.error, 0);
  EXPECT_EQ(DataLines(plain), 142560u);
  for (const OutputRunTuning& way : {OutputRunTuning{}, Blocks(3, 1000)}) {
    const Outcome o = RunWith(way);
    EXPECT_EQ(o.error, 0);
    EXPECT_TRUE(o.bytes == plain.bytes) << Describe(o) << " against " << Describe(plain);
  }
}

// The largest run into a file system of 64 KiB: the file cut back to its last
// complete line and marked, and the disk's error reported at the same
// statement, in every way.
TEST_F(OutputRunModes, AFullDiskEndsEveryWayAlike) {
  const fs::path small = dir_.path() / "small";
  fs::create_directory(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  struct Unmount {
    const fs::path& at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{small};
  Inputs(testing::kLargestRun);
  output_ = small / "planet.txt";
  Set("EDIT29", output_.string());
  const Outcome plain = ExpectAllWaysAgree({OutputRunTuning{}});
  EXPECT_EQ(plain.error, 67);
  EXPECT_GT(DataLines(plain), 100u);
  EXPECT_EQ(plain.bytes.substr(plain.bytes.size() - 3), "\r\n\x1a");
}

// The worker threads follow the processors the process may run on (taskset,
// a container's limit), not the machine's count.
TEST(UsableProcessors, FollowTheAffinityMask) {
  cpu_set_t old;
  ASSERT_EQ(::sched_getaffinity(0, sizeof old, &old), 0);
  EXPECT_EQ(UsableProcessors(), CPU_COUNT(&old));
  std::vector<int> allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &old)) allowed.push_back(cpu);
  for (std::size_t count : {std::size_t{1}, std::size_t{2}}) {
    if (allowed.size() < count) continue;
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    for (std::size_t i = 0; i < count; ++i) CPU_SET(allowed[i], &narrow);
    ASSERT_EQ(::sched_setaffinity(0, sizeof narrow, &narrow), 0);
    EXPECT_EQ(UsableProcessors(), static_cast<int>(count));
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof old, &old), 0);
}

// Deferred tests leave a fault in the flags, where the owner finds it; a test
// at every store comes back when the object goes.
TEST(DeferredFaultTests, LeaveTheFlagsToTheOwner) {
  ResetFpu();
  volatile float huge = 3e38f;
  {
    DeferredFaultTests deferred;
    EXPECT_TRUE(std::isinf(Store(W(huge) * 10)));
    EXPECT_TRUE(FaultPending());
    ClearFaults();
    EXPECT_FALSE(FaultPending());
  }
  EXPECT_EQ(testing::ErrorOf([&] { Store(W(huge) * 10); }), 6);
  ResetFpu();
}

}  // namespace
}  // namespace qv
