// The Date typed by a command rather than by the user's keys (Date > Today,
// the opening with today's date): the year (EDIT32), the month chosen in its
// list (COMBO1) and the day (EDIT33), in that order, each raising its change
// event as typing and choosing do, so that the four date labels follow.
#pragma once

#include <functional>
#include <string_view>

namespace qv {

class Form;

// `choose` chooses item `index` of the list `list` as the user does (its
// change event raised); the texts are set with Form::SetText, whose change
// events the form raises.  `month` is 1..12.
void TypeDate(Form& form, int year, int month, int day,
              const std::function<void(std::string_view list, int index)>& choose);

}  // namespace qv
