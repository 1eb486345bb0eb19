#include "gui/qt_main_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QIcon>
#include <QScreen>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "gui/qt_accessibility.h"
#include "gui/qt_text.h"
#include "gui/qt_typing_rule.h"
#include "gui/qt_window_look.h"
#include "gui/qt_window_placement.h"
#include "batch/form_file.h"
#include "runtime/numeric.h"

// The icon lives in a static library: its resources must be registered by hand.
static void InitResources() { Q_INIT_RESOURCE(quorvel); }

namespace qv {
namespace {

// The part of the window's outer size that a usual frame and title bar take,
// in hundredths of an inch; the client area gets the rest.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 32;

// A radio button that keeps its group's exclusivity itself.  Qt's own
// exclusivity (auto-exclusive buttons or a QButtonGroup) makes only the
// checked button of a group a Tab stop; here every button is one.  A click
// always turns the button on (also when it is on already) and its peers off.
class GroupedRadioButton : public QRadioButton {
 public:
  GroupedRadioButton(const QString& text, QWidget* parent, std::vector<QRadioButton*>& group)
      : QRadioButton(text, parent), group_(group) {
    setAutoExclusive(false);
    group_.push_back(this);
  }

 protected:
  void nextCheckState() override {
    for (QRadioButton* peer : group_)
      if (peer != this) peer->setChecked(false);
    setChecked(true);
  }

 private:
  std::vector<QRadioButton*>& group_;
};

}  // namespace

QtMainWindow::QtMainWindow(const std::vector<ProcedureEntry>& procedures, Platform* platform)
    : QWidget(nullptr),
      own_platform_(this),
      platform_(platform ? platform : &own_platform_),
      dispatcher_(queue_, procedures) {
  InitResources();
  Build();
  DescribeControls(*this);
  // A run-time error leaves the form of its procedure as last-form.actions.
  KeepLastForm(dispatcher_, kWindowLastForm);
}

QtMainWindow::~QtMainWindow() = default;

namespace {

// Pixels per table unit (a hundredth of an inch) of the display the window
// is on, across and down.
struct PixelScale {
  double x, y;
  QRect Rect(int left, int top, int width, int height) const {
    return QRect(qRound(left * x), qRound(top * y), qRound(width * x), qRound(height * y));
  }
};

PixelScale ScaleOf(const QWidget& widget) {
  return PixelScale{widget.logicalDpiX() / 100.0, widget.logicalDpiY() / 100.0};
}

}  // namespace

QRect QtMainWindow::PixelRect(const ControlEntry& control) const {
  return ScaleOf(*this).Rect(control.left, control.top, control.width, control.height);
}

void QtMainWindow::Build() {
  const WindowSettings& window = MainFormWindow();
  setObjectName(window.name);
  setWindowTitle(window.caption);
  setWindowIcon(QuorvelWindowIcon());

  // Black text on white for the window and every control, whatever the desktop's palette.
  setPalette(FormPalette(palette()));
  setAutoFillBackground(true);

  const PixelScale scale = ScaleOf(*this);
  std::vector<std::pair<QLabel*, QRect>> labels;
  std::vector<QRect> others;
  // Created in Order: Qt's focus chain follows creation, so Tab runs in Order.
  for (const ControlEntry* control : MainFormControlsInOrder()) {
    QWidget* widget = CreateControl(*control, window.font_family);
    const QRect rect =
        PlaceControl(widget, scale.Rect(control->left, control->top, control->width, control->height));
    controls_[control->name] = widget;
    if (auto* label = qobject_cast<QLabel*>(widget))
      labels.emplace_back(label, rect);
    else
      others.push_back(rect);
  }
  FitLabels(labels, others, qRound(window.controls_right * scale.x));
  PlaceWindow(scale.Rect(window.left, window.top, window.width, window.height),
              scale.Rect(0, 0, window.width - kFrameWidth, window.height - kFrameHeight).size());
}

QWidget* QtMainWindow::CreateControl(const ControlEntry& control, const char* font_family) {
  const QString text = QString::fromUtf8(control.text);
  QWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::kLabel: {
      auto* label = new QLabel(this);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setMargin(0);
      label->setIndent(0);
      label->setText(text);
      widget = label;
      break;
    }
    case ControlKind::kTextBox: {
      auto* edit = new QLineEdit(this);
      // The typing limit is the rule's; the widget itself must not cut a text.
      edit->setMaxLength(std::numeric_limits<int>::max());
      edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      edit->setText(text);
      auto* rule = new QtTypingRule(edit, control);
      edit->setValidator(rule);
      rules_[edit] = rule;
      // No way to "close" an input method in Qt: the hints ask for Latin text
      // (or digits) where the input method starts closed.
      if (!control.ime_free())
        edit->setInputMethodHints(control.digits_only() ? Qt::ImhDigitsOnly : Qt::ImhPreferLatin);
      const char* name = control.name;
      connect(edit, &QLineEdit::textChanged, this, [this, name] { Raise(name, EventKind::kChange); });
      widget = edit;
      break;
    }
    case ControlKind::kRadioButton: {
      if (control.starts_group() || radio_groups_.empty()) radio_groups_.emplace_back();
      auto* radio = new GroupedRadioButton(text, this, radio_groups_.back());
      radio->setChecked(control.on_at_start());
      widget = radio;
      break;
    }
    case ControlKind::kCheckBox: {
      auto* check = new QCheckBox(text, this);
      check->setChecked(control.on_at_start());
      widget = check;
      break;
    }
    case ControlKind::kDropDownList: {
      auto* list = new QComboBox(this);
      list->setEditable(false);
      for (const char* item : control.items) list->addItem(QString::fromUtf8(item));
      list->setCurrentIndex(-1);
      // activated: the user's choice only; a selection set by the program raises nothing.
      const char* name = control.name;
      connect(list, &QComboBox::activated, this, [this, name] { Raise(name, EventKind::kChange); });
      widget = list;
      break;
    }
    case ControlKind::kPushButton: {
      auto* button = new QPushButton(text, this);
      button->setAutoDefault(false);
      widget = button;
      break;
    }
  }
  if (control.kind == ControlKind::kRadioButton || control.kind == ControlKind::kCheckBox ||
      control.kind == ControlKind::kPushButton) {
    const char* name = control.name;
    connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this,
            [this, name] { Raise(name, EventKind::kOn); });
  }

  QFont font(font_family);
  font.setPointSize(control.point_size());
  font.setBold(control.bold());
  widget->setFont(font);
  widget->setObjectName(control.name);
  return widget;
}

QRect QtMainWindow::PlaceControl(QWidget* widget, QRect rect) {
  if (auto* list = qobject_cast<QComboBox*>(widget)) {
    // The table's height includes the opened list; the closed list takes
    // its natural height and the rest goes to the items shown when open.
    const int closed = list->sizeHint().height();
    const int item = QFontMetrics(list->font()).height() + 2;
    list->setMaxVisibleItems(std::max(1, (rect.height() - closed) / item));
    rect.setHeight(closed);
  }
  widget->setGeometry(rect);
  return rect;
}

void QtMainWindow::FitLabels(const std::vector<std::pair<QLabel*, QRect>>& labels,
                             const std::vector<QRect>& others, int reach) {
  // Labels stay below the other controls where their boxes overlap.  A label
  // whose text is wider than its box may draw into the free space to its
  // right, up to the next control of its rows or the controls' right reach.
  for (const auto& [label, rect] : labels) {
    label->lower();
    // A text that leaves its box keeps clear of the next control: a little
    // from a frame, more from another label's text so the two do not run
    // together.
    constexpr int kClearOfFrame = 1, kClearOfText = 4;  // pixels
    int room = reach - rect.left();
    int clearance = kClearOfFrame;
    auto limit_by = [&](const QRect& other, int clear) {
      if (other == rect) return;
      const bool beside = other.top() <= rect.bottom() && other.bottom() >= rect.top();
      if (beside && other.left() > rect.left() && other.left() < rect.left() + room) {
        room = other.left() - rect.left();
        clearance = clear;
      }
    };
    for (const QRect& other : others) limit_by(other, kClearOfFrame);
    for (const auto& [other_label, other_rect] : labels) limit_by(other_rect, kClearOfText);
    label_space_[label] = LabelSpace{rect.width(), room, clearance};
    FitLabel(label);
  }
}

void QtMainWindow::PlaceWindow(const QRect& frame, const QSize& client) {
  resize(client);
  table_frame_ = frame;
  move(PlacedInside(table_frame_, screen()->availableGeometry()));
}

void QtMainWindow::FitLabel(QLabel* label) {
  const LabelSpace space = label_space_.at(label);
  QFont font = label->font();
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  const QString text = label->text();
  qreal width = QFontMetricsF(font).horizontalAdvance(text);
  int drawn = space.box_width;
  if (width > std::min(space.box_width, space.room)) {
    const int target = space.room - space.clearance;
    drawn = std::max(space.box_width, std::min(static_cast<int>(std::ceil(width)), target));
    // Not even that much room: narrow the letter spacing just enough (a
    // fraction of a pixel per letter for the texts of this window).
    if (width > target && text.size() > 1) {
      qreal spacing = -(width - target) / text.size();
      for (int tries = 0; tries < 40; ++tries, spacing -= 0.05) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        width = QFontMetricsF(font).horizontalAdvance(text);
        if (width <= target) break;
      }
    }
  }
  label->resize(drawn, label->height());
  label->setFont(font);
}

QWidget* QtMainWindow::Control(std::string_view control) const {
  auto it = controls_.find(control);
  if (it == controls_.end()) throw std::invalid_argument("no control " + std::string(control));
  return it->second;
}

std::string QtMainWindow::Text(std::string_view control) const {
  QWidget* widget = Control(control);
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  if (auto* list = qobject_cast<QComboBox*>(widget)) return list->currentText().toStdString();
  return std::string();
}

void QtMainWindow::SetText(std::string_view control, std::string_view text) {
  const KeepFloatingPointEnvironment keep;  // the toolkit lays out and repaints
  QWidget* widget = Control(control);
  const QString value = FromUtf8(text);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(value);
    FitLabel(label);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    rules_.at(edit)->SetProgramText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(value);
  } else {
    throw std::invalid_argument("SetText on the list " + std::string(control));
  }
}

void QtMainWindow::SetEnabled(std::string_view control, bool enabled) {
  const KeepFloatingPointEnvironment keep;  // the toolkit lays out and repaints
  Control(control)->setEnabled(enabled);
}

bool QtMainWindow::IsEnabled(std::string_view control) const { return Control(control)->isEnabled(); }

float QtMainWindow::State(std::string_view control) const {
  auto* button = qobject_cast<QAbstractButton*>(Control(control));
  return button && button->isCheckable() && button->isChecked() ? 1.0f : 0.0f;
}

int QtMainWindow::SelectedIndex(std::string_view control) const {
  auto* list = qobject_cast<QComboBox*>(Control(control));
  if (!list) throw std::invalid_argument(std::string(control) + " is no list");
  return list->currentIndex();
}

void QtMainWindow::SetSelectedIndex(std::string_view control, int index) {
  const KeepFloatingPointEnvironment keep;  // the toolkit lays out and repaints
  auto* list = qobject_cast<QComboBox*>(Control(control));
  if (!list) throw std::invalid_argument(std::string(control) + " is no list");
  if (index < -1 || index >= list->count())
    throw std::invalid_argument("no item " + std::to_string(index) + " in " + std::string(control));
  list->setCurrentIndex(index);
}

std::string QtMainWindow::ItemText(std::string_view control, int index) const {
  auto* list = qobject_cast<QComboBox*>(Control(control));
  if (!list) throw std::invalid_argument(std::string(control) + " is no list");
  if (index < 0 || index >= list->count())
    throw std::invalid_argument("no item " + std::to_string(index) + " in " + std::string(control));
  return list->itemText(index).toStdString();
}

void QtMainWindow::SetFontFace(std::string_view control, std::string_view face) {
  const KeepFloatingPointEnvironment keep;  // the toolkit lays out and repaints
  QWidget* widget = Control(control);
  QFont font = widget->font();
  font.setFamily(FromUtf8(face));
  widget->setFont(font);
}

void QtMainWindow::Raise(const char* control, EventKind kind) {
  queue_.Post(control, kind);
  dispatcher_.RunPending(*this);
  emit dispatched();
}

void QtMainWindow::keyPressEvent(QKeyEvent* event) {
  // Enter on a focused push button, radio button or check box clicks it
  // (Space already does).
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    if (button && button->parentWidget() == this && button->isEnabled()) {
      button->click();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

}  // namespace qv
