// BUTTON4_ON: choosing the output file name with a save-file dialog.
#include "form/form.h"
#include "form/platform.h"
#include "procedures/procedures.h"

namespace qv {

// The path goes into EDIT29 whole (the box's typing limit concerns typing
// only); a cancelled or failed dialog leaves the box as it was.  Whether the
// chosen file exists is the output run's concern: it never overwrites.
void BUTTON4_ON(Form& form) {
  FileDialogOptions options;
  options.title = "Output-File name";
  options.initial_name = "star1231.txt";
  options.filter_label = "Output file(*.*)";
  options.filter_pattern = "*.*";
  options.confirm_overwrite = true;
  const std::string path = form.platform().SaveFileDialog(options);
  if (path == kCancelMarker) return;
  form.SetText("EDIT29", path);
}

}  // namespace qv
