#include "gui/qt_typing_rule.h"

#include <algorithm>

namespace qv {

QtTypingRule::QtTypingRule(QLineEdit* edit, int limit, bool digits_only)
    : QValidator(edit), edit_(edit), limit_(limit), digits_only_(digits_only), previous_(edit->text()) {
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
  const qsizetype inserted = input.size() - prefix - suffix;

  if (digits_only_)
    for (qsizetype i = prefix; i < prefix + inserted; ++i)
      if (input[i] < u'0' || input[i] > u'9') return Invalid;

  if (input.size() <= limit_ || input.size() <= old.size()) return Acceptable;
  qsizetype room = limit_ - (input.size() - inserted);
  if (room > 0 && input[prefix + room - 1].isHighSurrogate()) --room;  // keep pairs whole
  if (room <= 0) return Invalid;
  input = input.left(prefix + room) + input.mid(prefix + inserted);
  pos = static_cast<int>(prefix + room);
  return Acceptable;
}

void QtTypingRule::SetProgramText(const QString& text) {
  program_ = true;
  edit_->setText(text);
  program_ = false;
}

}  // namespace qv
