#include "gui/qt_typing_rule.h"

#include <QStringView>
#include <algorithm>
#include <string>

#include "form/typing_rule.h"

namespace qv {
namespace {

// The typing rule reads UTF-8.
std::string Utf8(QStringView text) { return text.toUtf8().toStdString(); }

// Characters of `text` as the typing rule counts them (a surrogate pair once).
qsizetype Characters(QStringView text) { return static_cast<qsizetype>(CharacterCount(Utf8(text))); }

}  // namespace

QtTypingRule::QtTypingRule(QLineEdit* edit, const ControlEntry& box)
    : QValidator(edit), edit_(edit), box_(box), previous_(edit->text()) {
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { previous_ = text; });
}

QValidator::State QtTypingRule::validate(QString& input, int& pos) const {
  if (program_ || input == previous_) return Acceptable;
  const QString& old = previous_;
  const qsizetype shorter = std::min(old.size(), input.size());
  qsizetype prefix = 0;
  while (prefix < shorter && old[prefix] == input[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < shorter - prefix && old[old.size() - 1 - suffix] == input[input.size() - 1 - suffix])
    ++suffix;
  if (prefix > 0 && input[prefix - 1].isHighSurrogate())
    --prefix;  // an edit starts at a whole character
  const QStringView inserted = QStringView(input).mid(prefix, input.size() - prefix - suffix);

  // The inserted characters by the one typing rule; the length is judged
  // below, on the whole text, so that a too long insertion can be cut.
  const TypingProblem problem = TypingRefusal(box_, Utf8(inserted));
  if (problem == TypingProblem::kControlCharacter || problem == TypingProblem::kNotADigit)
    return Invalid;

  const qsizetype length = Characters(input);
  if (length <= box_.typing_limit || length <= Characters(old)) return Acceptable;
  // Keep as many of the inserted characters as fit, surrogate pairs whole.
  qsizetype room = box_.typing_limit - (length - Characters(inserted));
  if (room <= 0) return Invalid;
  qsizetype kept = 0;
  while (room > 0 && kept < inserted.size()) {
    kept += inserted[kept].isHighSurrogate() && kept + 1 < inserted.size() ? 2 : 1;
    --room;
  }
  input = input.left(prefix + kept) + input.mid(prefix + inserted.size());
  pos = static_cast<int>(prefix + kept);
  return Acceptable;
}

void QtTypingRule::SetProgramText(const QString& text) {
  program_ = true;
  edit_->setText(text);
  program_ = false;
}

}  // namespace qv
