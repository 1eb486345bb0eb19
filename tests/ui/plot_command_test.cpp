// quorvel-plot as a user runs it: the built program started with arguments,
// its exit code, its standard output and standard error, and the picture.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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
  // Each example is drawn with no option: its coordinate option and body are
  // what the file shows.
  void writesThePictureOfEachExample() {
    struct Case {
      const char* file;
      QStringList options;
      const char* picture;
      QSize size;
    } cases[] = {
        {"fixed-star.txt", {}, "star.png", QSize(1400, 700)},
        {"sun.txt", {"--size", "800x500"}, "sun.png", QSize(800, 500)},
        {"night.txt", {"--size", "900x600"}, "night-small.png", QSize(900, 600)},
        {"moon.txt", {"--size=640x400"}, "moon.svg", QSize()},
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
    // Two lines of a Sun or a Moon with refraction: too short to tell the
    // option, or the body by its rate.
    QFile brief(dir_.filePath("brief.txt"));
    QVERIFY(brief.open(QIODevice::WriteOnly));
    brief.write(
        "#:Lati=+35deg 0.0',Long=+135deg 0.0'\r\n#\r\n"
        "Dec/31, 9h 0m:Drct +45.12deg,Elev+12.34deg,Cot 4.56,Diam32.53arm,Refr 4.07arm\r\n"
        "Dec/31,10h 0m:Drct +32.40deg,Elev+19.80deg,Cot 2.78,Diam32.53arm,Refr 2.60arm\r\n\x1a");
    brief.close();
    // Lines no body's track fits: the direction and elevation jump about.
    QFile jumble(dir_.filePath("jumble.txt"));
    QVERIFY(jumble.open(QIODevice::WriteOnly));
    jumble.write("#:Lati=+35deg 0.0',Long=+135deg 0.0'\r\n#\r\n");
    for (int h = 9; h < 15; ++h)
      jumble.write(QString("Dec/31,%1h 0m:Drct%2deg,Elev%3deg,Cot--.--\r\n")
                       .arg(h, 2)
                       .arg(h % 2 ? "+120.00" : " -40.00")
                       .arg(h % 2 ? "+50.00" : "-20.00")
                       .toLatin1());
    jumble.write("\x1a");
    jumble.close();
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
        {{"--zone=+9:-1", kExamples + "sun.txt", "a.csv"}, 2, "invalid zone '+9:-1'", ""},
        {{"--zone=--9:00", kExamples + "sun.txt", "a.csv"}, 2, "invalid zone '--9:00'", ""},
        {{"--zone=+15:00", kExamples + "sun.txt", "a.csv"}, 2, "invalid zone '+15:00'", ""},
        {{"--zone=9:00", kExamples + "sun.txt", "a.csv"}, 2, "invalid zone '9:00'", ""},
        {{"--zone=+9:0", kExamples + "sun.txt", "a.csv"}, 2, "invalid zone '+9:0'", ""},
        {{"--zone=+9", kExamples + "sun.txt", "a.csv"}, 2, "invalid zone '+9'", ""},
        {{"--zone=+9:00\x1b[2J", kExamples + "sun.txt", "a.csv"}, 2, "invalid zone '+9:00\\x1B[2J'", ""},
        {{".", "a.png"}, 1, ".: is a folder", ""},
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
        // The Sun's file is "Zenithal(Normal)", the night's has refraction
        // and is of the Moon.
        {{"--frame", "south", kExamples + "sun.txt", "wrong-frame.png"},
         3,
         "sun.txt: not a file of --frame south: read in Zenithal(South=0deg) its hour angle turns "
         "0.10 deg/h, not the about +15 deg/h of a body's daily motion; the file is of "
         "Zenithal(Normal): its hour angle turns 15.00 deg/h with a steady declination (--frame "
         "normal, or no --frame)\n",
         ""},
        {{"--events", "--body=sun", kExamples + "night.txt"},
         3,
         "night.txt: not a file of --body sun: the file shows the Moon: a diameter of 33.09' without "
         "a distance, its hour angle turns 14.36 deg/h, the Moon's rate\n",
         ""},
        {{"brief.txt", "brief.png"},
         3,
         "brief.txt: the file is too short to tell its coordinate option: 2 lines over 60 minutes "
         "(it takes three lines over an hour): give --frame south, normal or equatorial\n",
         ""},
        {{"--frame=south", "brief.txt", "brief.png"}, 3, ": give --body sun or moon\n", ""},
        {{"--frame=south", "--body=planet", "brief.txt", "brief.png"},
         3,
         "not a file of --body planet: the file shows the Sun or the Moon: ",
         ""},
        {{"--frame=south", "--body=sun", "brief.txt", "brief.svg"}, 0, "", ""},
        {{"brief.txt", "brief.csv"}, 3, "give --frame", ""},
        {{"jumble.txt", "jumble.png"},
         3,
         "jumble.txt: the file fits no coordinate option: read in Zenithal(South=0deg) its hour angle "
         "turns ",
         ""},
        {{"--frame=normal", "jumble.txt", "jumble.png"}, 0, "", ""},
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
    for (const char* name :
         {"bad.png", "a.jpg", "wrong-frame.png", "night.png", "a.csv", "brief.png", "brief.csv"})
      QVERIFY2(!QFile::exists(dir_.filePath(name)), name);
  }

  // What each kind of OUT does to an entry of its name: a regular file and a
  // link to one (in or out of the folder) are replaced whole, mode kept; a
  // FIFO, a device (made here with mknod, never the machine's own), a folder
  // or a link to one is refused with exit 1 and left alone; a full disk (a
  // small tmpfs, where mount works) leaves the old file and no temporary one.
  void existingNamesOfEveryKind() {
    QTemporaryDir outside;
    const QByteArray here = QFile::encodeName(dir_.path()) + "/names";
    QVERIFY(::mkdir(here.constData(), 0755) == 0);
    auto old_file = [](const QByteArray& path, mode_t mode) {
      QFile file(QFile::decodeName(path));
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write("old\n");
      file.close();
      ::chmod(path.constData(), mode);
    };
    const QString folder = QFile::decodeName(here);
    bool any_devices = false;
    for (const char* suffix : {"png", "svg", "pdf", "csv"}) {
      const QByteArray s(suffix);
      const QByteArray outside_file = QFile::encodeName(outside.path()) + "/theirs." + s;
      old_file(here + "/plain." + s, 0640);
      old_file(here + "/target." + s, 0604);
      old_file(outside_file, 0660);
      const bool devices =
          ::mknod((here + "/device." + s).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
      any_devices = any_devices || devices;
      QVERIFY(::mkfifo((here + "/fifo." + s).constData(), 0644) == 0);
      QVERIFY(::mkdir((here + "/folder." + s).constData(), 0755) == 0);
      for (const char* to : {"device", "fifo", "target"})
        QVERIFY(::symlink((to + ("." + s)).constData(), (here + "/link-" + to + "." + s).constData()) ==
                0);
      QVERIFY(::symlink(outside_file.constData(), (here + "/link-out." + s).constData()) == 0);
      struct Case {
        QByteArray name;  // OUT, in the folder
        int code;
        QByteArray err;      // part of standard error ("" none)
        QByteArray written;  // the file that then holds the new bytes
        mode_t mode;
      };
      const Case cases[] = {
          {"plain." + s, 0, "", here + "/plain." + s, 0640},
          {"link-target." + s, 0, "", here + "/target." + s, 0604},
          {"link-out." + s, 0, "", outside_file, 0660},
          {"fifo." + s, 1, "is a FIFO, not a regular file; it is left alone", "", 0},
          {"folder." + s, 1, "is a folder, not a regular file; it is left alone", "", 0},
          {"link-fifo." + s, 1, "is a link to a FIFO (fifo." + s + "), not to a regular file", "", 0},
          {"device." + s, 1, "is a device, not a regular file; it is left alone", "", 0},
          {"link-device." + s, 1, "is a link to a device", "", 0},
      };
      for (const Case& c : cases) {
        if (!devices && c.name.contains("device")) continue;
        const QByteArray out = c.name;
        const Run run = Plot({"--frame=normal", kExamples + "sun.txt", QString::fromUtf8(out)}, folder);
        const QString what = QString::fromUtf8(out) + " -> " + QString::number(run.code) + " " + run.err;
        QVERIFY2(run.code == c.code, qPrintable(what));
        QVERIFY2(!c.err.isEmpty() ? run.err.contains(QString::fromUtf8(c.err)) : run.err.isEmpty(),
                 qPrintable(what));
        if (!c.written.isEmpty()) {
          struct stat status {};
          QVERIFY2(::lstat(c.written.constData(), &status) == 0 && S_ISREG(status.st_mode),
                   qPrintable(what));
          QVERIFY2((status.st_mode & 07777) == c.mode, qPrintable(what));
          QFile file(QFile::decodeName(c.written));
          QVERIFY(file.open(QIODevice::ReadOnly));
          QVERIFY2(file.size() > 100, qPrintable(what));
        }
      }
      struct stat status {};
      QVERIFY(::lstat((here + "/link-out." + s).constData(), &status) == 0 && S_ISLNK(status.st_mode));
      QVERIFY(::lstat((here + "/fifo." + s).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
      QVERIFY(::lstat((here + "/folder." + s).constData(), &status) == 0 && S_ISDIR(status.st_mode));
      if (devices) {
        QVERIFY(::lstat((here + "/device." + s).constData(), &status) == 0 && S_ISCHR(status.st_mode));
        QCOMPARE(status.st_rdev, makedev(1, 3));
      }
    }
    // No temporary file is left beside the files.
    for (const QString& name :
         QDir(folder).entryList(QDir::Hidden | QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot))
      QVERIFY2(!name.startsWith('.'), qPrintable(name));
    QCOMPARE(QDir(outside.path()).entryList(QDir::Hidden | QDir::Files).size(), 4);

    // A full disk, with an old file of the name.
    const QByteArray small = here + "/small";
    QVERIFY(::mkdir(small.constData(), 0755) == 0);
    if (::mount("tmpfs", small.constData(), "tmpfs", 0, "size=64k") != 0) {
      if (!any_devices) QSKIP("neither mknod nor a small tmpfs is allowed here");
      return;  // the writer's own test injects the failed write
    }
    struct Unmount {
      QByteArray at;
      ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{small};
    // 14 of the 16 pages taken, one more by the old file: 4 kB free.
    QFile filler(QFile::decodeName(small + "/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    QCOMPARE(filler.write(QByteArray(14 * 4096, 'f')), qint64(14 * 4096));
    filler.close();
    for (const char* suffix : {"png", "svg", "pdf", "csv"}) {
      const QByteArray name = small + "/max." + suffix;
      old_file(name, 0644);
      const Run run = Plot({kExamples + "night.txt", QFile::decodeName(name)}, folder);
      const QString what = QString(suffix) + " -> " + QString::number(run.code) + " " + run.err;
      QVERIFY2(run.code == 1 && run.err.contains("cannot write: No space left on device"),
               qPrintable(what));
      QFile file(QFile::decodeName(name));
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), QByteArray("old\n"));
      QCOMPARE(QDir(QFile::decodeName(small))
                   .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot),
               (QStringList{"filler", QString("max.") + suffix}));
      QVERIFY(QFile::remove(QFile::decodeName(name)));
    }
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
  // across midnight (the set after midnight comes after the rise before it);
  // with no option, the notes say what the file showed.
  void eventsAsTextAndCsv() {
    const Run text = Plot({"--events", kExamples + "fixed-star.txt"}, dir_.path());
    QCOMPARE(text.code, 0);
    QCOMPARE(text.err, QString());
    const QStringList lines = text.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[0],
             QString("# frame: Zenithal(South=0deg) (as the file shows it: its hour angle turns "
                     "15.04 deg/h with a steady declination; --frame to set)"));
    QCOMPARE(lines[1],
             QString("# body: star (as the file shows it: no diameter and no distance, its hour "
                     "angle turns 15.04 deg/h; --body to set)"));
    QCOMPARE(lines[5], QString("Dec/31  18:49:56    rise                           110.2          "));
    QCOMPARE(lines[6], QString("Jan/1    0:03:26    transit (south)                          38.20"));
    QCOMPARE(lines[7], QString("Jan/1    5:16:42    set                            249.8          "));
    const Run csv =
        Plot({"--events", "--csv", "--year=2008", kExamples + "fixed-star.txt"}, dir_.path());
    QCOMPARE(csv.out, QString("date,time,event,azimuth_deg,elevation_deg\r\n"
                              "2008-12-31,18:49:56,rise,110.2,\r\n"
                              "2009-01-01,00:03:26,transit (south),,38.20\r\n"
                              "2009-01-01,05:16:42,set,249.8,\r\n"));
    const Run no_year = Plot({"--events", "--csv", kExamples + "fixed-star.txt"}, dir_.path());
    QVERIFY2(no_year.out.contains("\r\n--12-31,18:49:56,rise,"), qPrintable(no_year.out));
    // Every example lists its events with no option.
    const struct {
      const char* file;
      const char* frame;
      const char* body;  // empty: an Equatorial file, no body note
    } examples[] = {
        {"fixed-star.txt", "Zenithal(South=0deg)", "star"},
        {"night.txt", "Zenithal(South=0deg)", "moon"},
        {"sun.txt", "Zenithal(Normal)", "sun"},
        {"moon.txt", "Equatorial", ""},
    };
    for (const auto& e : examples) {
      const Run run = Plot({"--events", kExamples + e.file}, dir_.path());
      QVERIFY2(run.code == 0, qPrintable(run.err));
      QVERIFY2(run.out.startsWith(QString("# frame: ") + e.frame + " (as the file shows it: "),
               qPrintable(run.out));
      if (*e.body)
        QVERIFY2(run.out.contains(QString("\n# body: ") + e.body + " (as the file shows it: "),
                 qPrintable(run.out));
      else
        QVERIFY2(run.out.contains("\n# events need a zenithal file"), qPrintable(run.out));
    }
    // The Sun's file has twilights, the night's Moon its upper limb.
    QVERIFY(Plot({"--events", kExamples + "sun.txt"}, dir_.path()).out.contains("civil twilight ends"));
    QVERIFY(Plot({"--events", kExamples + "night.txt"}, dir_.path()).out.contains("rise (upper limb)"));
  }

  // OUT.csv: every line of the file, read back by Python's csv module to the
  // same numbers as the file; OUT.pdf: one vector page.
  void writesCsvAndPdf() {
    struct Case {
      const char* file;
      QStringList options;
    } cases[] = {
        {"night.txt", {"--year=2009", "--zone=+9:00"}},
        {"sun.txt", {}},
        {"moon.txt", {"--zone", "+9:00"}},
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
