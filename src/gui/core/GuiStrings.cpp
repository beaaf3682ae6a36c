/*
 * Passes explicit lengths both ways, so zero bytes inside a text survive and the view needs no
 * terminator.
 */
#include "gui/core/GuiStrings.h"

#include <QByteArray>

namespace vant {

QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace vant
