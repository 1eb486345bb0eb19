// "View > Sky Track..." in the real window, headless: the menu bar above the
// form (the form and every control keep their place and size), the record
// of the last output run, the track window showing it, and the real file
// dialogs answered by the test.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <QDir>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cfenv>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/control_table.h"
#include "gui/qt_main_window.h"
#include "gui/qt_menu_bar.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_sky_track_window.h"
#include "gui/qt_status_line.h"
#include "plot/qt_sky_track_chart.h"
#include "procedures/startup.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "tests/support/dialog_answer.h"
#include "tests/support/fake_platform.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/test_support.h"

using namespace qv;

namespace {

// The title of the one dialog `answer` answered, "" when it answered none
// or failed to.
bool HasColour(const QImage& image, const QColor& colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).rgb() == colour.rgb()) return true;
  return false;
}

QAction* SkyTrackAction(QMainWindow& frame) {
  for (QAction* menu : frame.menuBar()->actions())
    if (menu->text() == "&View" && menu->menu())
      for (QAction* item : menu->menu()->actions())
        if (item->text() == "Sky &Track...") return item;
  return nullptr;
}

}  // namespace

class SkyTrackWindowTest : public QObject {
  Q_OBJECT

 private:
  testing::TempDir dir_{"quorvel-ui-track"};
  testing::FakePlatform platform_;
  std::unique_ptr<QtMainWindow> unframed_;  // the form until the frame takes it
  QtMainWindow* form_ = nullptr;
  std::unique_ptr<QtFramedWindow> frame_;

  void Type(const char* box, const std::string& text) {
    qobject_cast<QLineEdit*>(form_->Control(box))->setText(QString::fromStdString(text));
  }
  void Output(const std::string& name) {
    Type("EDIT29", (dir_.path() / name).string());
    QTest::mouseClick(form_->Control("BUTTON3"), Qt::LeftButton);
  }

 private slots:
  void initTestCase() {
    ResetFpu();
    unframed_ = std::make_unique<QtMainWindow>(ProgramProcedures(), &platform_);
    form_ = unframed_.get();
    StartUp(*form_);
    form_->show();
  }
  void cleanupTestCase() {
    frame_.reset();
    unframed_.reset();
    CloseFiles({});
  }

  void menuBarGrowsTheWindowByItsHeightOnly() {
    const QSize form_size = form_->size();
    std::vector<QRect> before;
    for (const ControlEntry& control : MainFormControls())
      before.push_back(form_->Control(control.name)->geometry());
    frame_ = std::make_unique<QtFramedWindow>(unframed_.release());
    frame_->show();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));

    QVERIFY(SkyTrackAction(*frame_));
    QCOMPARE(frame_->windowTitle(), QString("quorvel"));
    const int bar = frame_->menuBar()->height();
    QVERIFY(bar > 0);
    const int status = frame_->statusBar()->height();  // the status line under the form
    QVERIFY(status > 0);
    QCOMPARE(frame_->statusBar()->geometry().top(), bar + form_size.height());
    QCOMPARE(frame_->size(), QSize(form_size.width(), form_size.height() + bar + status));
    QCOMPARE(form_->geometry(), QRect(QPoint(0, bar), form_size));
    QCOMPARE(form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 106);
    for (std::size_t i = 0; i < before.size(); ++i) {
      QWidget* control = form_->Control(MainFormControls()[i].name);
      QCOMPARE(control->geometry(), before[i]);
      QCOMPARE(control->mapTo(frame_.get(), QPoint(0, 0)), before[i].topLeft() + QPoint(0, bar));
    }
  }

  // Only a run that wrote its file is recorded, with the option the form had.
  void outputRunsAreRecorded() {
    LastOutputRun().reset();
    QTest::mouseClick(form_->Control("RADIO3"), Qt::LeftButton);  // a fixed star
    Type("EDIT6", "6");
    Type("EDIT7", "45");
    Type("EDIT8", "-16");
    Type("EDIT9", "43");
    qobject_cast<QComboBox*>(form_->Control("COMBO2"))->setCurrentIndex(0);  // "60"
    Output("star.txt");
    QVERIFY(LastOutputRun());
    QCOMPARE(LastOutputRun()->record.path, (dir_.path() / "star.txt").string());
    QVERIFY(LastOutputRun()->record.option == CoordinateOption::kZenithSouth);

    QTest::mouseClick(form_->Control("RADIO5"), Qt::LeftButton);  // "Zenithal(Normal)"
    Output("star.txt");                                           // exists: only the alert
    QCOMPARE(platform_.messages.size(), std::size_t{1});
    QVERIFY(LastOutputRun()->record.option == CoordinateOption::kZenithSouth);
    Output("star-normal.txt");
    QCOMPARE(LastOutputRun()->record.path, (dir_.path() / "star-normal.txt").string());
    QVERIFY(LastOutputRun()->record.option == CoordinateOption::kZenithNormal);
  }

  // A long path in the status line is shortened in its middle, whole in the
  // tooltip and the accessible description: the window keeps its width.
  void statusLineNeverWidensTheWindow() {
    const int width = frame_->width();
    // As long as the name box takes (128 characters).
    const std::size_t room = 128 - dir_.path().string().size() - std::string("/-/star-long.txt").size();
    const std::filesystem::path folder = dir_.path() / std::string(room, 'f');
    std::filesystem::create_directory(folder);
    Type("EDIT29", (folder / "star-long.txt").string());
    QTest::mouseClick(form_->Control("BUTTON3"), Qt::LeftButton);
    QCoreApplication::processEvents();  // the run's queued notice
    auto* line = qobject_cast<QtStatusLine*>(frame_->statusBar());
    QVERIFY(line);
    const QString whole = line->text()->full_text();
    QVERIFY(whole.contains(QString::fromStdString((folder / "star-long.txt").string())));
    QCOMPARE(line->text()->toolTip(), whole);
    QCOMPARE(line->text()->accessibleDescription(), whole);
    QVERIFY(line->text()->text().contains(QChar(0x2026)));  // "..." in the middle
    QCOMPARE(frame_->width(), width);
    QVERIFY(frame_->frameGeometry().width() <= frame_->screen()->availableGeometry().width());
    Output("star-normal-again.txt");  // the later tests show a file of the form's option
  }

  // The menu shows the last run's file in its option; the toolkit's
  // arithmetic leaves no floating-point flag behind.
  void viewMenuShowsTheLastRun() {
    QAction* action = SkyTrackAction(*frame_);
    std::feclearexcept(FE_ALL_EXCEPT);
    action->trigger();
    QCOMPARE(std::fetestexcept(FE_ALL_EXCEPT), 0);
    QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(window->has_picture());
    QVERIFY(window->frame() == CoordinateOption::kZenithNormal);
    QCOMPARE(window->frame_list()->currentText(), QString("Zenithal(Normal)"));
    // The run's record decides: no other option is offered.
    const auto* items = qobject_cast<QStandardItemModel*>(window->frame_list()->model());
    QVERIFY(items);
    for (int row = 0; row < window->frame_list()->count(); ++row)
      QCOMPARE(items->item(row)->isEnabled(), window->frame_list()->itemText(row) == "Zenithal(Normal)");
    QVERIFY(window->status()->text().contains("star-normal-again.txt: 24 lines"));
    QVERIFY(window->save_button()->isEnabled());
    QVERIFY(HasColour(window->chart()->grab().toImage(), plot::kTrackColour));
    // The same window again.
    action->trigger();
    QCOMPARE(SkyTrackWindowOf(frame_.get()), window);
  }

  void savePictureThroughTheDialog() {
    QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
    QVERIFY(window);
    const QString png = QString::fromStdString((dir_.path() / "star.png").string());
    {
      testing::DialogAnswer answer(testing::Reply::Path(png));
      std::feclearexcept(FE_ALL_EXCEPT);
      window->ChooseSaveFile();
      QCOMPARE(std::fetestexcept(FE_ALL_EXCEPT), 0);
      QCOMPARE(testing::AnsweredTitle(answer), QString("Save Picture"));
    }
    QCOMPARE(QImage(png).size(), plot::kDefaultChartSize);
    // A name without an ending takes the chosen filter's.
    const QString bare = QString::fromStdString((dir_.path() / "star-picture").string());
    {
      testing::DialogAnswer answer(testing::Reply::Path(bare));
      QTest::mouseClick(window->save_button(), Qt::LeftButton);
      QCOMPARE(testing::AnsweredTitle(answer), QString("Save Picture"));
    }
    QVERIFY(QFile::exists(bare + ".png"));
    QVERIFY(window->SavePicture(bare + ".svg"));
    QFile svg(bare + ".svg");
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("</svg>"));
    // Cancelled: nothing written.
    const int files =
        int(QDir(QString::fromStdString(dir_.path().string())).entryList(QDir::Files).size());
    {
      testing::DialogAnswer cancel(testing::Reply::Cancel());
      window->ChooseSaveFile();
      QCOMPARE(testing::AnsweredTitle(cancel), QString("Save Picture"));
    }
    QCOMPARE(int(QDir(QString::fromStdString(dir_.path().string())).entryList(QDir::Files).size()),
             files);
  }

  // Save onto a name that is no regular file: through the real dialog (its
  // "replace?" question answered Yes) onto a FIFO, which is refused in the
  // status line and left a FIFO, without a wait for a reader; and directly
  // onto a device made with mknod, a folder and a link out of the folder.
  void saveNeverWritesIntoWhatIsNoFile() {
    QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
    QVERIFY(window);
    const std::string fifo = (dir_.path() / "fifo.png").string();
    QVERIFY(::mkfifo(fifo.c_str(), 0644) == 0);
    {
      testing::DialogAnswer answer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
          return testing::Reply::Act([box](QWidget*) { box->button(QMessageBox::Yes)->click(); });
        return testing::Reply::Path(QString::fromStdString(fifo));
      });
      window->ChooseSaveFile();
      QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    }
    QVERIFY2(
        window->status()->text().endsWith("fifo.png: is a FIFO, not a regular file; it is left alone"),
        qPrintable(window->status()->text()));
    struct stat status {};
    QVERIFY(::lstat(fifo.c_str(), &status) == 0 && S_ISFIFO(status.st_mode));

    testing::TempDir outside{"quorvel-ui-outside"};
    const std::string theirs = outside.Write("theirs.csv", "old\n");
    const std::string link = (dir_.path() / "link-out.csv").string();
    std::filesystem::create_symlink(theirs, link);
    const std::string device = (dir_.path() / "device.pdf").string();
    const bool devices = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    std::filesystem::create_directory(dir_.path() / "folder.svg");
    struct Case {
      std::string name;
      bool saved;
      const char* status;  // the end of the status line
    };
    const Case cases[] = {
        {device, false, "device.pdf: is a device, not a regular file; it is left alone"},
        {(dir_.path() / "folder.svg").string(), false,
         "folder.svg: is a folder, not a regular file; it is left alone"},
        {link, true, ""},
    };
    for (const Case& c : cases) {
      if (!devices && c.name == device) continue;
      QCOMPARE(window->SavePicture(QString::fromStdString(c.name)), c.saved);
      if (!c.saved)
        QVERIFY2(window->status()->text().endsWith(c.status), qPrintable(window->status()->text()));
    }
    QVERIFY(std::filesystem::is_symlink(link));
    QVERIFY(testing::ReadFile(theirs).rfind("local,utc,", 0) == 0);  // the target replaced
    if (devices) {
      QVERIFY(::lstat(device.c_str(), &status) == 0 && S_ISCHR(status.st_mode));
      QCOMPARE(status.st_rdev, makedev(1, 3));
    }
    std::filesystem::remove(fifo);
    std::filesystem::remove(device);
    std::filesystem::remove(link);
    std::filesystem::remove(dir_.path() / "folder.svg");
  }

  // With no run yet the menu asks for a file, which says what it is: only
  // the option it can be of is offered, the others say why not.
  void withoutARunTheMenuAsksForAFile() {
    LastOutputRun().reset();
    QWidget owner;
    QMenuBar bar(&owner);
    QAction* action = AddViewMenu(&bar, &owner);
    const QString sun = QStringLiteral(QUORVEL_SOURCE_DIR "/examples/sun.txt");
    {
      testing::DialogAnswer answer(testing::Reply::Path(sun));
      action->trigger();
      QCOMPARE(testing::AnsweredTitle(answer), QString("Open Output File"));
    }
    QtSkyTrackWindow* window = SkyTrackWindowOf(&owner);
    QVERIFY(window);
    QVERIFY(window->has_picture());
    QVERIFY(window->frame() == CoordinateOption::kZenithNormal);  // examples/sun.txt's option
    QVERIFY(window->status()->text().contains("Zenithal(Normal) as the file shows it"));
    window->resize(900, 500);
    QVERIFY(HasColour(window->chart()->grab().toImage(), plot::kTrackColour));
    const auto* items = qobject_cast<QStandardItemModel*>(window->frame_list()->model());
    QVERIFY(items);
    for (const char* other : {"Zenithal(South=0deg)", "Equatorial"}) {
      const QStandardItem* item = items->item(window->frame_list()->findText(other));
      QVERIFY2(!item->isEnabled(), other);
      QVERIFY2(item->toolTip().contains("deg/h") || item->toolTip().contains("Refr"),
               qPrintable(item->toolTip()));
    }
    QVERIFY(items->item(window->frame_list()->findText("Zenithal(Normal)"))->isEnabled());
    // The events are a Sun's: its twilights are listed.
    bool twilight = false;
    for (int row = 0; row < window->events()->rowCount(); ++row)
      twilight = twilight || window->events()->item(row, 2)->text().contains("twilight");
    QVERIFY(twilight);

    // A file that cannot be read: its line and reason, no picture.
    const std::string bad = (dir_.path() / "bad.txt").string();
    std::ofstream(bad, std::ios::binary)
        << "#:Lati=+35deg 0.0',Long=+135deg 0.0'\r\n#\r\nDec/31\r\n\x1a";
    QVERIFY(!window->ShowFile(QString::fromStdString(bad)));
    QVERIFY(window->status()->text().startsWith(QString::fromStdString(bad) + ":3: "));
    QVERIFY(!window->has_picture());
    QVERIFY(!window->save_button()->isEnabled());

    // "Open File..." cancelled keeps the window as it is.
    {
      testing::DialogAnswer cancel(testing::Reply::Cancel());
      QTest::mouseClick(window->open_button(), Qt::LeftButton);
      QCOMPARE(testing::AnsweredTitle(cancel), QString("Open Output File"));
    }
    QVERIFY(!window->has_picture());
  }
};

QUORVEL_QT_TEST_MAIN(SkyTrackWindowTest)

#include "sky_track_window_test.moc"
