#include "features/games/caravan/domain/caravan_json.h"

#include <QLocale>

#include <algorithm>

#include <cmath>
#include <limits>

namespace tavrune::cvjson {

namespace {

qint64 cvCutTowardZero(double d) {
  if (std::isnan(d)) return 0;
  constexpr double kMost = 9.0e18;
  return static_cast<qint64>(std::clamp(std::trunc(d), -kMost, kMost));
}

const Json& cvEmptyArray() {
  static const Json empty = Json::array();
  return empty;
}

}  // namespace

const Json& member(const Json& object, const char* key) {
  static const Json none;
  if (!object.is_object()) return none;
  const auto it = object.find(key);
  return it == object.end() ? none : *it;
}

QString text(const Json& v, const QString& missing) {
  if (v.is_null()) return missing;
  if (v.is_string()) return QString::fromStdString(v.get_ref<const std::string&>());
  if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  if (v.is_number_unsigned()) return QString::number(v.get<quint64>());
  if (v.is_number_integer()) return QString::number(v.get<qint64>());
  if (v.is_number_float()) return QString::number(v.get<double>(), 'g', QLocale::FloatingPointShortest);
  return QString::fromStdString(v.dump());
}

qint64 integer(const Json& v, qint64 missing) {
  if (v.is_null()) return missing;
  if (!v.is_number()) throw WrongKind("not a number");
  return numberOrZero(v);
}

qint64 numberOrZero(const Json& v) {
  if (v.is_number_unsigned()) return static_cast<qint64>(std::min<quint64>(v.get<quint64>(), 9'000'000'000'000'000'000ULL));
  if (v.is_number_integer()) return v.get<qint64>();
  if (v.is_number_float()) return cvCutTowardZero(v.get<double>());
  return 0;
}

double real(const Json& v, double missing) {
  if (v.is_null()) return missing;
  if (!v.is_number()) throw WrongKind("not a number");
  return v.get<double>();
}

QStringList textList(const Json& v) {
  QStringList out;
  if (!v.is_array()) return out;
  out.reserve(static_cast<qsizetype>(v.size()));
  for (const Json& item : v) out.append(item.is_null() ? QStringLiteral("null") : text(item));
  return out;
}

const Json& arrayOrEmpty(const Json& v) {
  if (v.is_null()) return cvEmptyArray();
  if (!v.is_array()) throw WrongKind("not an array");
  return v;
}

}  // namespace tavrune::cvjson
