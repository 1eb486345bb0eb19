// quorvel-plot on the runs of every option and kind of body
// (tests/support/file_kind_cases.h), in this process: without --frame each
// file is drawn byte for byte as with its own --frame, every other --frame
// is refused with exit 3, and --events without --frame and --body prints
// what it prints with the right ones but for its note lines.
#include <QTest>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "plot/qt_plot_command.h"
#include "tests/support/file_kind_cases.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/test_support.h"
#include "track/events.h"
#include "track/track.h"

namespace {

using qv::CoordinateOption;
using qv::testing::kKindCases;

struct Run {
  int code = -1;
  std::string out, err;
};

Run Plot(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  Run run;
  run.code = qv::plot::PlotMain(arguments, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// The text without its "# " note lines.
std::string WithoutNotes(const std::string& text) {
  std::istringstream in(text);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("# ", 0) != 0) kept += line + "\n";
  return kept;
}

using qv::track::FrameName;

std::string FrameArgument(CoordinateOption option) {
  return "--frame=" + std::string(FrameName(option));
}

}  // namespace

class PlotFileKindTest : public QObject {
  Q_OBJECT

 private:
  qv::testing::TempDir dir_{"quorvel-plot-kind"};

 private slots:
  void initTestCase() {
    std::filesystem::current_path(dir_.path());
    const std::string failure = qv::testing::WriteKindCases();
    QVERIFY2(failure.empty(), failure.c_str());
  }

  void drawsAndListsWithTheOptionTheFileShows() {
    for (const qv::testing::KindCase& c : kKindCases) {
      const std::string file = std::string(c.name) + ".txt", name = c.name;
      const std::string right = FrameArgument(c.option);
      const std::string body = "--body=" + std::string(qv::track::BodyName(c.body));
      // The picture: the same bytes without --frame as with the right one.
      const Run found = Plot({"--size=400x200", file, name + "-found.svg"});
      QVERIFY2(found.code == 0, (name + ": " + found.err).c_str());
      QVERIFY2(found.err.empty(), found.err.c_str());
      const Run given = Plot({"--size=400x200", right, file, name + "-given.svg"});
      QVERIFY2(given.code == 0, (name + ": " + given.err).c_str());
      const std::string found_svg = qv::testing::ReadFile(name + "-found.svg");
      QVERIFY2(found_svg.find("<svg") != std::string::npos, name.c_str());
      QVERIFY2(found_svg == qv::testing::ReadFile(name + "-given.svg"),
               (name + ": pictures differ").c_str());
      // Every other option is refused, with the rate measured.
      for (CoordinateOption wrong :
           {qv::testing::kSouth, qv::testing::kNormal, qv::testing::kEquatorial}) {
        if (wrong == c.option) continue;
        const Run refused = Plot({FrameArgument(wrong), file, name + "-wrong.svg"});
        QVERIFY2(refused.code == qv::plot::kPlotWrongFrame, (name + " " + FrameArgument(wrong)).c_str());
        const std::string said = refused.err;
        QVERIFY2(said.find(": not a file of --frame " + std::string(FrameName(wrong)) + ": ") !=
                         std::string::npos &&
                     said.find(" deg/h") != std::string::npos,
                 said.c_str());
        QVERIFY2(said.find(" (--frame " + std::string(FrameName(c.option)) + ", or no --frame)\n") !=
                     std::string::npos,
                 said.c_str());
        QVERIFY2(!std::filesystem::exists(name + "-wrong.svg"), name.c_str());
      }
      // The events: what the right options print, but for the notes, which
      // say what the file showed.
      const Run listed = Plot({"--events", file});
      const Run told = Plot({"--events", right, body, file});
      QVERIFY2(listed.code == 0 && told.code == 0, (name + ": " + listed.err + told.err).c_str());
      QVERIFY2(WithoutNotes(listed.out) == WithoutNotes(told.out), (name + ":\n" + listed.out).c_str());
      QVERIFY2(listed.out.find("# frame: " + std::string(qv::track::FrameCaption(c.option)) +
                               " (as the file shows it: ") == 0,
               listed.out.c_str());
      QVERIFY2(told.out.find("# frame:") == std::string::npos, told.out.c_str());
      if (c.option != qv::testing::kEquatorial)
        QVERIFY2(listed.out.find("# body: " + body.substr(7) + " (as the file shows it: ") !=
                     std::string::npos,
                 listed.out.c_str());
      // A body the file does not show is refused, with the rate.
      const bool moon = c.body == qv::TargetKind::kMoon;
      const Run wrong_body = Plot({"--events", moon ? "--body=sun" : "--body=moon", file});
      QVERIFY2(wrong_body.code == qv::plot::kPlotWrongFrame, (name + ": " + wrong_body.out).c_str());
      QVERIFY2(wrong_body.err.find(" deg/h") != std::string::npos, wrong_body.err.c_str());
    }
  }
};

QUORVEL_QT_TEST_MAIN(PlotFileKindTest)

#include "plot_file_kind_test.moc"
