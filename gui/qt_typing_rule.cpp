#include "gui/qt_typing_rule.h"

#include <QStringView>
#include <algorithm>

#include "form/typing_rule.h"

namespace qv {
namespace {

// Characters of `text`: a surrogate pair counts once, as in UTF-8.
qsizetype Characters(QStringView text) {
  qsizetype count = 0;
  for (QChar c : text)
    if (!c.isLowSurrogate()) ++count;
  return count;
}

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

  for (char32_t c : inserted.toUcs4())
    if (!TypeableCharacter(box_, c)) return Invalid;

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
