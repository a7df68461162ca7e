/*
 * Reads numbers from a QVariant by its stored type, never by conversion, so a text "5" or a
 * boolean gives nullopt.
 */
#include "core/platform/native_channel_values.h"

namespace tavrune {

std::optional<qint64> nativeInt(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return value.toLongLong();
    default:
      return std::nullopt;
  }
}

std::optional<double> nativeNumber(const QVariant& value) {
  // Integers are tried first and widened: 3 becomes 3.0, while 2.5 falls through to the real types
  // below.
  if (auto i = nativeInt(value)) return static_cast<double>(*i);
  const int id = value.metaType().id();
  if (id == QMetaType::Double || id == QMetaType::Float) return value.toDouble();
  return std::nullopt;
}

}  // namespace tavrune
