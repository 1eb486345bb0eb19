// Date entry and stepping: the event procedures of the Date row.
//
// The Date is read afresh from the form at every event: year EDIT32, month
// COMBO1 (selection index 0..11), day EDIT33, tabular interval EDIT21.  The
// four tabulated rows are EDIT1..EDIT5 (the Previous Date), EDIT6..EDIT10 (the
// Date), EDIT11..EDIT15 (the Next Date) and EDIT16..EDIT20 (the Third Date);
// stepping moves them as texts, exactly as typed.
#include <string>

#include "form/form.h"
#include "procedures/procedures.h"
#include "astro/calendar.h"
#include "runtime/convert.h"
#include "runtime/numeric.h"

namespace qv {
namespace {

constexpr int kRows = 4;
constexpr int kBoxesPerRow = 5;

struct DateInputs {
  float year = 0;
  float month = 0;
  float day = 0;
  float interval = 0;
};

DateInputs ReadDateInputs(Form& form) {
  DateInputs in;
  in.year = Store(NumberFromText(form.Text("EDIT32")));
  in.month = Store(static_cast<Wide>(form.SelectedIndex("COMBO1")));
  in.day = Store(NumberFromText(form.Text("EDIT33")));
  in.interval = Store(NumberFromText(form.Text("EDIT21")));
  return in;
}

void Relabel(Form& form) {
  DateInputs in = ReadDateInputs(form);
  SETDATE(form, in.year, in.month, in.day, in.interval);
}

// Box b (1..5) of tabulated row r (1..4).
std::string RowBox(int row, int box) { return "EDIT" + std::to_string(kBoxesPerRow * (row - 1) + box); }

// Row `to` takes the texts of row `from`, box by box.
void CopyRow(Form& form, int from, int to) {
  for (int box = 1; box <= kBoxesPerRow; ++box)
    form.SetText(RowBox(to, box), form.Text(RowBox(from, box)));
}

void EmptyRow(Form& form, int row) {
  for (int box = 1; box <= kBoxesPerRow; ++box) form.SetText(RowBox(row, box), "");
}

// A date field as written back: the number text without its sign position
// (day 1 is written as 1).  A negative year keeps its minus sign.
std::string FieldText(float value, std::source_location where = std::source_location::current()) {
  std::string text = TextFromSingle(value, where);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

// Shifts the Date by `step` (+h or -h), writes it back into the Date row and
// relabels with the shifted date and +h.  Writing EDIT32 and EDIT33 raises
// their change events, which run after this procedure and relabel again from
// the new texts; setting the month selection from here raises nothing.
void StepDate(Form& form, bool forward) {
  DateInputs in = ReadDateInputs(form);
  float step = forward ? in.interval : Store(-W(in.interval));
  DATECUL(in.year, in.month, in.day, step);
  form.SetText("EDIT32", FieldText(in.year));
  form.SetText("EDIT33", FieldText(in.day));
  form.SetSelectedIndex("COMBO1", RoundToInt(W(in.month)));
  SETDATE(form, in.year, in.month, in.day, in.interval);
}

}  // namespace

void EDIT32_CHANGE(Form& form) { Relabel(form); }
void COMBO1_CHANGE(Form& form) { Relabel(form); }
void EDIT33_CHANGE(Form& form) { Relabel(form); }
void EDIT21_CHANGE(Form& form) { Relabel(form); }

// "the Next Date": rows move up (row 1 takes row 2, then 2 takes 3, then 3
// takes 4, so each row is read before it is overwritten), row 4 is emptied for
// the new Third Date, and the Date moves forward by one interval.
void BUTTON1_ON(Form& form) {
  for (int row = 1; row < kRows; ++row) CopyRow(form, row + 1, row);
  EmptyRow(form, kRows);
  StepDate(form, true);
}

// "the Previous Date": rows move down (4 takes 3, 3 takes 2, 2 takes 1), row 1
// is emptied for the new Previous Date, and the Date moves back one interval.
void BUTTON2_ON(Form& form) {
  for (int row = kRows; row > 1; --row) CopyRow(form, row - 1, row);
  EmptyRow(form, 1);
  StepDate(form, false);
}

// SETDATE -- the four date labels of the Date and the tabular interval h:
// TEXT1 = Date - h, TEXT2 = Date, TEXT3 = Date + h, TEXT4 = Date + 2h, by
// shifts of one date one after another (so TEXT2 shows the Date as it comes
// back from -h and +h, an out-of-range day brought into range).  The caller's
// date is left on the Third Date; `interval` is not changed.
void SETDATE(Form& form, float& year, float& month, float& day, float& interval) {
  float back = Store(-W(interval));
  DATECUL(year, month, day, back);
  form.SetText("TEXT1", DateLabel(year, month, day));
  DATECUL(year, month, day, interval);
  form.SetText("TEXT2", DateLabel(year, month, day));
  DATECUL(year, month, day, interval);
  form.SetText("TEXT3", DateLabel(year, month, day));
  DATECUL(year, month, day, interval);
  form.SetText("TEXT4", DateLabel(year, month, day));
}

}  // namespace qv
