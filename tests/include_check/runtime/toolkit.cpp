#include <QWidget>
#include <vector>

// A consumer that reads a control to learn what a run did.
const char* Output() { return "EDIT29"; }
