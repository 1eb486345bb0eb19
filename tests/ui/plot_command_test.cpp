// quorvel-plot as a user runs it: the built program started with arguments,
// its exit code, its standard output and standard error, and the picture.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {

// Runs the built plotting program as a child process and checks what a caller sees: exit code,
// both output streams and the picture file. Plot starts the program once in a given folder and
// packs the result into a Run; the two test slots feed it tables of cases. They share one
// temporary folder as the working directory, so relative names in the arguments land there and are
// looked up there afterwards.
struct Run {
  int code = -1;
  QString out, err;
};

Run Plot(const QStringList& arguments, const QString& folder) {
  QProcess process;
  process.setWorkingDirectory(folder);
  // No display: the program must choose the offscreen platform itself.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("QT_QPA_PLATFORM");
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(QUORVEL_PLOT_PROGRAM), arguments);
  // Ends the child's standard input at once, so a read from it meets end of file instead of
  // waiting.
  process.closeWriteChannel();
  Run run;
  // A program that fails to start or runs past 60 seconds leaves code at -1, and a crash gives -2;
  // neither equals an expected code of 0, 1 or 2, so the case fails.
  if (!process.waitForFinished(60000)) return run;
  run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

const QString kExamples = QStringLiteral(QUORVEL_SOURCE_DIR "/examples/");

}  // namespace

class PlotCommandTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void writesThePictureOfEachExample() {
    // An invalid QSize() marks the SVG case, which is checked for an "<svg" tag instead of pixel
    // dimensions. The options come both as two arguments and joined with "=".
    struct Case {
      const char* file;
      QStringList options;
      const char* picture;
      QSize size;
    } cases[] = {
        {"fixed-star.txt", {}, "star.png", QSize(1400, 700)},
        {"sun.txt", {"--frame", "normal", "--size", "800x500"}, "sun.png", QSize(800, 500)},
        {"moon.txt", {"--frame=equatorial", "--size=640x400"}, "moon.svg", QSize()},
    };
    for (const Case& c : cases) {
      const Run run = Plot(c.options + QStringList{kExamples + c.file, c.picture}, dir_.path());
      QVERIFY2(run.code == 0, qPrintable(QString("%1: %2 %3").arg(c.file).arg(run.code).arg(run.err)));
      QCOMPARE(run.out, QString());
      QCOMPARE(run.err, QString());
      const QString picture = dir_.filePath(c.picture);
      if (c.size.isValid()) {
        QImage image(picture);
        // A picture that is missing or can't be decoded gives a null image of size 0x0, so this
        // comparison fails for it too.
        QCOMPARE(image.size(), c.size);
      } else {
        QFile svg(picture);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.readAll().contains("<svg"));
      }
    }
  }

  void exitCodes() {
    QFile bad(dir_.filePath("bad.txt"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // The distance in "mi" stands on the fourth line, after two header lines and one good line,
    // hence "bad.txt:4:" in the expected message.
    bad.write(
        "#:Lati=+35deg 0.0',Long=+135deg 0.0'\r\n#\r\n"
        "Dec/31, 9h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56\r\n"
        "Dec/31,10h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56,Dist12mi\r\n\x1a");
    // Closing flushes the buffered bytes, so the child process reads the whole file.
    bad.close();
    struct Case {
      QStringList arguments;
      int code;
      const char* err;  // part of standard error; empty: none at all
      const char* out;  // part of standard output
    } cases[] = {
        {{"--help"}, 0, "", "Usage: quorvel-plot"},
        {{"--version"}, 0, "", "quorvel-plot (quorvel) "},
        {{}, 2, "missing file operand", ""},
        {{kExamples + "sun.txt"}, 2, "missing file operand", ""},
        {{kExamples + "sun.txt", "a.png", "b.png"}, 2, "too many operands", ""},
        {{"--frame", "west", kExamples + "sun.txt", "a.png"}, 2, "invalid frame 'west'", ""},
        {{"--size", "12", kExamples + "sun.txt", "a.png"}, 2, "invalid size '12'", ""},
        {{"--size"}, 2, "requires an argument", ""},
        {{"--colour", kExamples + "sun.txt", "a.png"}, 2, "unrecognized option '--colour'", ""},
        {{kExamples + "sun.txt", "a.jpg"}, 2, "must end in .png or .svg", ""},
        {{"bad.txt", "bad.png"}, 1, "bad.txt:4: expected \"km\" or \"AU\"", ""},
        {{"missing.txt", "missing.png"}, 1, "missing.txt: cannot open", ""},
        {{kExamples + "sun.txt", "no-folder/sun.png"}, 1, "no-folder/sun.png: cannot write", ""},
    };
    for (const Case& c : cases) {
      const Run run = Plot(c.arguments, dir_.path());
      const QString what = c.arguments.join(' ') + " -> " + QString::number(run.code) + " " + run.err;
      QVERIFY2(run.code == c.code, qPrintable(what));
      // An empty err demands silence on standard error, while an empty out checks nothing, since
      // every string contains the empty one.
      QVERIFY2(*c.err ? run.err.contains(c.err) : run.err.isEmpty(), qPrintable(what));
      QVERIFY2(run.out.contains(c.out), qPrintable(what + run.out));
      // Code 2 marks a wrong command line and must come with the usage line; the cases with code 1
      // are file errors.
      if (c.code == 2) QVERIFY2(run.err.contains("usage: quorvel-plot"), qPrintable(what));
    }
    // Nothing is drawn from a file that cannot be read.
    QVERIFY(!QFile::exists(dir_.filePath("bad.png")));
    QVERIFY(!QFile::exists(dir_.filePath("a.jpg")));
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  PlotCommandTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "plot_command_test.moc"
