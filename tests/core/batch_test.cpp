// The batch front end: action files played on the in-memory form through the
// real event procedures, each test in its own temporary working folder (with
// the per-user error record kept there too).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "batch/batch_session.h"
#include "tests/support/example_form.h"
#include "tests/support/batch_run.h"
#include "tests/support/test_support.h"
#include "batch/form_file.h"
#include "runtime/error_report.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using testing::ReadFile;

using Outcome = testing::BatchOutcome;

// A fresh working folder (the current one while the test runs) with its own
// XDG_CONFIG_HOME and XDG_STATE_HOME; all are put back afterwards.
class Batch : public ::testing::Test {
 protected:
  // Writes `actions` to actions.txt and runs quorvel-batch on it.
  Outcome Run(const std::string& actions, bool dump = false) {
    return testing::RunBatchActions(actions, dump);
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
  testing::ScopedEnvironment config_{"XDG_CONFIG_HOME", dir_.File("config")};
  testing::ScopedEnvironment state_{"XDG_STATE_HOME", dir_.File("state")};
  testing::ScopedCurrentPath cwd_{dir_.path()};
};

// The worked examples: each action file writes its output file in the working
// folder, byte for byte the file kept beside it.
TEST_F(Batch, ExamplesReproduceTheirOutputFiles) {
  const fs::path examples = fs::path(QUORVEL_SOURCE_DIR) / "examples";
  std::vector<std::string> names;  // every action file of examples/, each with its output file
  for (const auto& entry : fs::directory_iterator(examples))
    if (entry.path().extension() == ".actions") names.push_back(entry.path().stem().string());
  ASSERT_GE(names.size(), 4u);
  for (const std::string& name : names) {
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

// The example table typed as an action file writes the same files as the
// action files kept in examples/: the table and the files say the same.
TEST_F(Batch, ExampleTableAsActionsWritesTheExampleFiles) {
  const fs::path examples = fs::path(QUORVEL_SOURCE_DIR) / "examples";
  for (const testing::ExampleInputs* example : testing::kWorkedExamples) {
    SCOPED_TRACE(example->name);
    const std::string output = std::string(example->name) + "-table.txt";
    const Outcome outcome = Run(testing::ExampleActions(*example, output));
    EXPECT_EQ(outcome.code, kBatchOk) << outcome.err;
    EXPECT_TRUE(ReadFile(output) == ReadFile(examples / (std::string(example->name) + ".txt")))
        << "output differs from examples/" << example->name << ".txt";
  }
}

// A bad line is reported with its file and line number, and no action of the
// file runs, not even those before it.
TEST_F(Batch, BadLinesAreReportedAndNothingRuns) {
  // Expected values: the action-file language (batch/action_parser.h): each refusal and its
  // message.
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
        Run("# the file is read first\nEDIT29 = out.txt\nclick BUTTON3\n" + std::string(c.line) + "\n",
            true);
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
      "EDIT25 = " +
          std::string(32767, '1') + "\nclick BUTTON5   \"my site.ini\" \n",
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
  EXPECT_EQ(outcome.out.substr(outcome.out.rfind('\n', outcome.out.size() - 2) + 1),
            "TEXT54\tComment\tenabled\t-\n");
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
  EXPECT_NE(outcome.err.find("actions.txt:1: the open dialog cannot choose "), std::string::npos)
      << outcome.err;
  outcome = Run("click BUTTON4 no/such/folder/out.txt\n");
  EXPECT_EQ(outcome.code, kBatchBadActions);
  EXPECT_NE(outcome.err.find("actions.txt:1: the save dialog cannot choose "), std::string::npos)
      << outcome.err;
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
  const Outcome outcome =
      Run("EDIT5 = 380000\nEDIT10 = 381000\nEDIT15 = 382000\nEDIT20 = 383000\n"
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
  // After the report, where the record and the form went: the batch's own
  // last form, never the window's.
  const std::string where = "quorvel-batch: the error record is in " + ErrorRecordPath() +
                            "; the form as the failing action found it is in " +
                            LastFormPath(kBatchLastForm) + "\n";
  ASSERT_GE(outcome.err.size(), where.size());
  EXPECT_EQ(outcome.err.substr(outcome.err.size() - where.size()), where) << outcome.err;
  EXPECT_NE(ReadFile(LastFormPath(kBatchLastForm)).find("EDIT21 = 0\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(LastFormPath()));
}

TEST_F(Batch, Usage) {
  std::ostringstream out, err;
  EXPECT_EQ(BatchMain({}, out, err), kBatchBadActions);
  EXPECT_NE(err.str().find("Usage: quorvel-batch"), std::string::npos);
  EXPECT_NE(err.str().find("Try 'quorvel-batch --help'"), std::string::npos);
  EXPECT_EQ(BatchMain({"--verbose", "a"}, out, err), kBatchBadActions);
  EXPECT_EQ(BatchMain({"a", "b"}, out, err), kBatchBadActions);
  EXPECT_EQ(out.str(), "");
}

// --help and --version print on standard output and end with 0, whatever else
// the line holds; an option after "--" is a file name.
TEST_F(Batch, HelpAndVersion) {
  struct Case {
    std::vector<std::string> arguments;
    const char* first_line;
  } cases[] = {
      {{"--help"}, "Usage: quorvel-batch [--dump] ACTION-FILE"},
      {{"--dump", "-h", "x"}, "Usage: quorvel-batch [--dump] ACTION-FILE"},
      {{"--version"}, "quorvel-batch (quorvel) "},
      {{"x", "--version"}, "quorvel-batch (quorvel) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    std::ostringstream out, err;
    EXPECT_EQ(BatchMain(c.arguments, out, err), kBatchOk);
    EXPECT_EQ(out.str().rfind(c.first_line, 0), 0u) << out.str();
    EXPECT_EQ(err.str(), "");
  }
  std::ostringstream out, err;
  EXPECT_EQ(BatchMain({"--", "--version"}, out, err), kBatchBadActions);
  EXPECT_NE(err.str().find("--version: cannot read: No such file or directory"), std::string::npos)
      << err.str();
}

// Action files that are no action files: one clear line, exit 2, nothing run
// and none of the file's bytes on the terminal; nothing waits and nothing is
// read that is not a regular file, nor a file larger than an action file
// can be.
TEST_F(Batch, FilesThatCannotBeReadAreRefused) {
  fs::create_directory("folder");
  std::ofstream("binary.bin", std::ios::binary) << std::string(
      "EDIT32 = 2009\n\x7f"
      "ELF\0\0\x01\x02secret",
      25);
  std::ofstream("latin1.actions", std::ios::binary) << "EDIT28 = ok\nEDIT28 = caf\xe9\n";
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);  // no writer: opening it for reading would wait
  {
    std::ofstream big("big.actions", std::ios::binary);
    const std::string block = [] {
      std::string lines;
      while (lines.size() < (1u << 20)) lines += "nonsense line\n";
      return lines;
    }();
    for (int i = 0; i < 100; ++i) big << block;
  }
  const std::string long_name(1 << 20, 'n');
  struct Case {
    std::string path;
    std::string message;  // the whole of standard error
  } cases[] = {
      {"folder", "folder: is a folder\n"},
      {"missing.txt", "missing.txt: cannot read: No such file or directory\n"},
      {"binary.bin", "binary.bin:2: not a text file (a NUL byte at column 5)\n"},
      {"latin1.actions", "latin1.actions:2: not UTF-8 text (the byte \\xE9 at column 13)\n"},
      {"fifo", "fifo: is a FIFO, not a regular file\n"},
      {"/dev/zero", "/dev/zero: is a device, not a regular file\n"},
      {"big.actions", "big.actions: is larger than 4 MiB, too large for an action file\n"},
      {long_name, std::string(40, 'n') + "...: cannot read: File name too long\n"},
      // Opens, but every read fails (I/O error), for any user, root included.
      {"/proc/self/mem", "/proc/self/mem: cannot read: Input/output error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 40));
    std::ostringstream out, err;
    EXPECT_EQ(BatchMain({"--dump", c.path}, out, err), kBatchBadActions);
    EXPECT_EQ(err.str(), c.message);
    EXPECT_EQ(out.str(), "");
  }
}

// Standard input may be anything: it is read block by block and checked as
// it comes, so that endless zeros stop at the first block.  A character cut
// by the end of a block is whole in the next.
TEST_F(Batch, StandardInputIsCheckedAsItComes) {
  std::ifstream zeros("/dev/zero", std::ios::binary);
  std::ostringstream out, err;
  EXPECT_EQ(BatchMain({"-"}, zeros, out, err), kBatchBadActions);
  EXPECT_EQ(err.str(), "(standard input):1: not a text file (a NUL byte at column 1)\n");

  // "é" is the bytes 65535 and 65536 (from 0): the first block ends inside it.
  const std::string split = "#" + std::string(65534, 'a') + "\xc3\xa9\nEDIT32 = 2009\n";
  ASSERT_EQ(split.substr(65535, 2), "\xc3\xa9");
  std::istringstream in(split);
  std::ostringstream dumped, err2;
  EXPECT_EQ(BatchMain({"--dump", "-"}, in, dumped, err2), kBatchOk) << err2.str();
  EXPECT_EQ(Dumped(dumped.str())["EDIT32"], "2009\tenabled\t-");
  std::ofstream("split.actions", std::ios::binary) << split;
  std::ostringstream dumped2, err3;
  EXPECT_EQ(BatchMain({"--dump", "split.actions"}, dumped2, err3), kBatchOk) << err3.str();
  EXPECT_EQ(Dumped(dumped2.str())["EDIT32"], "2009\tenabled\t-");
}

// A bad line's reason quotes the line escaped and cut short: control bytes
// and broken UTF-8 as \xHH, well-formed UTF-8 as it is.  A file of many bad
// lines lists the first twenty and counts the rest.
TEST_F(Batch, BadLinesAreQuotedPrintably) {
  struct Case {
    std::string line;
    std::string message;
  } cases[] = {
      {"say \x1b[31mred", "actions.txt:1: cannot read \"say \\x1B[31mred\": expected"},
      // Bytes that are not UTF-8 stop the read at their line.
      {"COMBO1 = \xff\xfe\xc3", "actions.txt:1: not UTF-8 text (the byte \\xFF at column 10)\n"},
      {"COMBO1 = d\xc3\xa9"
       "c",
       "actions.txt:1: COMBO1 has no item \"d\xc3\xa9"
       "c\" (items:"},
      {"COMBO1 = \xed\xa0\x80",
       "actions.txt:1: not UTF-8 text (the byte \\xED at column 10)\n"},  // a surrogate
      {"EDIT33 = " + std::string(500, '7'), "characters; \"" + std::string(40, '7') + "...\" has 500\n"},
      {std::string(500, 'x'),
       "actions.txt:1: cannot read \"" + std::string(40, 'x') + "...\": expected"},
      {"\x80\x80 = 1", "actions.txt:1: not UTF-8 text (the byte \\x80 at column 1)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 20));
    const Outcome outcome = Run(c.line + "\n");
    EXPECT_EQ(outcome.code, kBatchBadActions);
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_LT(outcome.err.size(), 200u) << outcome.err;
    // Printable ASCII, line ends and the two bytes of the one well-formed "é".
    for (unsigned char byte : outcome.err)
      EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7f) || byte == 0xC3 || byte == 0xA9)
          << int(byte);
  }
  // Text parsed as it is (not read from a file) is quoted by the same rule.
  EXPECT_EQ(ParseActions("COMBO1 = \xff\xfe\xc3", "f")
                .errors.at(0)
                .rfind("f:1: COMBO1 has no item \"\\xFF\\xFE\\xC3\" (items:", 0),
            0u);
  std::string many;
  for (int i = 0; i < 25; ++i) many += "nonsense\n";
  const Outcome outcome = Run(many);
  EXPECT_EQ(outcome.code, kBatchBadActions);
  EXPECT_NE(outcome.err.find("actions.txt:20: cannot read"), std::string::npos);
  EXPECT_EQ(outcome.err.find("actions.txt:21:"), std::string::npos);
  EXPECT_NE(outcome.err.find("\nactions.txt: 5 more bad lines\n"), std::string::npos) << outcome.err;
}

// "-" reads standard input; a byte-order mark before the first line is
// skipped there as in a file.
TEST_F(Batch, StandardInputAndByteOrderMark) {
  std::istringstream in(
      "\xEF\xBB\xBF"
      "EDIT32 = 2009\r\nEDIT99 = 1\n");
  std::ostringstream out, err;
  EXPECT_EQ(BatchMain({"-"}, in, out, err), kBatchBadActions);
  EXPECT_EQ(err.str(), "(standard input):2: unknown control EDIT99\n");

  std::istringstream good(
      "\xEF\xBB\xBF"
      "EDIT32 = 2009\n");
  std::ostringstream dumped, err2;
  EXPECT_EQ(BatchMain({"--dump", "-"}, good, dumped, err2), kBatchOk) << err2.str();
  EXPECT_EQ(Dumped(dumped.str())["EDIT32"], "2009\tenabled\t-");

  const Outcome from_file =
      Run("\xEF\xBB\xBF"
          "EDIT33 = 2\n",
          true);
  EXPECT_EQ(from_file.code, kBatchOk) << from_file.err;
  EXPECT_EQ(Dumped(from_file.out)["EDIT33"], "2\tenabled\t-");
}

// A stream that takes nothing: every write fails, as on a full disk.
class FullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

// Output that cannot be written is reported and the run does not end with 0.
TEST_F(Batch, FailedWriteOfTheOutputIsReported) {
  std::ofstream("actions.txt") << "EDIT32 = 2009\n";
  struct Case {
    std::vector<std::string> arguments;
  } cases[] = {{{"--dump", "actions.txt"}}, {{"--help"}}, {{"--version"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(BatchMain(c.arguments, out, err), kBatchBadActions);
    EXPECT_EQ(err.str(), "quorvel-batch: cannot write standard output\n");
  }
}

// "fill" types the rows as a user would: the same actions with the filled
// texts typed by hand write the same output file.
TEST_F(Batch, FillTypesTheRowsAsAUserWould) {
  const std::string place = "EDIT32 = 2026\nCOMBO1 = Mar\nEDIT33 = 20\nclick RADIO2\n";
  const Outcome filled = Run(place + "fill\nEDIT29 = filled.txt\nclick BUTTON3\n", true);
  ASSERT_EQ(filled.code, kBatchOk) << filled.err;
  EXPECT_EQ(filled.err, "");
  std::map<std::string, std::string> rows = Dumped(filled.out);
  std::string typed = place;
  for (int box = 1; box <= 20; ++box) {
    const std::string name = "EDIT" + std::to_string(box);
    const std::string text = rows[name].substr(0, rows[name].find('\t'));
    ASSERT_FALSE(text.empty()) << name;
    typed += name + " = " + text + "\n";
  }
  EXPECT_EQ(rows["EDIT34"], " 696000\tenabled\t-");  // the Sun's radius, as RADIO2 set it
  EXPECT_EQ(rows["EDIT6"].substr(0, 3), "23\t");     // the Sun just before 0h at the equinox
  EXPECT_EQ(rows["EDIT8"].substr(0, 3), "-0\t");
  const Outcome by_hand = Run(typed + "EDIT29 = typed.txt\nclick BUTTON3\n");
  ASSERT_EQ(by_hand.code, kBatchOk) << by_hand.err;
  const std::string bytes = ReadFile("filled.txt");
  EXPECT_GT(bytes.size(), 1000u);
  EXPECT_TRUE(bytes == ReadFile("typed.txt"));
}

// Output on rows filled for another Date runs as before and says so; rows
// still as filled say nothing.
TEST_F(Batch, OutputOnRowsFilledForAnotherDateIsNoted) {
  const std::string filled = "EDIT32 = 2008\nCOMBO1 = Dec\nEDIT33 = 31\nclick RADIO1\nfill\n";
  const Outcome stale = Run(filled + "EDIT32 = 2009\nEDIT29 = stale.txt\nclick BUTTON3\n", true);
  ASSERT_EQ(stale.code, kBatchOk) << stale.err;
  EXPECT_EQ(stale.err,
            "actions.txt:8: note: The rows were filled for the Moon on 2008 Dec 31; the Date is now "
            "2009 Dec 31.\n");
  // The same file as the rows typed by hand for 2009 would write.
  std::map<std::string, std::string> rows = Dumped(stale.out);
  std::string typed = "EDIT32 = 2009\nCOMBO1 = Dec\nEDIT33 = 31\nclick RADIO1\n";
  for (int box = 1; box <= 20; ++box) {
    const std::string name = "EDIT" + std::to_string(box);
    typed += name + " = " + rows[name].substr(0, rows[name].find('\t')) + "\n";
  }
  const Outcome by_hand = Run(typed + "EDIT29 = typed.txt\nclick BUTTON3\n");
  ASSERT_EQ(by_hand.code, kBatchOk) << by_hand.err;
  EXPECT_EQ(by_hand.err, "");
  EXPECT_TRUE(ReadFile("stale.txt") == ReadFile("typed.txt"));

  struct Case {
    const char* after_fill;
    const char* note;  // "" for none
  } cases[] = {
      {"", ""},
      {"EDIT21 = 2\n",
       "note: The rows were filled for the Moon on 2008 Dec 31 at an interval of 1 day; the interval is "
       "now 2 days."},
      {"click RADIO2\n",
       "note: The rows were filled for the Moon on 2008 Dec 31; the target kind is now Sun."},
      {"EDIT7 = 1\n",
       "note: The rows were filled for the Moon on 2008 Dec 31; a filled box has been typed over "
       "since."},
      {"EDIT33 = 30\nEDIT33 = 31\n", ""},  // back to the Date it was filled for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after_fill);
    std::filesystem::remove("case.txt");
    const Outcome outcome = Run(filled + c.after_fill + "EDIT29 = case.txt\nclick BUTTON3\n");
    ASSERT_EQ(outcome.code, kBatchOk) << outcome.err;
    EXPECT_EQ(outcome.err.empty(), *c.note == 0) << outcome.err;
    EXPECT_NE(outcome.err.find(c.note), std::string::npos) << outcome.err;
  }
}

TEST_F(Batch, FillPlanetStarAndCoordinates) {
  const Outcome mars = Run("click RADIO7\nfill Mars\n", true);
  ASSERT_EQ(mars.code, kBatchOk) << mars.err;
  EXPECT_EQ(Dumped(mars.out)["EDIT34"], "3396.19\tenabled\t-");
  const Outcome sirius = Run("click RADIO3\nfill star Sirius\n", true);
  ASSERT_EQ(sirius.code, kBatchOk) << sirius.err;
  const Outcome coords =
      Run("click RADIO3\nfill star 06:45:08.917 -16:42:58.02 -546.01 -1223.07\n", true);
  ASSERT_EQ(coords.code, kBatchOk) << coords.err;
  for (const char* box : {"EDIT6", "EDIT7", "EDIT8", "EDIT9"})
    EXPECT_EQ(Dumped(sirius.out)[box], Dumped(coords.out)[box]) << box;
  EXPECT_EQ(Dumped(coords.out)["EDIT1"], "\tdisabled\t-");
  // Outside the data files the analytic ephemeris serves: told, not refused.
  const Outcome old = Run("EDIT32 = 1750\nfill\n");
  EXPECT_EQ(old.code, kBatchOk);
  EXPECT_NE(old.err.find("actions.txt:2: The ephemeris files cover 1800 to 2399 only"),
            std::string::npos)
      << old.err;
  EXPECT_NE(old.err.find("\nactions.txt:2: The rows are right, but quorvel's calendar"),
            std::string::npos)
      << old.err;
}

TEST_F(Batch, FillRefusals) {
  struct Case {
    const char* actions;
    int line;
    const char* reason;
    bool bad_line;  // refused as the file is read
  } cases[] = {
      // Read with the file: nothing runs.
      {"EDIT28 = x\nfill vulcan\n", 2, "no planet \"vulcan\"", true},
      {"EDIT28 = x\nfill mars venus\n", 2, "cannot read \"fill mars venus\"", true},
      {"EDIT28 = x\nfill Moon\n", 2, "the Moon and the Sun take \"fill\" alone", true},
      {"EDIT28 = x\nfill star Nosuch\n", 2, "no star \"Nosuch\" in the catalogue", true},
      {"EDIT28 = x\nfill star\n", 2, "names no star", true},
      {"EDIT28 = x\nfill star 24:00:00 +10:00:00\n", 2, "right ascension \"24:00:00\"", true},
      {"EDIT28 = x\nfill star 06:45:08 -16:42\n", 2, "declination \"-16:42\"", true},
      {"EDIT28 = x\nfill star 06:45:08 -16:60:00\n", 2, "declination \"-16:60:00\"", true},
      {"EDIT28 = x\nfill star 06:45:08 -16:42:58 -546\n", 2, "both proper motions or none", true},
      {"EDIT28 = x\nfill star 06:45:08 -16:42:58 a b\n", 2, "are not two numbers", true},
      // Refused when played, after the actions before it.
      {"EDIT28 = x\nclick RADIO7\nfill\n", 3, "the target kind is \"Planet\"", false},
      {"EDIT28 = x\nfill mars\n", 2, "Mars does not fit the target kind \"Moon\"", false},
      {"EDIT28 = x\nclick RADIO7\nfill star Vega\n", 3, "Vega does not fit the target kind \"Planet\"",
       false},
      {"EDIT28 = x\nEDIT32 = 3500\nfill\n", 3, "the date is outside the ephemeris", false},
      {"EDIT28 = x\nEDIT32 = 2100\nCOMBO1 = Feb\nEDIT33 = 28\nfill\n", 5,
       "2100/Feb/29th is no Gregorian date", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actions);
    const Outcome outcome = Run(c.actions, true);
    EXPECT_EQ(outcome.code, kBatchBadActions);
    EXPECT_NE(outcome.err.find("actions.txt:" + std::to_string(c.line) + ": "), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
    const std::map<std::string, std::string> rows = Dumped(outcome.out);
    if (c.bad_line) {
      EXPECT_EQ(outcome.out, "");  // a bad line: nothing runs
    } else {
      EXPECT_EQ(rows.at("EDIT28"), "x\tenabled\t-");  // the actions before it ran
      EXPECT_EQ(rows.at("EDIT6"), "\tenabled\t-");    // no row typed
    }
  }
}

// The README's example without an almanac runs as printed: fill, place, Output.
TEST_F(Batch, ReadmeFillExampleRuns) {
  const std::string readme = ReadFile(fs::path(QUORVEL_SOURCE_DIR) / "README.md");
  const std::size_t heading = readme.find("### No almanac at hand?");
  ASSERT_NE(heading, std::string::npos);
  std::istringstream in(readme.substr(heading));
  std::string actions, line, output;
  bool in_block = false;
  while (std::getline(in, line)) {
    if (line.rfind("    ", 0) == 0) {
      in_block = true;
      actions += line.substr(4) + "\n";
      if (line.find("EDIT29 = ") != std::string::npos) output = line.substr(line.find("= ") + 2);
    } else if (in_block && !line.empty()) {
      break;
    }
  }
  ASSERT_NE(actions.find("\nfill\n"), std::string::npos) << actions;
  const Outcome outcome = Run(actions);
  EXPECT_EQ(outcome.code, kBatchOk) << outcome.err;
  const std::string bytes = ReadFile(output);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2 + 144)
      << output;  // header, every 10 minutes
}

}  // namespace
}  // namespace qv
