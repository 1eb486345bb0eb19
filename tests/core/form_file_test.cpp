// The form in one file: the action file FormActionsText writes restores every
// box, list and choice when quorvel-batch plays it, and with "click BUTTON3"
// added writes the worked examples' files byte for byte; values with blanks at
// their ends keep them; text no user could type is left as a comment and
// told; a run-time error leaves last-batch-form.actions, the form its
// procedure found, beside the error record and the window's last form.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_session.h"
#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "batch/form_file.h"
#include "procedures/procedures.h"
#include "procedures/startup.h"
#include "tests/support/example_form.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class FormFile : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override { fs::current_path(old_cwd_); }

  // Plays `actions` in quorvel-batch; the --dump listing, the exit code in `code`.
  std::string Play(const std::string& actions, int* code = nullptr, std::string* err_text = nullptr) {
    std::ofstream("actions.txt", std::ios::binary) << actions;
    std::ostringstream out, err;
    const int result = BatchMain({"--dump", "actions.txt"}, out, err);
    if (code) *code = result;
    if (err_text) *err_text = err.str();
    return out.str();
  }

  // A form as the window has it after the target kind was clicked and the
  // example typed.
  void Example(MemoryForm& form, const testing::ExampleInputs& example) {
    AddMainFormControls(form);
    StartUp(form);
    for (const char* radio : {"RADIO1", "RADIO2", "RADIO7", "RADIO3"})
      form.Control(radio).on = std::string(radio) == example.target;
    const std::map<std::string, EventProcedure> kinds = {
        {"RADIO1", RADIO1_ON}, {"RADIO2", RADIO2_ON}, {"RADIO7", RADIO7_ON}, {"RADIO3", RADIO3_ON}};
    kinds.at(example.target)(form);
    testing::SetExampleInputs(form, example);
  }

  // The --dump listing of a form: NAME, text, enabled|disabled, on|off|-.
  static std::string Listing(const MemoryForm& form) {
    std::string listing;
    for (const ControlEntry* entry : MainFormControlsInOrder()) {
      const ControlState& c = form.Control(entry->name);
      std::string text = c.kind == ControlKind::kDropDownList
                             ? (c.selected >= 0 ? c.items[static_cast<std::size_t>(c.selected)] : "")
                             : c.text;
      const bool two_state = c.kind == ControlKind::kRadioButton || c.kind == ControlKind::kCheckBox;
      listing += std::string(entry->name) + "\t" + text + "\t" + (c.enabled ? "enabled" : "disabled") +
                 "\t" + (two_state ? (c.on ? "on" : "off") : "-") + "\n";
    }
    return listing;
  }

  // A listing without the four date labels, which the date procedures write
  // from the Date when it is typed (the forms built here type nothing).
  static std::string WithoutDateLabels(const std::string& listing) {
    std::istringstream in(listing);
    std::string kept;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("TEXT1\t", 0) && line.rfind("TEXT2\t", 0) && line.rfind("TEXT3\t", 0) &&
          line.rfind("TEXT4\t", 0))
        kept += line + "\n";
    return kept;
  }

  testing::FakePlatform platform_;
  testing::TempDir dir_{"quorvel-form-file"};
  testing::ScopedEnvironment config_{"XDG_CONFIG_HOME", dir_.File("config")};
  testing::ScopedEnvironment state_{"XDG_STATE_HOME", dir_.File("state")};
  fs::path old_cwd_;
};

TEST_F(FormFile, PlayedBackTheFormIsRestoredAndWritesTheExampleFiles) {
  const fs::path examples = fs::path(QUORVEL_SOURCE_DIR) / "examples";
  for (const testing::ExampleInputs* example : testing::kWorkedExamples) {
    SCOPED_TRACE(example->name);
    MemoryForm form(platform_, nullptr);
    Example(form, *example);
    form.Control("EDIT29").text = std::string(example->name) + ".txt";
    std::string note;
    const std::string saved = FormActionsText(form, &note);
    EXPECT_EQ(note, "");
    // Every control as it was: texts, choices, enabled states.
    EXPECT_EQ(WithoutDateLabels(Play(saved)), WithoutDateLabels(Listing(form)));
    // With Output pressed, the example's file.
    int code = -1;
    std::string err;
    Play(saved + "click BUTTON3\n", &code, &err);
    EXPECT_EQ(code, kBatchOk) << err;
    const std::string output = std::string(example->name) + ".txt";
    EXPECT_TRUE(testing::ReadFile(output) == testing::ReadFile(examples / output)) << output;
  }
}

TEST_F(FormFile, ValuesKeepTheirBlanksAndUntypeableTextIsTold) {
  MemoryForm form(platform_, nullptr);
  AddMainFormControls(form);
  StartUp(form);
  form.Control("EDIT28").text = "  two blanks each side  ";
  form.Control("EDIT29").text = "\"quoted\"";
  form.Control("EDIT23").text = "";
  form.Control("CHECK1").on = !form.Control("CHECK1").on;
  EXPECT_EQ(WithoutDateLabels(Play(FormActionsText(form))), WithoutDateLabels(Listing(form)));

  form.Control("EDIT28").text = std::string(70, 'x');  // a location file may write it whole
  form.Control("EDIT31").text = "3a";
  std::string note;
  const std::string saved = FormActionsText(form, &note);
  // In the typing rule's own words, the parser's (TypingRefusalText).
  const std::string too_long =
      "EDIT28 takes at most 64 characters; \"" + std::string(40, 'x') + "...\" has 70";
  EXPECT_EQ(note, "EDIT31 takes digits only; \"3a\" cannot be typed\n" + too_long);
  EXPECT_NE(saved.find("# not typeable (" + too_long + "): EDIT28 = " + std::string(70, 'x') + "\n"),
            std::string::npos);
  int code = -1;
  Play(saved, &code);
  EXPECT_EQ(code, kBatchOk);  // the file still plays
}

TEST_F(FormFile, ARunTimeErrorLeavesTheFormItsProcedureFound) {
  const std::string typed =
      "EDIT32 = 2010\nCOMBO1 = Mar\nEDIT21 = 0\nEDIT6 = 7\nEDIT28 = before the error\n";
  const std::string before = Play(typed);
  // The window's last form is the window's: quorvel-batch keeps its own.
  fs::create_directories(fs::path(LastFormPath(kWindowLastForm)).parent_path());
  std::ofstream(LastFormPath(kWindowLastForm)) << "# the window's\n";
  int code = -1;
  Play(typed + "EDIT29 = out.txt\nclick BUTTON3\n", &code);
  ASSERT_EQ(code, kBatchRuntimeError);
  const std::string last = testing::ReadFile(LastFormPath(kBatchLastForm));
  ASSERT_FALSE(last.empty()) << LastFormPath(kBatchLastForm);
  EXPECT_EQ(fs::path(LastFormPath(kBatchLastForm)).parent_path(),
            fs::path(ErrorRecordPath()).parent_path());
  EXPECT_EQ(testing::ReadFile(LastFormPath(kWindowLastForm)), "# the window's\n");
  // Its first line names the error, for the window's offer of a form it left.
  EXPECT_EQ(last.rfind("# ended by run-time error 5 in interpolation.cpp at line ", 0), 0u) << last;
  // Played again it restores what BUTTON3_ON found: the boxes typed and the file name.
  std::string restored = Play(last, &code);
  EXPECT_EQ(code, kBatchOk);
  std::string expected = before;
  const std::string empty_name = "EDIT29\t\tenabled\t-\n";
  ASSERT_NE(expected.find(empty_name), std::string::npos);
  expected.replace(expected.find(empty_name), empty_name.size(), "EDIT29\tout.txt\tenabled\t-\n");
  EXPECT_EQ(restored, expected);
}

// last-form.actions holds the user's coordinates: whatever entry is at its
// name (a link out of the folder, a FIFO) is replaced by a private file, the
// link's target left as it was; the folder is 0700, the file 0600.
// quorvel-batch's last form (the window's is written the same way).
TEST_F(FormFile, LastFormIsAPrivateFileNeverWrittenThroughALink) {
  testing::TempDir outside{"quorvel-outside"};
  outside.Write("notes.txt", "mine\n");
  fs::create_directories(fs::path(LastFormPath(kBatchLastForm)).parent_path());
  const std::vector<std::pair<const char*, std::function<void()>>> entries = {
      {"a link out of the folder",
       [&] { fs::create_symlink(outside.File("notes.txt"), LastFormPath(kBatchLastForm)); }},
      {"a link to a missing file",
       [&] { fs::create_symlink(outside.File("made"), LastFormPath(kBatchLastForm)); }},
      {"a FIFO", [] { ::mkfifo(LastFormPath(kBatchLastForm).c_str(), 0666); }},
  };
  for (const auto& [what, make] : entries) {
    SCOPED_TRACE(what);
    fs::remove(LastFormPath(kBatchLastForm));
    make();
    int code = -1;
    Play("EDIT28 = secret place\nEDIT29 = out.txt\nEDIT32 = 2010\nEDIT21 = 0\nclick BUTTON3\n", &code);
    ASSERT_EQ(code, kBatchRuntimeError);
    struct stat status {};
    ASSERT_EQ(::lstat(LastFormPath(kBatchLastForm).c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_NE(testing::ReadFile(LastFormPath(kBatchLastForm)).find("secret place"), std::string::npos);
    ASSERT_EQ(::stat(fs::path(LastFormPath(kBatchLastForm)).parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
  }
  EXPECT_EQ(testing::ReadFile(outside.File("notes.txt")), "mine\n");
  EXPECT_FALSE(fs::exists(outside.File("made")));
}

}  // namespace
}  // namespace qv
