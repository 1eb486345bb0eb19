// The batch front end: action files played on the in-memory form through the
// real event procedures, each test in its own temporary working folder (with
// the per-user error record kept there too).
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/batch_session.h"
#include "tests/support/test_support.h"
#include "runtime/error_report.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using testing::ReadFile;

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

// A fresh working folder (the current one while the test runs) with its own
// XDG_CONFIG_HOME; both are put back afterwards.
class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override { fs::current_path(old_cwd_); }

  // Writes `actions` to actions.txt and runs quorvel-batch on it.
  Outcome Run(const std::string& actions, bool dump = false) {
    std::ofstream(dir_.path() / "actions.txt", std::ios::binary) << actions;
    std::vector<std::string> arguments;
    if (dump) arguments.push_back("--dump");
    arguments.push_back("actions.txt");
    std::ostringstream out, err;
    Outcome outcome;
    outcome.code = BatchMain(arguments, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
  }

  // The --dump listing as NAME -> the rest of its line.
  static std::map<std::string, std::string> Dumped(const std::string& out) {
    std::map<std::string, std::string> rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      const std::size_t tab = line.find('\t');
      rows[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
    }
    return rows;
  }

  testing::TempDir dir_{"quorvel-batch"};
  testing::ScopedEnvironment config_{"XDG_CONFIG_HOME", (dir_.path() / "config").string()};
  fs::path old_cwd_;
};

// The worked examples: each action file writes its output file in the working
// folder, byte for byte the file kept beside it.
TEST_F(Batch, ExamplesReproduceTheirOutputFiles) {
  const fs::path examples = fs::path(QUORVEL_SOURCE_DIR) / "examples";
  for (const char* name : {"fixed-star", "moon", "sun", "night"}) {
    SCOPED_TRACE(name);
    const std::string output = std::string(name) + ".txt";
    ASSERT_FALSE(fs::exists(output));
    std::ostringstream out, err;
    const int code = BatchMain({(examples / (std::string(name) + ".actions")).string()}, out, err);
    EXPECT_EQ(code, kBatchOk) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    const std::string expected = ReadFile(examples / output);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(ReadFile(output) == expected) << "output differs from examples/" << output;
  }
}

// A bad line is reported with its file and line number, and no action of the
// file runs, not even those before it.
TEST_F(Batch, BadLinesAreReportedAndNothingRuns) {
  struct Case {
    const char* line;
    const char* reason;  // part of the message
  } cases[] = {
      {"EDIT99 = 1", "unknown control EDIT99"},
      {"click EDIT32", "cannot click text box EDIT32"},
      {"click TEXT1", "cannot click label TEXT1"},
      {"click COMBO1", "cannot click drop-down list COMBO1"},
      {"click", "names no control"},
      {"EDIT32 2009", "cannot read"},
      {"RADIO3 = 1", "cannot type into radio button RADIO3"},
      {"BUTTON3 = go", "cannot type into push button BUTTON3"},
      {"TEXT30 = x", "cannot type into label TEXT30"},
      {"COMBO1 = January", "COMBO1 has no item \"January\""},
      {"COMBO2 = 7", "COMBO2 has no item \"7\""},
      {"EDIT32 = 200901", "EDIT32 takes at most 5 characters"},
      {"EDIT33 = 3a", "EDIT33 takes digits only"},
      {"EDIT1 = -5", "EDIT1 takes digits only"},
      {"EDIT21 = 100", "EDIT21 takes at most 2 characters"},
      {"click BUTTON3 out.txt", "BUTTON3 opens no dialog"},
      {"edit32 = 1", "unknown control edit32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Outcome outcome =
        Run("# the file is read first\nEDIT29 = out.txt\nclick BUTTON3\n" + std::string(c.line) + "\n", true);
    EXPECT_EQ(outcome.code, kBatchBadActions);
    EXPECT_NE(outcome.err.find("actions.txt:4: "), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "") << "nothing may run, not even --dump";
    EXPECT_FALSE(fs::exists("out.txt"));
  }
}

TEST_F(Batch, EveryBadLineIsNamedAndCommentsAreSkipped) {
  const Outcome outcome = Run("\r\n  # EDIT99 = 1\r\nclick NOPE\r\nEDIT33 = 1\r\n\t\r\nCOMBO1=Foo\r\n");
  EXPECT_EQ(outcome.code, kBatchBadActions);
  EXPECT_EQ(outcome.err,
            "actions.txt:3: unknown control NOPE\n"
            "actions.txt:6: COMBO1 has no item \"Foo\" (items: Jan Feb Mar Apr May Jun Jul Aug Sep "
            "Oct Nov Dec)\n");
}

TEST_F(Batch, ValuesKeepQuotedBlanksAndMayBeEmpty) {
  const ActionFile file = ParseActions(
      "EDIT23 = \" -35\"\nEDIT28 =   a comment, with # and = \nEDIT29 =\nEDIT34 = \"\"\n"
      "EDIT25 = " + std::string(32767, '1') + "\nclick BUTTON5   \"my site.ini\" \n",
      "f");
  ASSERT_TRUE(file.errors.empty()) << file.errors[0];
  ASSERT_EQ(file.actions.size(), 6u);
  EXPECT_EQ(file.actions[0].value, " -35");
  EXPECT_EQ(file.actions[1].value, "a comment, with # and =");
  EXPECT_EQ(file.actions[2].value, "");
  EXPECT_EQ(file.actions[3].value, "");
  EXPECT_EQ(file.actions[4].value.size(), 32767u);
  EXPECT_EQ(file.actions[5].kind, ActionKind::kClick);
  EXPECT_TRUE(file.actions[5].has_answer);
  EXPECT_EQ(file.actions[5].value, "my site.ini");
  EXPECT_EQ(file.actions[5].line, 6);
  // One character more than the typing limit, counted in characters.
  EXPECT_FALSE(ParseActions("EDIT25 = " + std::string(32768, '1'), "f").errors.empty());
  EXPECT_TRUE(ParseActions("EDIT32 = \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "f").errors.empty());
}

// Stepping forward from 2008 Dec 31 with an interval of 1: the boxes show the
// next day and the labels the four new dates.  The listing has every control
// in creation order.
TEST_F(Batch, DumpAfterSteppingForwardOverTheYearEnd) {
  const Outcome outcome = Run("EDIT32 = 2008\nCOMBO1 = Dec\nEDIT33 = 31\nclick BUTTON1\n", true);
  ASSERT_EQ(outcome.code, kBatchOk) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  std::map<std::string, std::string> rows = Dumped(outcome.out);
  EXPECT_EQ(rows["EDIT32"], "2009\tenabled\t-");
  EXPECT_EQ(rows["COMBO1"], "Jan\tenabled\t-");
  EXPECT_EQ(rows["EDIT33"], "1\tenabled\t-");
  EXPECT_EQ(rows["TEXT1"], "UTC 0h, 2008/Dec/31st\tenabled\t-");
  EXPECT_EQ(rows["TEXT2"], "UTC 0h, 2009/Jan/01st\tenabled\t-");
  EXPECT_EQ(rows["TEXT3"], "UTC 0h, 2009/Jan/02nd\tenabled\t-");
  EXPECT_EQ(rows["TEXT4"], "UTC 0h, 2009/Jan/03rd\tenabled\t-");
  EXPECT_EQ(rows["RADIO1"], "Moon\tenabled\ton");
  EXPECT_EQ(rows["RADIO3"], "Fixed Star\tenabled\toff");
  EXPECT_EQ(rows["COMBO2"], "10\tenabled\t-");
  EXPECT_EQ(rows["CHECK2"], "Parallex\tenabled\ton");
  EXPECT_EQ(rows["EDIT29"], "\tenabled\t-");
  EXPECT_EQ(rows.size(), 106u);
  EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n')), "COMBO1\tJan\tenabled\t-");
  EXPECT_EQ(outcome.out.substr(outcome.out.rfind('\n', outcome.out.size() - 2) + 1), "TEXT54\tComment\tenabled\t-\n");
}

// Clicks work as a user's: a radio button switches off only its own group, a
// check box toggles, and a disabled control cannot be clicked or typed into.
TEST_F(Batch, ClicksFollowGroupsAndRefuseDisabledControls) {
  Outcome outcome = Run("click RADIO3\nclick RADIO4\nclick CHECK1\nclick RADIO10\nclick RADIO9\n", true);
  ASSERT_EQ(outcome.code, kBatchOk) << outcome.err;
  std::map<std::string, std::string> rows = Dumped(outcome.out);
  EXPECT_EQ(rows["RADIO1"], "Moon\tenabled\toff");
  EXPECT_EQ(rows["RADIO3"], "Fixed Star\tenabled\ton");
  EXPECT_EQ(rows["RADIO4"], "Equatorial\tenabled\ton");
  EXPECT_EQ(rows["RADIO6"], "Zenithal(South=0deg)\tenabled\toff");
  EXPECT_EQ(rows["RADIO8"], "degree\tenabled\toff");
  EXPECT_EQ(rows["RADIO9"], "arcm\tenabled\ton");
  EXPECT_EQ(rows["RADIO10"], "arcs\tenabled\toff");
  EXPECT_EQ(rows["CHECK1"], "Refraction\tenabled\toff");
  EXPECT_EQ(rows["CHECK2"], "Parallex\tenabled\ton");
  // The Fixed Star procedure ran: the stepping buttons and EDIT21 are disabled.
  EXPECT_EQ(rows["BUTTON1"], "the Next Date\tdisabled\t-");
  EXPECT_EQ(rows["EDIT21"], "1\tdisabled\t-");

  outcome = Run("click RADIO3\nEDIT28 = before\nclick BUTTON2\nEDIT28 = after\n", true);
  EXPECT_EQ(outcome.code, kBatchBadActions);
  EXPECT_EQ(outcome.err, "actions.txt:3: a user cannot click BUTTON2: it is disabled\n");
  rows = Dumped(outcome.out);
  EXPECT_EQ(rows["EDIT28"], "before\tenabled\t-");
  EXPECT_EQ(rows["TEXT1"], "UTC 0h, the Previous Date\tdisabled\t-") << "the step must not have run";

  outcome = Run("click RADIO3\nEDIT21 = 5\n");
  EXPECT_EQ(outcome.code, kBatchBadActions);
  EXPECT_EQ(outcome.err, "actions.txt:2: a user cannot type into EDIT21: it is disabled\n");
}

// The dialogs take their answer from the click's line; without one they are
// cancelled, and an answer no dialog could give is refused.
TEST_F(Batch, DialogsAnswerFromTheLine) {
  const std::string home = (fs::path(QUORVEL_SOURCE_DIR) / "examples" / "home.ini").string();
  Outcome outcome = Run("click BUTTON5\nclick BUTTON4\n", true);
  ASSERT_EQ(outcome.code, kBatchOk) << outcome.err;
  std::map<std::string, std::string> rows = Dumped(outcome.out);
  EXPECT_EQ(rows["EDIT23"], "+135\tenabled\t-");
  EXPECT_EQ(rows["EDIT29"], "\tenabled\t-");

  outcome = Run("click BUTTON5 " + home + "\nclick BUTTON4 sub/../run1.txt\n", true);
  ASSERT_EQ(outcome.code, kBatchOk) << outcome.err;
  rows = Dumped(outcome.out);
  EXPECT_EQ(rows["EDIT23"], "+139\tenabled\t-");
  EXPECT_EQ(rows["EDIT24"], "46.0\tenabled\t-");
  EXPECT_EQ(rows["EDIT25"], "+35\tenabled\t-");
  EXPECT_EQ(rows["EDIT26"], "40.8\tenabled\t-");
  EXPECT_EQ(rows["EDIT28"], "Roof terrace, north-west corner\tenabled\t-");
  EXPECT_EQ(rows["EDIT27"], "40\tenabled\t-");
  // The save dialog returns a full path, in the current folder.
  EXPECT_EQ(rows["EDIT29"], (fs::current_path() / "run1.txt").string() + "\tenabled\t-");

  outcome = Run("click BUTTON5 missing.ini\n");
  EXPECT_EQ(outcome.code, kBatchBadActions);
  EXPECT_NE(outcome.err.find("actions.txt:1: the open dialog cannot choose "), std::string::npos) << outcome.err;
  outcome = Run("click BUTTON4 no/such/folder/out.txt\n");
  EXPECT_EQ(outcome.code, kBatchBadActions);
  EXPECT_NE(outcome.err.find("actions.txt:1: the save dialog cannot choose "), std::string::npos) << outcome.err;
}

// An existing output file: the ALERT on standard error, exit 3, the file kept,
// and nothing after that action runs.
TEST_F(Batch, ExistingOutputFileStopsWithTheAlert) {
  std::ofstream("taken.txt", std::ios::binary) << "mine";
  const Outcome outcome = Run("EDIT29 = taken.txt\nclick BUTTON3\nEDIT28 = later\n", true);
  EXPECT_EQ(outcome.code, kBatchAlert);
  EXPECT_EQ(outcome.err, "ALERT: The file with same name exists.\n");
  EXPECT_EQ(ReadFile("taken.txt"), "mine");
  EXPECT_EQ(Dumped(outcome.out)["EDIT28"], "\tenabled\t-");
}

// A run-time error half-way: the report on standard error, the error record,
// the output file closed with its end-of-file mark, exit 4, nothing after it.
TEST_F(Batch, RuntimeErrorEndsTheRun) {
  // The Moon with every distance but an interval of 0: 0/0 at the first moment,
  // after the header lines.
  const Outcome outcome = Run(
      "EDIT5 = 380000\nEDIT10 = 381000\nEDIT15 = 382000\nEDIT20 = 383000\n"
      "EDIT21 = 0\nEDIT29 = broken.txt\nclick BUTTON3\nEDIT28 = later\n",
      true);
  EXPECT_EQ(outcome.code, kBatchRuntimeError);
  EXPECT_EQ(outcome.err.rfind("quorvel.EXE:\n", 0), 0u) << outcome.err;
  EXPECT_NE(outcome.err.find("]:エラー[5]"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find('\r'), std::string::npos);
  EXPECT_EQ(Dumped(outcome.out)["EDIT28"], "\tenabled\t-");
  const std::string bytes = ReadFile("broken.txt");
  EXPECT_EQ(bytes, "#:Lati=+35deg 0.0',Long=+135deg 0.0'\r\n#\r\n\x1a");
  std::map<std::string, std::string> record = ReadErrorRecord();
  EXPECT_EQ(record["CODE"], "5");
}

TEST_F(Batch, Usage) {
  std::ostringstream out, err;
  EXPECT_EQ(BatchMain({}, out, err), kBatchBadActions);
  EXPECT_NE(err.str().find("usage: quorvel-batch"), std::string::npos);
  EXPECT_EQ(BatchMain({"--verbose", "a"}, out, err), kBatchBadActions);
  EXPECT_EQ(BatchMain({"a", "b"}, out, err), kBatchBadActions);
  std::ostringstream err2;
  EXPECT_EQ(BatchMain({"no-such-actions.txt"}, out, err2), kBatchBadActions);
  EXPECT_NE(err2.str().find("no-such-actions.txt: cannot read"), std::string::npos) << err2.str();
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace qv
