#include "form/control_table.h"

#include <algorithm>
#include <string_view>

namespace qv {
namespace {

constexpr ControlKind kL = ControlKind::kLabel;
// Rows of this kind carry a typing limit above 0; all other kinds leave it at 0, which there means
// that nothing is typed, not that the text must be empty.
constexpr ControlKind kT = ControlKind::kTextBox;
constexpr ControlKind kR = ControlKind::kRadioButton;
constexpr ControlKind kC = ControlKind::kCheckBox;
// The height in these rows is not that of the closed box: COMBO1 starts at 9 with height 164, so
// it would reach down to 173, over the rows below it. Layout code must not treat it like a text
// box's height of 23.
constexpr ControlKind kD = ControlKind::kDropDownList;
constexpr ControlKind kB = ControlKind::kPushButton;

// The position in the list is the month less one, Jan at 0 and Dec at 11, so the order must stay
// that of the calendar.
constexpr const char* kMonthItems[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// A selected position is not the number of minutes: "10" stands at position 5 and "1" at position
// 11. The glossary's text for COMBO2 lists the same values.
constexpr const char* kStepItems[] = {"60", "30", "20", "15", "12", "10", "6", "5", "4", "3", "2", "1"};

// The pair 626 and 404 is where the outermost controls end: BUTTON1's neighbour BUTTON2 at 491 +
// 135 = 626 and BUTTON3 at 379 + 25 = 404. A control moved or widened past these edges needs
// larger numbers here.
const WindowSettings kWindow{"MAINFORM", "quorvel", 221, 305, 640, 450, 626, 404, "Arial"};

// Order, name, kind, text at start, left, top, width, height, typing limit, notes, items.
const std::array<ControlEntry, kMainFormControlCount> kControls{{
    // The Date.
    {82, "TEXT30", kL, "Date to Output", 9, 9, 111, 17, 0, kBold},
    {83, "TEXT31", kL, "AD", 129, 9, 20, 17, 0},
    {42, "EDIT32", kT, "2008", 155, 9, 52, 23, 5},
    {1, "COMBO1", kD, "", 207, 9, 60, 164, 0, 0, kMonthItems},
    {43, "EDIT33", kT, "31", 267, 9, 30, 23, 2, kDigitsOnly},
    {84, "TEXT32", kL, "-th", 301, 9, 17, 17, 0},
    {49, "BUTTON1", kB, "the Next Date", 353, 9, 135, 26, 0},
    {50, "BUTTON2", kB, "the Previous Date", 491, 9, 135, 26, 0},
    // Target kind and radius.
    {85, "TEXT33", kL, "DATA for the Star", 9, 43, 130, 17, 0, kBold},
    {2, "RADIO1", kR, "Moon", 146, 43, 60, 26, 0, kOnAtStart | kStartsGroup},
    {3, "RADIO2", kR, "Sun", 215, 43, 52, 26, 0},
    {5, "RADIO7", kR, "Planet", 276, 43, 69, 26, 0},
    {4, "RADIO3", kR, "Fixed Star", 353, 43, 95, 26, 0},
    {104, "TEXT52", kL, "Radius", 465, 43, 52, 17, 0},
    {44, "EDIT34", kT, "1737", 517, 43, 82, 23, 8},
    {105, "TEXT53", kL, "km", 603, 43, 22, 17, 0},
    // Tabular interval and column heads.
    {80, "TEXT28", kL, "at Interval of", 17, 69, 86, 17, 0},
    {32, "EDIT21", kT, "1", 103, 69, 30, 23, 2, kDigitsOnly},
    {81, "TEXT29", kL, "days", 138, 69, 32, 17, 0},
    {57, "TEXT5", kL, "Right Ascension", 189, 69, 112, 17, 0},
    {58, "TEXT6", kL, "Declination", 327, 69, 78, 17, 0},
    {59, "TEXT7", kL, "Distance", 517, 69, 60, 17, 0},
    // The Previous Date.
    {45, "TEXT1", kL, "UTC 0h, the Previous Date", 9, 95, 181, 17, 0},
    {12, "EDIT1", kT, "", 189, 95, 31, 23, 2, kDigitsOnly},
    {60, "TEXT8", kL, "h", 224, 95, 12, 17, 0},
    {13, "EDIT2", kT, "", 241, 95, 49, 23, 5},
    {61, "TEXT9", kL, "m", 293, 95, 12, 17, 0},
    {14, "EDIT3", kT, "", 319, 95, 42, 23, 3},
    {62, "TEXT10", kL, "degree", 362, 95, 47, 17, 0},
    {15, "EDIT4", kT, "", 413, 95, 49, 23, 5},
    {63, "TEXT11", kL, "arcm", 465, 95, 34, 17, 0},
    {16, "EDIT5", kT, "", 517, 95, 78, 23, 8},
    {64, "TEXT12", kL, "km", 594, 95, 20, 17, 0},
    // The Date.
    {46, "TEXT2", kL, "UTC 0h, the Date", 9, 121, 181, 17, 0},
    {17, "EDIT6", kT, "", 189, 121, 31, 23, 2, kDigitsOnly},
    {65, "TEXT13", kL, "h", 224, 121, 12, 17, 0},
    {18, "EDIT7", kT, "", 241, 121, 49, 23, 5},
    {66, "TEXT14", kL, "m", 293, 121, 12, 17, 0},
    {19, "EDIT8", kT, "", 319, 121, 42, 23, 3},
    {67, "TEXT15", kL, "degree", 362, 121, 47, 17, 0},
    {20, "EDIT9", kT, "", 413, 121, 49, 23, 5},
    {68, "TEXT16", kL, "arcm", 465, 121, 34, 17, 0},
    {21, "EDIT10", kT, "", 517, 121, 78, 23, 8},
    {69, "TEXT17", kL, "km", 594, 121, 20, 17, 0},
    // The Next Date.
    {47, "TEXT3", kL, "UTC 0h, the Next Date", 9, 146, 181, 17, 0},
    {22, "EDIT11", kT, "", 189, 146, 31, 23, 2, kDigitsOnly},
    {70, "TEXT18", kL, "h", 224, 146, 12, 17, 0},
    {23, "EDIT12", kT, "", 241, 146, 49, 23, 5},
    {71, "TEXT19", kL, "m", 293, 146, 12, 17, 0},
    {24, "EDIT13", kT, "", 319, 146, 42, 23, 3},
    {72, "TEXT20", kL, "degree", 362, 146, 47, 17, 0},
    {25, "EDIT14", kT, "", 413, 146, 49, 23, 5},
    {73, "TEXT21", kL, "arcm", 465, 146, 34, 17, 0},
    {26, "EDIT15", kT, "", 517, 146, 78, 23, 8},
    {74, "TEXT22", kL, "km", 594, 146, 20, 17, 0},
    // The Third Date.
    {48, "TEXT4", kL, "UTC 0h, the Third Date", 9, 172, 181, 17, 0},
    {27, "EDIT16", kT, "", 189, 172, 31, 23, 2, kDigitsOnly},
    {75, "TEXT23", kL, "h", 224, 172, 12, 17, 0},
    {28, "EDIT17", kT, "", 241, 172, 49, 23, 5},
    {76, "TEXT24", kL, "m", 293, 172, 12, 17, 0},
    {29, "EDIT18", kT, "", 319, 172, 42, 23, 3},
    {77, "TEXT25", kL, "degree", 362, 172, 47, 17, 0},
    {30, "EDIT19", kT, "", 413, 172, 49, 23, 5},
    {78, "TEXT26", kL, "arcm", 465, 172, 34, 17, 0},
    {31, "EDIT20", kT, "", 517, 172, 78, 23, 8},
    {79, "TEXT27", kL, "km", 594, 172, 20, 17, 0},
    // The place of view.
    {86, "TEXT34", kL, "the Place of View", 9, 207, 126, 17, 0, kBold},
    {87, "TEXT35", kL, "Time Zone", 138, 207, 78, 17, 0},
    {40, "EDIT30", kT, "+9", 215, 207, 33, 23, 3},
    {88, "TEXT36", kL, "h", 250, 207, 12, 17, 0},
    {41, "EDIT31", kT, "00", 267, 207, 30, 23, 2, kDigitsOnly},
    {89, "TEXT37", kL, "m,", 301, 207, 17, 17, 0},
    {96, "TEXT44", kL, "Altitude", 327, 207, 49, 17, 0},
    {37, "EDIT27", kT, "0", 379, 207, 66, 23, 7},
    {97, "TEXT45", kL, "meter", 448, 207, 39, 17, 0},
    {53, "BUTTON5", kB, "Load Location File", 491, 207, 135, 25, 0},
    {90, "TEXT38", kL, "Longitude(E:+)", 9, 233, 98, 17, 0},
    {33, "EDIT23", kT, "+135", 112, 233, 49, 23, 4},
    {91, "TEXT39", kL, "degree", 164, 233, 47, 17, 0},
    {34, "EDIT24", kT, "00.00", 215, 233, 49, 23, 5},
    {92, "TEXT40", kL, "arcm,", 267, 233, 39, 17, 0},
    {93, "TEXT41", kL, "Latitude(N:+)", 310, 233, 86, 17, 0},
    {35, "EDIT25", kT, "+35", 405, 233, 49, 23, 32767},
    {94, "TEXT42", kL, "degree", 457, 233, 47, 17, 0},
    {36, "EDIT26", kT, "00.00", 508, 233, 49, 23, 32767},
    {95, "TEXT43", kL, "arcm", 560, 233, 34, 17, 0},
    // Output settings.
    {98, "TEXT46", kL, "Coordinate for Output", 9, 258, 160, 16, 0, kBold},
    {6, "RADIO4", kR, "Equatorial", 181, 258, 92, 26, 0, kStartsGroup},
    {7, "RADIO5", kR, "Zenithal(Normal)", 284, 258, 138, 26, 0},
    {8, "RADIO6", kR, "Zenithal(South=0deg)", 431, 258, 172, 26, 0, kOnAtStart},
    {99, "TEXT47", kL, "Output Option", 9, 284, 106, 17, 0, kBold},
    {100, "TEXT48", kL, "Output at Interval of", 121, 284, 129, 17, 0},
    {54, "COMBO2", kD, "", 258, 284, 52, 95, 0, 0, kStepItems},
    {101, "TEXT49", kL, "minutes", 310, 284, 60, 17, 0},
    {56, "CHECK2", kC, "Parallex", 422, 284, 87, 26, 0, kOnAtStart | kBold},
    {55, "CHECK1", kC, "Refraction", 517, 284, 100, 26, 0, kOnAtStart | kBold},
    {102, "TEXT50", kL, "Units of Radius", 9, 319, 106, 17, 0},
    {9, "RADIO8", kR, "degree", 121, 319, 71, 26, 0, kOnAtStart | kStartsGroup},
    {10, "RADIO9", kR, "arcm", 198, 319, 57, 26, 0},
    {11, "RADIO10", kR, "arcs", 258, 319, 52, 26, 0},
    // File name, comment, output.
    {103, "TEXT51", kL, "Output File-Name", 9, 353, 121, 17, 0},
    {39, "EDIT29", kT, "", 129, 353, 367, 25, 128, kImeFree | kPoint12},
    {52, "BUTTON4", kB, "Refer File Name", 500, 353, 126, 25, 0},
    {106, "TEXT54", kL, "Comment", 9, 379, 78, 17, 0},
    {38, "EDIT28", kT, "", 86, 379, 410, 25, 64, kImeFree | kPoint12},
    {51, "BUTTON3", kB, "Output", 500, 379, 126, 25, 0},
}};

}  // namespace

const WindowSettings& MainFormWindow() { return kWindow; }

// The rows come in screen order, top to bottom; callers that need the sequence of the order
// numbers use MainFormControlsInOrder.
const std::array<ControlEntry, kMainFormControlCount>& MainFormControls() { return kControls; }

// Sorts pointers rather than rows, so the constant table keeps its screen order. Each call builds
// a new vector, but the rows it points to live as long as the program.
std::vector<const ControlEntry*> MainFormControlsInOrder() {
  std::vector<const ControlEntry*> ordered;
  ordered.reserve(kControls.size());
  for (const ControlEntry& control : kControls) ordered.push_back(&control);
  // The order numbers run from 1 to 106, each used once. Keep them distinct, since std::sort
  // leaves the sequence of equal ones open. The result can differ from the screen: RADIO3 (4)
  // comes before RADIO7 (5), although RADIO7 stands to its left.
  std::sort(ordered.begin(), ordered.end(),
            [](const ControlEntry* a, const ControlEntry* b) { return a->order < b->order; });
  return ordered;
}

// Compares the characters of the name, not the addresses, and needs an exact match. The numbering
// of the names has gaps: "EDIT22" has no row and gives nullptr.
const ControlEntry* FindControlEntry(std::string_view name) {
  for (const ControlEntry& control : kControls)
    if (name == control.name) return &control;
  return nullptr;
}

// Brings a form to its state before any start-up code has run. COMBO1 is added first and TEXT54
// last, by order number.
void AddMainFormControls(MemoryForm& form) {
  for (const ControlEntry* control : MainFormControlsInOrder()) {
    // Declared inside the loop, so each control begins with a fresh state and takes over nothing
    // from the one before, whose contents were moved away.
    ControlState state;
    state.kind = control->kind;
    state.text = control->text;
    // Everything can start enabled because the Moon is the target kind that is on; the fixed star
    // is the kind that disables controls.
    state.enabled = true;
    // On at the start are RADIO1, RADIO6 and RADIO8, one in each of the three radio groups, and
    // both check boxes. A change of these notes must leave one button on in each group.
    state.on = control->on_at_start();
    // The items are copied, so a change to the form's list cannot reach the table. For every kind
    // but the drop-down list the range is empty.
    state.items.assign(control->items.begin(), control->items.end());
    // No item is chosen yet; 0 would already mean "Jan" or "60". A choice has to be made before
    // code uses the position as an index.
    state.selected = -1;
    // The face comes from the window, the same for every control. Position, size, typing limit and
    // the bold and point size notes are not carried into the state; code that needs them looks up
    // the row.
    state.font_face = kWindow.font_family;
    form.Add(control->name, std::move(state));
  }
}

std::vector<const ControlEntry*> RadioGroupOf(std::string_view name) {
  const std::vector<const ControlEntry*> order = MainFormControlsInOrder();
  std::size_t at = 0;
  while (at < order.size() && name != order[at]->name) ++at;
  if (at == order.size() || order[at]->kind != ControlKind::kRadioButton) return {};
  std::size_t first = at;
  while (first > 0 && !order[first]->starts_group()) --first;
  std::vector<const ControlEntry*> group;
  for (std::size_t i = first; i < order.size(); ++i) {
    if (i > first && order[i]->starts_group()) break;
    if (order[i]->kind == ControlKind::kRadioButton) group.push_back(order[i]);
  }
  return group;
}

std::string TabulatedBox(int row, int column) {
  return "EDIT" + std::to_string(1 + kTabulatedColumns * row + column);
}

}  // namespace qv
