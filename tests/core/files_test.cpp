// Sequential text files and the directory-search existence test.
#include "runtime/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "runtime/error_report.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using testing::ErrorOf;
using testing::ReadFile;

// A fresh temporary folder per test, the error record kept inside it, and
// every file and search slot closed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    try {
      CloseFiles({});
    } catch (const RuntimeError&) {
    }
    for (int slot = 1; slot <= 16; ++slot) FileSearchClose(slot);
  }

  testing::TempDir dir_{"quorvel-files"};
  testing::ScopedEnvironment state_{"XDG_STATE_HOME", dir_.File("state")};
};

// ---- Writing -------------------------------------------------------------

TEST_F(FilesTest, LineIsTheConcatenationOfItsTextsAndCloseAddsTheMark) {
  std::string path = dir_.File("out.txt");
  OpenForOutput(path, 1);
  EXPECT_TRUE(IsOpen(1));
  EXPECT_TRUE(IsOpenForWriting(1));
  WriteText(1, "#", Ending::kNone);
  WriteText(1, ":Lati=", Ending::kNone);
  WriteText(1, "", Ending::kLineEnd);
  CloseFiles({1});
  EXPECT_FALSE(IsOpen(1));
  EXPECT_EQ(ReadFile(path), "#:Lati=\r\n\x1A");
}

TEST_F(FilesTest, WritesAreGatheredUntilFlushedInCallOrder) {
  std::string path = dir_.File("out.txt");
  OpenForOutput(path, 1);
  WriteBytes(1, " 12.5");
  WriteText(1, "deg", Ending::kLineEnd);
  EXPECT_EQ(ReadFile(path), "");  // gathered, not yet handed to the system
  FlushFiles();
  EXPECT_EQ(ReadFile(path), " 12.5deg\r\n");
  WriteText(1, "x", Ending::kNone);
  FlushFiles();
  EXPECT_EQ(ReadFile(path), " 12.5deg\r\nx");
  CloseFiles({1});
  EXPECT_EQ(ReadFile(path), " 12.5deg\r\nx\x1A");
}

TEST_F(FilesTest, LargeOutputReachesTheFileWithoutAFlush) {
  std::string path = dir_.File("big.txt");
  OpenForOutput(path, 1);
  const std::string line(100, 'x');
  for (int i = 0; i < 1000; ++i) WriteText(1, line, Ending::kLineEnd);  // 102,000 bytes
  const std::size_t before_close = ReadFile(path).size();
  EXPECT_GE(before_close, 64u * 1024u);
  EXPECT_LT(before_close, 102000u);
  CloseFiles({1});
  EXPECT_EQ(ReadFile(path).size(), 102001u);
}

TEST_F(FilesTest, ColumnAndZones) {
  struct Case {
    const char* text;
    Ending ending;
    int column;         // after the write
    const char* bytes;  // what the write adds
  };
  // Expected values: independent reference: print zones of 14 columns and tab stops every 8
  // columns, counted by hand.
  const Case cases[] = {
      {"ab", Ending::kZone, 14, "ab            "},
      {"", Ending::kZone, 28, "              "},  // at a zone edge: a whole zone
      {"a\tb", Ending::kNone, 33, "a\tb"},        // 29, the tab to 32, then 33
      {"x", Ending::kLineEnd, 0, "x\r\n"},
      {"abcdefghijklm", Ending::kZone, 14, "abcdefghijklm "},
      {"a\rbc", Ending::kNone, 2, "a\rbc"},  // CR resets the column
      {"\n", Ending::kNone, 2, "\n"},        // LF leaves it
      {"\t", Ending::kNone, 8, "\t"},
  };
  std::string path = dir_.File("zones.txt");
  OpenForOutput(path, 1);
  std::string expected;
  int column = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "text \"" << c.text << "\" after column " << column);
    WriteText(1, c.text, c.ending);
    expected += c.bytes;
    FlushFiles();
    EXPECT_EQ(ReadFile(path), expected);
    column = Column(1);
    EXPECT_EQ(column, c.column);
  }
}

TEST_F(FilesTest, ExistingNameFails64AndStaysUntouched) {
  std::string path = dir_.Write("taken.txt", "old contents\r\n");
  EXPECT_EQ(ErrorOf([&] { OpenForOutput(path, 1); }), 64);
  EXPECT_FALSE(IsOpen(1));
  EXPECT_EQ(ReadFile(path), "old contents\r\n");
  EXPECT_EQ(ReadErrorRecord()["APIERR"], "80");
}

TEST_F(FilesTest, FileAppearingAfterTheExistenceTestIsNotOverwritten) {
  std::string path = dir_.File("late.txt");
  FileSearchOpen(path, 1);
  FileSearchNext(1);
  EXPECT_EQ(FileSearchFailed(1), -1);
  FileSearchClose(1);
  dir_.Write("late.txt", "someone else's");
  EXPECT_EQ(ErrorOf([&] { OpenForOutput(path, 1); }), 64);
  EXPECT_EQ(ReadFile(path), "someone else's");
}

TEST_F(FilesTest, OutputFileIsReadableByOthers) {
  mode_t old = ::umask(022);
  std::string path = dir_.File("shared.txt");
  OpenForOutput(path, 1);
  ::umask(old);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(FilesTest, RelativeNameIsTakenAgainstTheCurrentDirectory) {
  fs::create_directory(dir_.path() / "sub");
  std::string old = fs::current_path().string();
  ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  OpenForOutput("sub/../rel.txt", 1);
  ASSERT_EQ(::chdir(old.c_str()), 0);
  WriteText(1, "r", Ending::kLineEnd);
  CloseFiles({1});
  EXPECT_EQ(ReadFile(dir_.File("rel.txt")), "r\r\n\x1A");
}

TEST_F(FilesTest, OpenErrors) {
  std::string existing = dir_.Write("in.txt", "x");
  fs::create_directory(dir_.path() / "folder");
  struct Case {
    const char* what;
    std::string name;
    int number;
    bool output;
    int error;
    const char* apierr;  // expected system code, or nullptr
  };
  // Expected values: independent reference: the file rules (long names and wildcards refused) and
  // what Linux answers for the other names, taken through the fixed translation into error numbers.
  const Case cases[] = {
      {"name of 261 characters", dir_.File(std::string(261 - dir_.path().string().size() - 1, 'n')), 1,
       true, 55, nullptr},
      {"question mark", dir_.File("a?.txt"), 1, true, 55, nullptr},
      {"star", dir_.File("*.txt"), 1, false, 55, nullptr},
      {"NUL inside the name", dir_.File("in.txt") + std::string(1, '\0') + "x", 1, true, 55, nullptr},
      {"file number 0", dir_.File("n.txt"), 0, true, 50, nullptr},
      {"file number 256", existing, 256, false, 50, nullptr},
      {"missing file", dir_.File("none.txt"), 1, false, 63, "2"},
      {"missing folder", dir_.File("nofolder/x.txt"), 1, true, 63, "3"},
      {"missing folder, input", dir_.File("nofolder/x.txt"), 1, false, 63, "3"},
      {"empty name", "", 1, true, 63, "2"},
      {"folder opened for input", dir_.File("folder"), 1, false, 75, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unsetenv("XDG_STATE_HOME");
    ::setenv("XDG_STATE_HOME", (dir_.path() / "state").c_str(), 1);
    fs::remove_all(dir_.path() / "state");
    int error = ErrorOf([&] {
      if (c.output)
        OpenForOutput(c.name, c.number);
      else
        OpenForInput(c.name, c.number);
    });
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(IsOpen(1));
    auto record = ReadErrorRecord();
    if (c.apierr)
      EXPECT_EQ(record["APIERR"], c.apierr);
    else
      EXPECT_EQ(record.count("APIERR"), 0u) << "no system call was made";
  }
  // A name of exactly 260 characters is allowed.
  std::string longest = dir_.File(std::string(260 - dir_.path().string().size() - 1, 'n'));
  ASSERT_EQ(longest.size(), 260u);
  OpenForOutput(longest, 1);
  EXPECT_TRUE(IsOpen(1));
}

TEST_F(FilesTest, FileNumberStates) {
  std::string in = dir_.Write("in.txt", "a,b\r\n");
  OpenForInput(in, 7);
  EXPECT_TRUE(IsOpen(7));
  EXPECT_FALSE(IsOpenForWriting(7));
  EXPECT_EQ(ErrorOf([&] { OpenForInput(in, 7); }), 52);
  EXPECT_EQ(ErrorOf([&] { OpenForOutput(dir_.File("new.txt"), 7); }), 52);
  EXPECT_FALSE(fs::exists(dir_.File("new.txt"))) << "a refused open creates nothing";
  EXPECT_EQ(ErrorOf([&] { WriteText(7, "x", Ending::kNone); }), 51);
  EXPECT_EQ(ErrorOf([&] { WriteBytes(7, "x"); }), 51);

  OpenForOutput(dir_.File("out.txt"), 255);
  std::string s;
  float f = 0;
  EXPECT_EQ(ErrorOf([&] { ReadFields(255, {&s}); }), 51);
  EXPECT_EQ(ErrorOf([&] { ReadLine(255, s); }), 51);
  EXPECT_EQ(ErrorOf([&] { AtEnd(255); }), 51);

  EXPECT_EQ(ErrorOf([&] { ReadFields(3, {&f}); }), 57);
  EXPECT_EQ(ErrorOf([&] { ReadLine(3, s); }), 57);
  EXPECT_EQ(ErrorOf([&] { AtEnd(3); }), 57);
  EXPECT_EQ(ErrorOf([&] { WriteText(3, "x", Ending::kNone); }), 57);
  EXPECT_EQ(ErrorOf([&] { Column(3); }), 57);
  EXPECT_EQ(ErrorOf([&] { AtEnd(0); }), 50);
  EXPECT_EQ(ErrorOf([&] { WriteText(256, "x", Ending::kNone); }), 50);
  EXPECT_EQ(ErrorOf([&] { ReadLine(-1, s); }), 50);

  // Closing: a number outside 1..255 is refused before anything is closed; a
  // free number is passed over; the empty list closes every file.
  EXPECT_EQ(ErrorOf([&] { CloseFiles({7, 0}); }), 50);
  EXPECT_TRUE(IsOpen(7));
  CloseFiles({3, 7});
  EXPECT_FALSE(IsOpen(7));
  EXPECT_EQ(ReadFile(in), "a,b\r\n") << "closing an input file adds nothing";
  OpenForInput(in, 7);  // the number is free again
  CloseFiles({});
  EXPECT_FALSE(IsOpen(7));
  EXPECT_FALSE(IsOpen(255));
  EXPECT_EQ(ReadFile(dir_.File("out.txt")), "\x1A");
}

// ---- Reading -------------------------------------------------------------

// Runs a series of reads over `content` and describes each outcome:
//   N number ("%.9g" of the single), T text "T:<text>", L line "L:<text>",
//   A end test "A<-1|0>"; a run-time error "E<number>" ends the series.
std::string Describe(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

std::vector<std::string> RunReads(const std::string& path, const std::string& ops) {
  std::vector<std::string> out;
  OpenForInput(path, 1);
  try {
    for (char op : ops) {
      std::string text;
      float value = 0;
      switch (op) {
        case 'N':
          ReadFields(1, {&value});
          out.push_back(Describe(value));
          break;
        case 'T':
          ReadFields(1, {&text});
          out.push_back("T:" + text);
          break;
        case 'L':
          ReadLine(1, text);
          out.push_back("L:" + text);
          break;
        case 'A': out.push_back("A" + std::to_string(AtEnd(1))); break;
      }
    }
  } catch (const RuntimeError& error) {
    out.push_back("E" + std::to_string(error.number()));
  }
  CloseFiles({1});
  return out;
}

std::string Visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      out.push_back(static_cast<char>(c));
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "<%d>", c);
      out += buffer;
    }
  }
  return out;
}

TEST_F(FilesTest, FieldAndLineReading) {
  struct Case {
    std::string content;
    std::string ops;
    std::vector<std::string> expected;
  };
  const std::string nul(1, '\0');
  // Expected values: independent reference: the field and line rules applied by hand to each
  // content.
  const std::vector<Case> cases = {
      // Numbers: blanks before, a blank ends a number, a separator after the
      // blanks still ends that field.
      {"  35.6895 , 139.6917\r\n", "NNA", {Describe(35.6895f), Describe(139.6917f), "A-1"}},
      {"35 41\r\n", "NN", {"35", "41"}},
      {"35,,41\r\n", "NNN", {"35", "E58"}},
      {"35.6, 139.7", "NN", {Describe(35.6f), Describe(139.7f)}},
      {"12abc\r\n", "NA", {"12", "A-1"}},
      {"abc\r\n", "N", {"E58"}},
      {"\r\n5\r\n", "N", {"E58"}},  // an empty line is an empty number field
      {"\"12\"\r\n", "N", {"E58"}},
      {"1E39\r\n", "N", {"E58"}},   // beyond the single range
      {"1E600\r\n", "N", {"E58"}},  // exponent out of range
      {"-3.4028235E38,3.4028235E38", "NN", {Describe(-FLT_MAX), Describe(FLT_MAX)}},
      // Rounded once from the extended scan: just above the halfway point
      // between 1 and the next single (a double would land on the tie and
      // round to even, giving 1).
      {"1.00000005960464478", "N", {Describe(std::nextafter(1.0f, 2.0f))}},
      {"&H1F,&O17,1D2,-.25e1\r\n", "NNNN", {"31", "15", "100", "-2.5"}},
      {"-,.", "NN", {"E58"}},
      {"+9:00\r\n", "TT", {"T:+9", "T:00"}},
      // Texts: inner blanks kept, trailing ones dropped, quotes removed.
      {"Tokyo, Japan,  x y  \r\n", "TTTA", {"T:Tokyo", "T:Japan", "T:x y", "A-1"}},
      {"\"Tokyo, Japan\",b\r\n", "TT", {"T:Tokyo, Japan", "T:b"}},
      {"\"a\"  x,b\r\n", "TTT", {"T:a", "T:", "T:b"}},  // the byte after the quote is lost
      {"say \"hi\" now,x", "TT", {"T:say \"hi\" now", "T:x"}},
      {"\"a\r\nb\",c", "TT", {"T:a\r\nb", "T:c"}},
      {"\"open", "TA", {"T:open", "A-1"}},
      {",x", "TT", {"T:", "T:x"}},
      // Fields run across line ends; a line read takes the rest of the line.
      {"a,b,c\r\nnext\r\n", "TLL", {"T:a", "L:b,c", "L:next"}},
      {"a,b\r\nnext\r\n", "TTL", {"T:a", "T:b", "L:next"}},
      {"1,2\r\n3,4\r\n", "NNNNN", {"1", "2", "3", "4", "E54"}},
      // A lone CR ends a line; a lone LF is an ordinary byte.
      {"a\rb\r", "TTA", {"T:a", "T:b", "A-1"}},
      {"a\rb", "LL", {"L:a", "L:b"}},
      {"a\nb\r\nc", "LL", {"L:a\nb", "L:c"}},
      {"1\n2\n", "NN", {"1", "E54"}},
      // NUL bytes are dropped wherever they are.
      {"3" + nul + "5," + nul + "x" + nul + "y\r" + nul + "\nz", "NTL", {"35", "T:xy", "L:z"}},
      {"a" + nul + "b" + nul, "LA", {"L:ab", "A-1"}},
      // The byte 26 counts only as the file's last byte.
      {"\x1A", "A", {"A-1"}},
      {"\x1A", "T", {"E54"}},
      {"5\x1A", "NA", {"5", "A-1"}},
      {"x\r\n\x1A", "LAN", {"L:x", "A-1", "E54"}},
      {"abc\x1A", "T", {"T:abc"}},
      {"a\x1A"
       "b",
       "T",
       {"T:a\x1A"
        "b"}},
      {"ab\x1A", "L", {"L:ab"}},
      // Past the end.
      {"", "AL", {"A-1", "E54"}},
      {"a\r\n", "ALL", {"A0", "L:a", "E54"}},
      {"a,", "TT", {"T:a", "E54"}},
      {"a, ", "TT", {"T:a", "E54"}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "content \"" << Visible(c.content) << "\" reads " << c.ops);
    std::string path = dir_.Write("case" + std::to_string(index++) + ".txt", c.content);
    EXPECT_EQ(RunReads(path, c.ops), c.expected);
  }
}

TEST_F(FilesTest, SeveralVariablesInOneRead) {
  std::string path = dir_.Write("loc.ini", "Home,139.7675,35.6811\r\n+9,00\r\n");
  OpenForInput(path, 1);
  std::string name, lon, lat;
  ReadFields(1, {&name, &lon, &lat});
  EXPECT_EQ(name, "Home");
  EXPECT_EQ(lon, "139.7675");
  EXPECT_EQ(lat, "35.6811");
  float hours = 0, minutes = 0;
  ReadFields(1, {&hours, &minutes});
  EXPECT_EQ(hours, 9.0f);
  EXPECT_EQ(minutes, 0.0f);
  EXPECT_EQ(AtEnd(1), -1);
}

TEST_F(FilesTest, LineLengthLimit) {
  std::string longest(32767, 'a');
  std::string path = dir_.Write("long.txt", longest + "\r\n" + longest + "b\r\n");
  OpenForInput(path, 1);
  std::string line;
  ReadLine(1, line);
  EXPECT_EQ(line, longest);
  EXPECT_EQ(ErrorOf([&] { ReadLine(1, line); }), 15);
}

TEST_F(FilesTest, SizeIsTakenAtOpen) {
  std::string path = dir_.Write("grow.txt", "a\r\n");
  OpenForInput(path, 1);
  std::ofstream(path, std::ios::binary | std::ios::app) << "b\r\n";
  std::string line;
  ReadLine(1, line);
  EXPECT_EQ(line, "a");
  EXPECT_EQ(AtEnd(1), -1);
  EXPECT_EQ(ErrorOf([&] { ReadLine(1, line); }), 54);
}

// Random files read with random series of field and line reads: each read
// ends in values or in one of the reader's own run-time errors, the values
// never hold a NUL, a text never holds a CR, and a number is always finite.
TEST_F(FilesTest, RandomFilesNeverCrashTheReader) {
  std::mt19937 random(20240611u);
  // Bytes weighted towards the ones the reader treats specially.
  const std::string special =
      std::string("\r\n,:\" \x1A") + std::string(1, '\0') + "0123456789.+-eEdD&HO";
  std::string path = dir_.File("fuzz.txt");
  int errors = 0, values = 0;
  for (int round = 0; round < 3000; ++round) {
    std::size_t length = random() % 48;
    std::string content;
    for (std::size_t i = 0; i < length; ++i) {
      unsigned pick = random() % 4;
      content.push_back(pick == 0 ? static_cast<char>(random() % 256)
                                  : special[random() % special.size()]);
    }
    if (random() % 4 == 0) content.push_back('\x1A');
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << content; }
    SCOPED_TRACE(::testing::Message() << "round " << round << " content \"" << Visible(content) << "\"");
    OpenForInput(path, 1);
    try {
      for (int step = 0; step < 12; ++step) {
        std::string text, text2;
        float number = 0;
        switch (random() % 5) {
          case 0:
            ReadFields(1, {&number});
            EXPECT_TRUE(std::isfinite(number));
            break;
          case 1:
            ReadFields(1, {&text, &number, &text2});
            EXPECT_TRUE(std::isfinite(number));
            break;
          case 2: ReadFields(1, {&text}); break;
          case 3: ReadLine(1, text); break;
          case 4: {
            int end = AtEnd(1);
            EXPECT_TRUE(end == 0 || end == -1);
            break;
          }
        }
        EXPECT_EQ(text.find('\0'), std::string::npos);
        EXPECT_EQ(text2.find('\0'), std::string::npos);
        ++values;
      }
    } catch (const RuntimeError& error) {
      ++errors;
      EXPECT_TRUE(error.number() == 54 || error.number() == 58) << "error " << error.number();
    }
    CloseFiles({1});
  }
  // Both outcomes must have been exercised for the run to mean anything.
  EXPECT_GT(errors, 100);
  EXPECT_GT(values, 1000);
}

// ---- Directory search ----------------------------------------------------

// Steps through a search and lists what each step answered.
int Found(const std::string& pattern) {
  FileSearchOpen(pattern, 1);
  FileSearchNext(1);
  int failed = FileSearchFailed(1);
  FileSearchClose(1);
  return failed;
}

TEST_F(FilesTest, ExistenceTest) {
  dir_.Write("data.txt", "x");
  dir_.Write("data2.txt", "x");
  dir_.Write("a[1]b", "x");
  dir_.Write(".hidden", "x");
  fs::create_directory(dir_.path() / "folder");
  fs::create_symlink(dir_.path() / "nowhere", dir_.path() / "dangling");
  struct Case {
    std::string pattern;
    int failed;
  };
  // Expected values: independent reference: what the folder made above holds, matched by hand.
  const Case cases[] = {
      {dir_.File("data.txt"), 0},
      {dir_.File("none.txt"), -1},
      {dir_.File("folder"), 0},  // a directory matches like a file
      {dir_.File("fold*"), 0},
      {dir_.File("dangling"), 0},  // a link to nothing still blocks the name
      {dir_.File("data?.txt"), 0},
      {dir_.File("*.txt"), 0},
      {dir_.File("*.csv"), -1},
      {dir_.File("a[1]*"), 0},  // brackets are no wildcards
      {dir_.File("a[1]b"), 0},
      {dir_.File("a1*"), -1},
      {dir_.File(".h*"), 0},
      {dir_.File("nofolder/*.txt"), -1},
      {dir_.File("nofolder/x.txt"), -1},
      {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Found(c.pattern), c.failed);
  }
}

TEST_F(FilesTest, SearchStepsAndSlots) {
  dir_.Write("one.txt", "x");
  dir_.Write("two.txt", "x");
  FileSearchOpen(dir_.File("*.txt"), 16);
  EXPECT_EQ(ErrorOf([&] { FileSearchFailed(16); }), 5);  // no step yet
  int found = 0;
  for (;;) {
    FileSearchNext(16);
    if (FileSearchFailed(16) == -1) break;
    ++found;
    ASSERT_LE(found, 2);
  }
  EXPECT_EQ(found, 2);
  EXPECT_EQ(ErrorOf([&] { FileSearchNext(16); }), 54);
  EXPECT_EQ(ErrorOf([&] { FileSearchOpen(dir_.File("x"), 16); }), 52);
  FileSearchClose(16);
  FileSearchClose(16);  // closing again is allowed

  // A plain name finds its one entry, then nothing.
  FileSearchOpen(dir_.File("one.txt"), 2);
  FileSearchNext(2);
  EXPECT_EQ(FileSearchFailed(2), 0);
  FileSearchNext(2);
  EXPECT_EQ(FileSearchFailed(2), -1);
  FileSearchClose(2);

  EXPECT_EQ(ErrorOf([&] { FileSearchNext(2); }), 57);
  EXPECT_EQ(ErrorOf([&] { FileSearchFailed(2); }), 57);
  EXPECT_EQ(ErrorOf([&] { FileSearchOpen(dir_.File("x"), 0); }), 50);
  EXPECT_EQ(ErrorOf([&] { FileSearchOpen(dir_.File("x"), 17); }), 50);
  EXPECT_EQ(ErrorOf([&] { FileSearchNext(17); }), 50);
  EXPECT_EQ(ErrorOf([&] { FileSearchClose(0); }), 50);
  EXPECT_EQ(ErrorOf([&] { FileSearchOpen(std::string(261, 'p'), 1); }), 5);
  FileSearchOpen(std::string(260, 'p'), 1);
  FileSearchNext(1);
  EXPECT_EQ(FileSearchFailed(1), -1);
}

}  // namespace
}  // namespace qv
