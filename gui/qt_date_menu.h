// The Date menu: "Today" types today's local date into the Date row (year,
// month, day), each box as a user types it, so that the date labels follow.
#pragma once

#include <QMenuBar>

namespace qv {

class QtMainWindow;

// Adds the Date menu to `bar`.
void AddDateMenu(QMenuBar* bar, QtMainWindow& form);

// Types the date (month 1..12) into EDIT32, COMBO1 and EDIT33 as a user
// would: each text typed and the month chosen, each raising its change event.
void TypeDate(QtMainWindow& form, int year, int month, int day);
// TypeDate with today's date on the user's clock and calendar.
void TypeToday(QtMainWindow& form);

}  // namespace qv
