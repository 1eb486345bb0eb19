// Where typing happens: the typing rule of form/typing_rule.h (no control
// characters, digits only where the box says so, the typing limit in
// characters) applied to each edit of a Qt line edit.  A text the program sets
// is taken as it is, neither cut nor filtered (QLineEdit::maxLength would cut
// it, so the limit lives here instead).
#pragma once

#include <QLineEdit>
#include <QValidator>

#include "form/control_table.h"

namespace qv {

class QtTypingRule : public QValidator {
 public:
  // `box`: the control table's entry of the text box.
  QtTypingRule(QLineEdit* edit, const ControlEntry& box);

  // Judges an edit by what it inserts into the previous text: inserted text
  // that TypingRefusal refuses for its characters refuses the edit; an edit
  // that would make the text longer than the limit keeps only as many of the
  // inserted characters as fit (none fits: refused).  An edit that does not
  // lengthen the text is always accepted, so a longer text set by the program
  // can still be cut down by the user.  Lengths are counted in characters, a
  // surrogate pair as one.
  State validate(QString& input, int& pos) const override;

  // Sets the text as the program's own.
  void SetProgramText(const QString& text);

  int limit() const { return box_.typing_limit; }
  bool digits_only() const { return box_.digits_only(); }

 private:
  QLineEdit* edit_;
  const ControlEntry& box_;
  QString previous_;  // the text before the edit being judged
  bool program_ = false;
};

}  // namespace qv
