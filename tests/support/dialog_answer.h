// The one way the window tests answer a modal dialog or message box: as a
// user would, once the dialog is ready for it.
//
//   testing::DialogAnswer answer([&](QWidget* modal) {
//     return testing::Reply::Path(home_ini);   // or Cancel(), Key(Qt::Key_Return), Act(...)
//   });
//   QTest::mouseClick(window.Control("BUTTON5"), Qt::LeftButton);
//   QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
//
// While it lives it watches for modal widgets.  A new one is answered only
// when it is shown and is the active window, and a file dialog only once it
// has listed its folder (its file model's directoryLoaded), never after a
// guessed time.  The chooser is asked what to do with it (it may say Wait).
// A path is typed into the file dialog's name box key by key, as a user
// types it, and the dialog is accepted; while the same dialog is still up
// (its file model may take a later listing over the typed name), the answer
// is given again, a bounded number of times.  A dialog that never becomes
// ready or will not take its answer is rejected and noted in failures(), so
// the test fails instead of hanging.  Answers run queued, outside the
// watching timer, so that a box the dialog opens in reply (a "File not
// found", a question) is answered in turn.  The destructor stops the timer
// and the watching: nothing of it outlives its scope.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <utility>

namespace qv::testing {

// What the user does with one modal widget.
struct Reply {
  enum class Kind { kWait, kPath, kCancel, kKey, kAct };
  Kind kind = Kind::kWait;
  QString path;                          // kPath: the full path typed into the name box
  Qt::Key key = Qt::Key_unknown;         // kKey: pressed on the widget with the focus
  std::function<void(QWidget*)> action;  // kAct: the test's own typing and clicking

  static Reply Wait() { return {}; }
  static Reply Path(QString full_path) {
    return {Kind::kPath, std::move(full_path), Qt::Key_unknown, {}};
  }
  static Reply Cancel() { return {Kind::kCancel, {}, Qt::Key_Escape, {}}; }
  static Reply Key(Qt::Key key) { return {Kind::kKey, {}, key, {}}; }
  static Reply Act(std::function<void(QWidget*)> action) {
    return {Kind::kAct, {}, Qt::Key_unknown, std::move(action)};
  }
};

class DialogAnswer : public QObject {
 public:
  using Chooser = std::function<Reply(QWidget* modal)>;

  // What was seen of each modal widget answered, in order.
  struct Seen {
    QString title;
    QString text;  // a message box's text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
  };

  explicit DialogAnswer(Chooser chooser) : chooser_(std::move(chooser)) {
    qApp->installEventFilter(this);
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start(10);
  }
  // Every modal widget gets the same reply.
  explicit DialogAnswer(Reply reply) : DialogAnswer([reply](QWidget*) { return reply; }) {}
  ~DialogAnswer() override {
    timer_.stop();
    qApp->removeEventFilter(this);
  }
  DialogAnswer(const DialogAnswer&) = delete;
  DialogAnswer& operator=(const DialogAnswer&) = delete;

  // Done before each answer (a test that makes the dialog's own arithmetic
  // leave floating-point flags, say).
  void BeforeEachAnswer(std::function<void()> before) { before_ = std::move(before); }

  const QList<Seen>& seen() const { return seen_; }
  void ClearSeen() { seen_.clear(); }
  const QStringList& failures() const { return failures_; }
  int answered() const { return static_cast<int>(seen_.size()); }

  // A dialog is given up on when it has not become ready, or has not taken
  // its answer, this long after it was first seen (a failure limit, long
  // enough for a loaded two-processor machine, not a wait for anything).
  static constexpr int kGiveUpMs = 60000;
  static constexpr int kMostAnswers = 25;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Connected when the dialog is shown, before its event loop delivers the
    // model's queued listing signals: no listing can be missed.
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QFileDialog*>(watched)) Watch(dialog);
    return false;
  }

 private:
  // The answering of one modal widget, kept until the widget is gone: a
  // dialog that comes back to the top after a box of its own is answered
  // again within the same bounds.
  struct State {
    QElapsedTimer since;
    bool chosen = false;
    Reply reply;
    int answers = 0;
    bool pending = false;  // an answer is queued or running
    bool given_up = false;
  };

  void Watch(QFileDialog* dialog) {
    if (watched_.count(dialog)) return;
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model) return;
    watched_[dialog] = {};
    connect(model, &QFileSystemModel::directoryLoaded, this,
            [this, dialog](const QString& path) { watched_[dialog].insert(QDir::cleanPath(path)); });
    connect(dialog, &QObject::destroyed, this, [this, dialog] { watched_.erase(dialog); });
  }

  bool Listed(QFileDialog* dialog) const {
    auto it = watched_.find(dialog);
    return it != watched_.end() &&
           it->second.contains(QDir::cleanPath(dialog->directory().absolutePath()));
  }

  bool Ready(QWidget* modal) const {
    if (!modal->isVisible() || QApplication::activeWindow() != modal) return false;
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) return Listed(dialog);
    return true;
  }

  void GiveUp(QWidget* modal, State& state, const QString& why) {
    if (!state.given_up) failures_ << QString("%1 \"%2\"").arg(why, modal->windowTitle());
    state.given_up = true;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }

  State& StateOf(QWidget* modal) {
    auto [it, fresh] = states_.try_emplace(modal);
    if (fresh) {
      it->second.since.start();
      connect(modal, &QObject::destroyed, this, [this, modal] { states_.erase(modal); });
    }
    return it->second;
  }

  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    State& state = StateOf(modal);
    if (state.pending) return;
    if (state.since.elapsed() > kGiveUpMs || state.answers >= kMostAnswers) {
      GiveUp(modal, state, state.answers > 0 ? "did not take its answer:" : "never became ready:");
      return;
    }
    if (!Ready(modal)) return;
    if (!state.chosen) {
      Reply reply = chooser_(modal);
      if (reply.kind == Reply::Kind::kWait) return;
      state.reply = std::move(reply);
      state.chosen = true;
      Note(modal);
    }
    ++state.answers;
    state.pending = true;
    QPointer<QWidget> target(modal);
    QMetaObject::invokeMethod(
        this,
        [this, target] {
          if (!target) return;
          if (before_) before_();
          const Reply reply = StateOf(target).reply;
          Answer(target, reply);
          if (target) StateOf(target).pending = false;
        },
        Qt::QueuedConnection);
  }

  void Note(QWidget* modal) {
    Seen seen{modal->windowTitle(), {}, QMessageBox::NoIcon, {}};
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen.text = box->text();
      seen.icon = box->icon();
      seen.buttons = box->standardButtons();
    }
    seen_.push_back(seen);
  }

  // Runs outside the timer: a modal widget this opens runs its own event
  // loop, in which the timer goes on looking.
  static void Answer(QWidget* modal, const Reply& reply) {
    switch (reply.kind) {
      case Reply::Kind::kPath: {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!name) {  // a path for something that is not Qt's own file dialog
          if (auto* plain = qobject_cast<QDialog*>(modal)) plain->reject();
          return;
        }
        name->setFocus(Qt::OtherFocusReason);
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(name, reply.path);
        if (QCompleter* completer = name->completer())
          if (completer->popup()) completer->popup()->hide();
        QTest::keyClick(name, Qt::Key_Return);
        break;
      }
      case Reply::Kind::kCancel:
      case Reply::Kind::kKey: {
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && modal->isAncestorOf(focus) ? focus : modal;
        QTest::keyClick(target, reply.key);
        break;
      }
      case Reply::Kind::kAct: reply.action(modal); break;
      case Reply::Kind::kWait: break;
    }
  }

  Chooser chooser_;
  std::function<void()> before_;
  QTimer timer_;
  std::map<QWidget*, State> states_;
  std::map<QFileDialog*, QSet<QString>> watched_;
  QList<Seen> seen_;
  QStringList failures_;
};

// The title of the one modal widget `answer` answered, for a comparison that
// says what went wrong when it fails: its failures, or how many it answered.
inline QString AnsweredTitle(const DialogAnswer& answer) {
  if (!answer.failures().isEmpty()) return "failed: " + answer.failures().join("; ");
  return answer.seen().size() == 1 ? answer.seen()[0].title
                                   : QString("answered %1").arg(answer.answered());
}

}  // namespace qv::testing
