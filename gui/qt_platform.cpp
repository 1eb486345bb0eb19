#include "gui/qt_platform.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>

#include "gui/qt_text.h"
#include "batch/form_file.h"
#include "runtime/numeric.h"

// Every service that enters the toolkit keeps the program's floating-point
// environment: the toolkit's own arithmetic (dialogs and message boxes run an
// event loop of their own) must leave no flag for the program's next checked
// store.
namespace qv {
namespace {

// "Location Data(*.ini)" already names its pattern; otherwise it is appended.
QString NameFilter(const FileDialogOptions& options) {
  // A label "Text" with the pattern "*.txt" gives "Text (*.txt)", and an empty label gives the
  // pattern alone. When both are empty the result is empty, and the caller then sets no filter.
  QString label = QString::fromStdString(options.filter_label);
  const QString pattern = QString::fromStdString(options.filter_pattern);
  if (pattern.isEmpty()) return label;
  if (label.contains("(" + pattern + ")")) return label;
  if (label.isEmpty()) return pattern;
  return label + " (" + pattern + ")";
}

}  // namespace

std::string QtPlatform::RunFileDialog(const FileDialogOptions& options, bool save) {
  QFileDialog dialog(window_, QString::fromStdString(options.title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(options.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Qt's option is the negative of ours, hence the inversion.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirm_overwrite);
  const QString filter = NameFilter(options);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  // An initial name with wildcards ("*.ini") only repeats the filter.
  const QString initial = QString::fromStdString(options.initial_name);
  if (!initial.isEmpty() && !initial.contains('*') && !initial.contains('?')) dialog.selectFile(initial);
  if (dialog.exec() != QDialog::Accepted) return kCancelMarker;
  const QStringList chosen = dialog.selectedFiles();
  // An accepted dialog without a file name counts as a cancel, so callers have one value to test.
  if (chosen.isEmpty() || chosen.front().isEmpty()) return kCancelMarker;
  // The path is made absolute so that it stays valid if the working directory changes later.
  return QFileInfo(chosen.front()).absoluteFilePath().toStdString();
}

std::string QtPlatform::OpenFileDialog(const FileDialogOptions& options) {
  const KeepFloatingPointEnvironment keep;
  return RunFileDialog(options, false);
}

std::string QtPlatform::SaveFileDialog(const FileDialogOptions& options) {
  const KeepFloatingPointEnvironment keep;
  return RunFileDialog(options, true);
}

void QtPlatform::ShowMessage(std::string_view caption, std::string_view text, MessageIcon,
                             bool help_button) {
  const KeepFloatingPointEnvironment keep;
  QMessageBox box(QMessageBox::Warning, FromUtf8(caption), FromUtf8(text), QMessageBox::Ok, window_);
  if (help_button) {
    QPushButton* help = box.addButton(QMessageBox::Help);
    // Every button of a message box closes it; this one only explains.
    help->disconnect();
    // This must come after disconnect(), which removes the connections of the button's signals.
    // The text is built at the click, so the paths and LastFormSaved() are asked for then and not
    // when the box opens.
    QObject::connect(help, &QPushButton::clicked, &box, [&box] {
      QMessageBox::information(
          &box, box.windowTitle(),
          QStringLiteral("quorvel met a run-time error and ends when this message is closed.\n"
                         "The record of the error is kept in ") +
              QString::fromStdString(ErrorRecordPath()) + "." +
              (LastFormSaved()
                   ? QStringLiteral("\nThe form as it stood when the failing action began is saved "
                                    "in ") +
                         QString::fromStdString(LastFormPath()) +
                         QStringLiteral("; File > Open Form... brings it back after a restart.")
                   : QString()));
    });
  }
  // Enter presses Ok even when the Help button is present.
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
}

std::vector<std::string> QtPlatform::FontFamilies() {
  const KeepFloatingPointEnvironment keep;
  std::vector<std::string> names;
  for (const QString& family : QFontDatabase::families()) names.push_back(family.toStdString());
  return names;
}

bool QtPlatform::StoreErrorRecord(const ErrorRecord& record) { return WriteErrorRecord(record); }

void QtPlatform::EndProgram() {
  const KeepFloatingPointEnvironment keep;
  // The flag is set before the window closes, so that handlers run by close() already find ended()
  // true.
  ended_ = true;
  if (window_) window_->close();
  QCoreApplication::exit(0);
}

}  // namespace qv
