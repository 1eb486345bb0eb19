// A drawing written as a file the user named: drawn into memory first, then
// written through the one writer of the user's files (runtime/user_file_write.h),
// so that the file replaces an older one only once all of it is written and a
// name that is no regular file is left alone.
#pragma once

#include <QBuffer>
#include <QString>

#include <functional>
#include <string>

namespace qv::plot {

// `draw` writes the file's bytes into the buffer (false, with `reason` set,
// when it cannot); then the bytes go to `path`.  False with `reason` set
// when either fails.
bool SaveDrawing(const QString& path, std::string& reason,
                 const std::function<bool(QBuffer&, std::string&)>& draw);

}  // namespace qv::plot
