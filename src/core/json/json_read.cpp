/*
 * Reads QJsonValue fields as text, integers, booleans and lists, leniently or strictly depending
 * on the reader. The number readers first try exactInteger, which keeps all 64 bits, and go
 * through the double when a number has a fraction or lies beyond that range; there truncToInt
 * saturates, while boundedInt gives none. Lenient reading of other types goes through text(),
 * which toInt then parses. No state is kept between calls.
 */
#include "core/json/json_read.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrune::json {

namespace {

QString numberText(double d) {
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.007199254740992e15) {
    return QString::number(static_cast<qint64>(d));
  }
  // Seventeen digits would show 0.1 as 0.10000000000000001, so a number written without an
  // exponent gets 15 digits and reads 0.1. One that needs an exponent keeps all 17.
  return QString::number(d, 'g', 17).contains(QLatin1Char('e')) ? QString::number(d, 'g', 17)
                                                                 : QString::number(d, 'g', 15);
}

// Qt keeps an integer that fits 64 bits exactly, while toDouble() rounds it to
// 53 bits (1234567890123456789 would read as ...768). Only a value with a
// fraction, or beyond 64 bits, goes through the double.
std::optional<qint64> exactInteger(const QJsonValue& v) {
  constexpr qint64 kLow = std::numeric_limits<qint64>::min();
  // toInteger returns its default for a number that is not an exact integer, so kLow alone is
  // ambiguous. Asking again with default 0 settles it: 7.5 gives kLow, then 0, hence none; a real
  // kLow gives kLow both times and is returned.
  const qint64 n = v.toInteger(kLow);
  if (n != kLow || v.toInteger(0) == kLow) return n;
  return std::nullopt;
}

qint64 truncToInt(double d) {
  if (!std::isfinite(d)) return 0;
  const double t = std::trunc(d);
  // As a double the largest qint64 rounds up to 2^63, which no longer fits, so equality must
  // saturate too instead of reaching the cast.
  if (t >= static_cast<double>(std::numeric_limits<qint64>::max())) return std::numeric_limits<qint64>::max();
  if (t <= static_cast<double>(std::numeric_limits<qint64>::min())) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(t);
}

}  // namespace

QString text(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: {
      if (const auto n = exactInteger(v)) return QString::number(*n);
      return numberText(v.toDouble());
    }
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined: return {};
  }
  return {};
}

QString textOr(const QJsonValue& v, const QString& missing) {
  return v.isNull() || v.isUndefined() ? missing : text(v);
}

// A number and a text with the same digits can differ: the number 7.5 gives 7, but the text "7.5"
// does not parse and gives `fallback`, as does true. Spaces around a text are ignored, so " 42 "
// gives 42.
qint64 toInt(const QJsonValue& v, qint64 fallback) {
  if (v.isDouble()) return numberInt(v);
  if (v.isNull() || v.isUndefined()) return fallback;
  bool ok = false;
  const qint64 n = text(v).trimmed().toLongLong(&ok);
  return ok ? n : fallback;
}

qint64 intOr(const QJsonValue& v, qint64 missingDefault) {
  if (v.isNull() || v.isUndefined()) return missingDefault;
  return toInt(v, 0);
}

std::optional<qint64> strictInt(const QJsonValue& v) {
  if (!v.isDouble()) return std::nullopt;
  if (const auto n = exactInteger(v)) return n;
  const double d = v.toDouble();
  // 7.5 differs from its truncation and gives none. 1e20 is whole but beyond 64 bits, so
  // truncToInt returns the largest qint64.
  if (!std::isfinite(d) || d != std::trunc(d)) return std::nullopt;
  return truncToInt(d);
}

std::optional<qint64> numberWithin(const QJsonValue& v, qint64 low, qint64 high, qint64 fallback) {
  // The fallback is returned as it is, even when it lies outside [low, high].
  if (!v.isDouble()) return fallback;
  return boundedInt(v, low, high);
}

std::optional<qint64> boundedInt(const QJsonValue& v, qint64 low, qint64 high) {
  if (!v.isDouble()) return std::nullopt;
  if (const auto n = exactInteger(v)) {
    if (*n < low || *n > high) return std::nullopt;
    return n;
  }
  // Truncation comes before the range check, so 10.9 against [0, 10] gives 10, and -0.5 gives 0.
  const double d = std::trunc(v.toDouble());
  // Compared as doubles first: only a value already known to fit is cast.
  if (!std::isfinite(d) || d < static_cast<double>(low) || d > static_cast<double>(high)) return std::nullopt;
  // The check above lets 2^63 through when `high` is the largest qint64, because that bound rounds
  // up to 2^63 as a double.
  if (d >= 9223372036854775808.0 || d < -9223372036854775808.0) return std::nullopt;
  const qint64 n = static_cast<qint64>(d);
  if (n < low || n > high) return std::nullopt;
  return n;
}

std::optional<qint64> scaledInt(const QJsonValue& v, qint64 factor, qint64 low, qint64 high) {
  // The fraction is dropped before the multiplication: 1.5 with factor 1000 gives 1000, not 1500.
  const std::optional<qint64> n = wholeNumber(v);
  if (!n) return std::nullopt;
  qint64 product = 0;
  if (__builtin_mul_overflow(*n, factor, &product)) return std::nullopt;
  if (product < low || product > high) return std::nullopt;
  return product;
}

qint64 numberInt(const QJsonValue& v, qint64 fallback) {
  if (!v.isDouble()) return fallback;
  if (const auto n = exactInteger(v)) return *n;
  return truncToInt(v.toDouble());
}

int clampedInt(const QJsonValue& v, int low, int high, int fallback) {
  if (!v.isDouble()) return fallback;
  // Clamped in 64 bits, then narrowed, so 1e20 first saturates and then becomes `high`. std::clamp
  // requires low <= high.
  return static_cast<int>(std::clamp<qint64>(numberInt(v), low, high));
}

int wholeInt(const QJsonValue& v, int fallback) {
  return clampedInt(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), fallback);
}

bool looseTrue(const QJsonValue& v) {
  return (v.isBool() && v.toBool()) || (v.isString() && v.toString() == QLatin1String("true"));
}

QStringList texts(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& item : array(v)) out.append(text(item));
  return out;
}

QString itemText(const QJsonValue& v) { return v.isNull() ? QStringLiteral("null") : text(v); }

QStringList itemTexts(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& item : array(v)) out.append(itemText(item));
  return out;
}

QList<QJsonObject> objects(const QJsonValue& v) {
  QList<QJsonObject> out;
  if (!v.isArray()) return out;
  const QJsonArray arr = v.toArray();
  out.reserve(arr.size());
  for (const auto& item : arr) {
    // Skipped items leave no gap, so an index in the result may differ from the index in the
    // array.
    if (item.isObject()) out.append(item.toObject());
  }
  return out;
}

std::optional<QJsonObject> parseObject(const QByteArray& body) {
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
  // A valid array at the top level parses without error, hence the separate isObject check.
  if (err.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}

}  // namespace tavrune::json
