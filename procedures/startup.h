// Start-up: everything between the opening of the window and the first event.
#pragma once

#include <array>

namespace qv {

class Form;

// The controls that the event procedures address directly, in the order in
// which start-up looks them up.
inline constexpr std::size_t kReferencedControlCount = 74;
const std::array<const char*, kReferencedControlCount>& ReferencedControls();

// The face start-up gives the comment and file-name fields when it is installed.
inline constexpr const char* kCommentFontFace = "MS UI Gothic";

// 0.   clears the floating-point flags that the toolkit's own arithmetic left;
// 1-3. the shared constants and tables (SetSharedConstants);
// 4.   looks up the 74 referenced controls (a missing one is a programming
//      error: std::invalid_argument);
// 5.   walks the next-font-family service from the empty name; at the first
//      family that is exactly "MS UI Gothic" (case matters) sets it as the face
//      of EDIT28 and then EDIT29 and stops; without it both keep their font;
// 6.   COMBO1 selects index 11 ("Dec") and COMBO2 index 5 ("10"), raising no
//      event.
// A family list that cannot be built (no memory) is run-time error 7.
void StartUp(Form& form);

}  // namespace qv
