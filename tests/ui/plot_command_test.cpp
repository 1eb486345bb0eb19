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
  process.closeWriteChannel();
  Run run;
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
    struct Case {
      const char* file;
      QStringList options;
      const char* picture;
      QSize size;
    } cases[] = {
        {"fixed-star.txt", {}, "star.png", QSize(1400, 700)},
        {"sun.txt", {"--frame", "normal", "--size", "800x500"}, "sun.png", QSize(800, 500)},
        {"night.txt", {"--size", "900x600"}, "night-small.png", QSize(900, 600)},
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
    bad.write(
        "#:Lati=+35deg 0.0',Long=+135deg 0.0'\r\n#\r\n"
        "Dec/31, 9h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56\r\n"
        "Dec/31,10h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56,Dist12mi\r\n\x1a");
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
        {{kExamples + "sun.txt", "a.jpg"}, 2, "must end in .png, .svg, .pdf or .csv", ""},
        {{"--csv", kExamples + "sun.txt"}, 2, "--csv goes with --events", ""},
        {{"--events", kExamples + "sun.txt", "a.png"}, 2, "too many operands", ""},
        {{"--body=comet", "--events", kExamples + "sun.txt"}, 2, "invalid body 'comet'", ""},
        {{"--zone", "+25:00", kExamples + "sun.txt", "a.csv"}, 2, "invalid zone '+25:00'", ""},
        {{"--year", "2009a", kExamples + "sun.txt", "a.csv"}, 2, "invalid year '2009a'", ""},
        {{"bad.txt", "bad.png"}, 1, "bad.txt:4: expected \"km\" or \"AU\"", ""},
        {{"missing.txt", "missing.png"}, 1, "missing.txt: cannot read: No such file or directory", ""},
        // What is no regular file is refused, not read (runtime/user_file_read.h).
        {{".", "folder.png"}, 1, ".: is a folder", ""},
        {{"/dev/zero", "zero.png"}, 1, "/dev/zero: is a device, not a regular file", ""},
        {{"--frame=normal", kExamples + "sun.txt", "no-folder/sun.png"},
         1,
         "no-folder/sun.png: cannot write",
         ""},
        {{"--frame=normal", kExamples + "sun.txt", "no-folder/sun.csv"},
         1,
         "no-folder/sun.csv: cannot write",
         ""},
        // The Sun's file is "Zenithal(Normal)", the night's has refraction.
        {{kExamples + "sun.txt", "wrong-frame.png"},
         3,
         "not a file of --frame south: the elevation rises west",
         ""},
        {{"--frame", "equatorial", kExamples + "night.txt", "night.png"},
         3,
         "line 3 has a refraction",
         ""},
    };
    for (const Case& c : cases) {
      const Run run = Plot(c.arguments, dir_.path());
      const QString what = c.arguments.join(' ') + " -> " + QString::number(run.code) + " " + run.err;
      QVERIFY2(run.code == c.code, qPrintable(what));
      QVERIFY2(*c.err ? run.err.contains(c.err) : run.err.isEmpty(), qPrintable(what));
      QVERIFY2(run.out.contains(c.out), qPrintable(what + run.out));
      if (c.code == 2) QVERIFY2(run.err.contains("\nUsage: quorvel-plot [OPTION]..."), qPrintable(what));
    }
    // Nothing is drawn from a file that cannot be read or is of another frame.
    for (const char* name : {"bad.png", "a.jpg", "wrong-frame.png", "night.png", "a.csv"})
      QVERIFY2(!QFile::exists(dir_.filePath(name)), name);
  }

  // The help names every exit code and spells the options as the usage
  // does; --version prints the five lines of the other programs.
  void helpAndVersion() {
    const Run help = Plot({"--help"}, dir_.path());
    for (const char* text :
         {"\n 0  ", "\n 1  ", "\n 2  ", "\n 3  ", "Usage: quorvel-plot [OPTION]... FILE OUT",
          "--events [--csv]", "--frame=FRAME", "--size=WxH", "--zone=+H:MM", "--year=YEAR"})
      QVERIFY2(help.out.contains(text), text);
    const Run usage = Plot({}, dir_.path());
    const QString first_usage = usage.err.section('\n', 1, 2);
    QVERIFY2(help.out.startsWith(first_usage), qPrintable(first_usage));
    const Run version = Plot({"--version"}, dir_.path());
    const QStringList lines = version.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines[0].startsWith("quorvel-plot (quorvel) "));
    QVERIFY(lines[1].startsWith("Copyright (C) "));
    QVERIFY(lines[2].startsWith("License GPLv3+"));
    QVERIFY(lines[4].contains("NO WARRANTY"));
  }

  // The events of the fixed-star example as text and as CSV, in time order
  // across midnight (the set after midnight comes after the rise before it).
  void eventsAsTextAndCsv() {
    const Run text = Plot({"--events", kExamples + "fixed-star.txt"}, dir_.path());
    QCOMPARE(text.code, 0);
    QCOMPARE(text.err, QString());
    const QStringList lines = text.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines[0].startsWith("# body: star"));
    QCOMPARE(lines[4], QString("Dec/31  18:49:56    rise                           110.2          "));
    QCOMPARE(lines[5], QString("Jan/1    0:03:26    transit (south)                          38.20"));
    QCOMPARE(lines[6], QString("Jan/1    5:16:42    set                            249.8          "));
    const Run csv =
        Plot({"--events", "--csv", "--year=2008", kExamples + "fixed-star.txt"}, dir_.path());
    QCOMPARE(csv.out, QString("date,time,event,azimuth_deg,elevation_deg\r\n"
                              "2008-12-31,18:49:56,rise,110.2,\r\n"
                              "2009-01-01,00:03:26,transit (south),,38.20\r\n"
                              "2009-01-01,05:16:42,set,249.8,\r\n"));
    const Run no_year = Plot({"--events", "--csv", kExamples + "fixed-star.txt"}, dir_.path());
    QVERIFY2(no_year.out.contains("\r\n--12-31,18:49:56,rise,"), qPrintable(no_year.out));
    const Run equatorial = Plot({"--events", "--frame=equatorial", kExamples + "moon.txt"}, dir_.path());
    QCOMPARE(equatorial.code, 0);
    QVERIFY(equatorial.out.contains("events need a zenithal file"));
  }

  // OUT.csv: every line of the file, read back by Python's csv module to the
  // same numbers as the file; OUT.pdf: one vector page.
  void writesCsvAndPdf() {
    struct Case {
      const char* file;
      QStringList options;
    } cases[] = {
        {"night.txt", {"--year=2009", "--zone=+9:00"}},
        {"sun.txt", {"--frame=normal"}},
        {"moon.txt", {"--frame=equatorial", "--zone", "+9"}},
        {"fixed-star.txt", {}},
    };
    for (const Case& c : cases) {
      const QString csv = dir_.filePath(QString(c.file).replace(".txt", ".csv"));
      const Run run = Plot(c.options + QStringList{kExamples + c.file, csv}, dir_.path());
      QVERIFY2(run.code == 0, qPrintable(run.err));
      QProcess python;
      python.start("/usr/bin/python3",
                   {QUORVEL_SOURCE_DIR "/tests/programs/csv_readback.py", kExamples + c.file, csv});
      QVERIFY(python.waitForFinished(60000));
      QVERIFY2(python.exitCode() == 0,
               qPrintable(c.file + QString(": ") + python.readAllStandardError()));
    }
    QFile night(dir_.filePath("night.csv"));
    QVERIFY(night.open(QIODevice::ReadOnly));
    const QByteArray head = night.read(300);
    QVERIFY2(head.contains(
                 "\r\n2009-01-10T09:00+09:00,2009-01-10T00:00Z,-151.41,331.41,-23.5,,33.09,arm,,,\r\n"),
             head.constData());
    QFile moon(dir_.filePath("moon.csv"));
    QVERIFY(moon.open(QIODevice::ReadOnly));
    // No year: the local date without one, no UTC; the right ascension.
    QVERIFY2(moon.read(300).contains("right_ascension_deg,true_azimuth_deg,declination_deg"),
             "moon.csv");

    const Run pdf = Plot({kExamples + "night.txt", "night.pdf"}, dir_.path());
    QCOMPARE(pdf.code, 0);
    QFile file(dir_.filePath("night.pdf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
             1);
    QVERIFY2(!bytes.contains("/Subtype /Image"), "the picture is drawn as vectors, not as an image");
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  PlotCommandTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "plot_command_test.moc"
