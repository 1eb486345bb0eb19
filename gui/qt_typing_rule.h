// Where typing happens: the typing limit and the digits-only mode of a text
// box.  A text the program sets is taken as it is, neither cut nor filtered
// (QLineEdit::maxLength would cut it, so the limit lives here instead).
#pragma once

#include <QLineEdit>
#include <QValidator>

namespace qv {

class QtTypingRule : public QValidator {
 public:
  // `limit`: the longest text a user can type; `digits_only`: typing accepts
  // only the characters 0 to 9.
  QtTypingRule(QLineEdit* edit, int limit, bool digits_only);

  // Judges an edit by what it inserts into the previous text: inserted
  // non-digits are refused in a digits-only box; an edit that would make the
  // text longer than the limit keeps only as much of the inserted text as
  // fits (none fits: refused).  An edit that does not lengthen the text is
  // always accepted, so a longer text set by the program can still be cut
  // down by the user.
  State validate(QString& input, int& pos) const override;

  // Sets the text as the program's own.
  void SetProgramText(const QString& text);

  int limit() const { return limit_; }
  bool digits_only() const { return digits_only_; }

 private:
  QLineEdit* edit_;
  int limit_;
  bool digits_only_;
  QString previous_;  // the text before the edit being judged
  bool program_ = false;
};

}  // namespace qv
