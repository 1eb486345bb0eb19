#include "plot/qt_drawing_file.h"

#include <QByteArray>
#include <QFile>

#include <string_view>

#include "runtime/user_file_write.h"

namespace qv::plot {

bool SaveDrawing(const QString& path, std::string& reason,
                 const std::function<bool(QBuffer&, std::string&)>& draw) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!draw(buffer, reason)) return false;
  buffer.close();
  const UserFileWritten written =
      WriteUserFile(QFile::encodeName(path).toStdString(),
                    std::string_view(bytes.constData(), std::size_t(bytes.size())));
  if (!written) reason = written.reason;
  return written.ok;
}

}  // namespace qv::plot
