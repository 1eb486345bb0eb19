// The one reader of the target-kind radio buttons, for the output run and the
// fill of the rows.
#pragma once

#include "astro/target_kind.h"

namespace qv {

class Form;

// The kind whose radio button is on, tested as the output run tests them:
// "Fixed Star" (RADIO3) first, then "Sun" (RADIO2), then "Planet" (RADIO7);
// otherwise the Moon (RADIO1).
TargetKind TargetKindOf(const Form& form);

}  // namespace qv
