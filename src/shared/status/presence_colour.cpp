/*
 * Compares the status exactly, case included, so "Online" gets the last colour like an unknown
 * value.
 */
#include "shared/status/presence_colour.h"

namespace tavrune {

QColor presenceColour(const QString& status) {
  if (status == QLatin1String("online")) return QColor(0xFF3BA55D);
  if (status == QLatin1String("idle")) return QColor(0xFFF0B232);
  if (status == QLatin1String("dnd")) return QColor(0xFFED4245);
  return QColor(0xFF80848E);
}

}  // namespace tavrune
