#include "procedures/date_typing.h"

#include <string>

#include "form/form.h"

namespace qv {

void TypeDate(Form& form, int year, int month, int day,
              const std::function<void(std::string_view list, int index)>& choose) {
  // Each change event relabels the dates from what the row holds then; the
  // last one, from the whole new date.
  form.SetText("EDIT32", std::to_string(year));
  choose("COMBO1", month - 1);
  form.SetText("EDIT33", std::to_string(day));
}

}  // namespace qv
