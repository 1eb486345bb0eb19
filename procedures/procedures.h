// The event procedures of MAINFORM, named after the control and the event.
// Each receives the form, reads what it needs from it and returns nothing.
#pragma once

namespace qv {

class Form;

// Target kind (procedures/target_kind.cpp)
void RADIO1_ON(Form& form);  // "Moon"
void RADIO2_ON(Form& form);  // "Sun"
void RADIO7_ON(Form& form);  // "Planet"
void RADIO3_ON(Form& form);  // "Fixed Star"

// Date entry and stepping (procedures/date_entry.cpp)
void EDIT32_CHANGE(Form& form);
void COMBO1_CHANGE(Form& form);
void EDIT33_CHANGE(Form& form);
void EDIT21_CHANGE(Form& form);
void BUTTON1_ON(Form& form);  // "the Next Date"
void BUTTON2_ON(Form& form);  // "the Previous Date"

// Writes the labels of the Previous Date, the Date, the Next Date and the
// Third Date (Date - h, Date, Date + h, Date + 2h) into TEXT1 .. TEXT4 by
// three chained shifts of the one date it is given, which it leaves on the
// Third Date.  `interval` is not changed.
void SETDATE(Form& form, float& year, float& month, float& day, float& interval);

// Location file (procedures/location_loader.cpp)
void BUTTON5_ON(Form& form);  // "Load Location File"

// Output (procedures/output_run.cpp, procedures/output_file_choice.cpp)
void BUTTON4_ON(Form& form);  // "Refer File Name"
void BUTTON3_ON(Form& form);  // "Output"

}  // namespace qv
