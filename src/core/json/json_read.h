#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

// The lenient and strict readers every model uses, so a reply field is read
// the same way wherever it appears.
namespace tavrune::json {

// The text form of a value: a text unchanged; a number as its shortest
// decimal form (12, 7.5); true/false; null, missing or undefined give "".
// Arrays and objects give their compact JSON text.
QString text(const QJsonValue& v);

// The text form of a value that is there and not null, else `missing`.
QString textOr(const QJsonValue& v, const QString& missing = QString());

// Lenient integer: an integer number unchanged, another number truncated toward
// zero; anything else is turned into text and parsed as a whole number; a
// failed parse (or missing/null) gives `fallback`.
qint64 toInt(const QJsonValue& v, qint64 fallback = 0);

// Lenient integer that keeps the default when the key is missing or null but
// gives 0 for values that do not parse.
qint64 intOr(const QJsonValue& v, qint64 missingDefault);

// Strict integer: only a JSON number with no fractional part (5 or 5.0).
std::optional<qint64> strictInt(const QJsonValue& v);

// A JSON number truncated to an integer; anything else gives `fallback`.
qint64 numberInt(const QJsonValue& v, qint64 fallback = 0);

// A JSON number truncated toward zero and held within [low, high]; anything
// else (text, null, missing) gives `fallback`. Counts and lengths from the
// service go through this: 1e20 cast straight to int is undefined.
int clampedInt(const QJsonValue& v, int low, int high, int fallback = 0);

// clampedInt over the whole int range: the counts, scores and indexes of
// game frames.
int wholeInt(const QJsonValue& v, int fallback = 0);

// numberInt for a number the game bounds: anything but a number gives
// `fallback`; a number truncated toward zero outside [low, high] gives none,
// and the frame holding it is refused whole.
std::optional<qint64> numberWithin(const QJsonValue& v, qint64 low, qint64 high, qint64 fallback = 0);

// The one reader of a number the service sends where its range matters: a
// JSON number, finite, truncated toward zero and within [low, high], then
// converted; none for anything else (text, null, NaN, 1e30 against a
// smaller range). A double beyond 64 bits never reaches a cast.
std::optional<qint64> boundedInt(const QJsonValue& v, qint64 low, qint64 high);

// boundedInt over the whole 64-bit range.
inline std::optional<qint64> wholeNumber(const QJsonValue& v) {
  return boundedInt(v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

// boundedInt over int, for the counts and indexes kept as int.
inline std::optional<int> intNumber(const QJsonValue& v, int low = std::numeric_limits<int>::min(),
                                    int high = std::numeric_limits<int>::max()) {
  const std::optional<qint64> n = boundedInt(v, low, high);
  return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

// A whole number times `factor` (seconds to milliseconds): the product is
// checked before it is formed, and it too must lie within [low, high].
std::optional<qint64> scaledInt(const QJsonValue& v, qint64 factor, qint64 low = std::numeric_limits<qint64>::min(),
                                qint64 high = std::numeric_limits<qint64>::max());

// The latest moment a service time may name, in milliseconds since 1970
// (the last millisecond of the year 9999): beyond it a time is no time, and
// sums with it stay far from overflow.
inline constexpr qint64 kLatestEpochMs = 253402300799999;

// Strict boolean: true only for the JSON value true.
inline bool isTrue(const QJsonValue& v) { return v.isBool() && v.toBool(); }

// Loose boolean: the JSON value true or the text "true".
bool looseTrue(const QJsonValue& v);

// The member as an object (empty when it is not one).
inline QJsonObject object(const QJsonValue& v) { return v.isObject() ? v.toObject() : QJsonObject{}; }
// The member as an array (empty when it is not one).
inline QJsonArray array(const QJsonValue& v) { return v.isArray() ? v.toArray() : QJsonArray{}; }

// The member is there and not null.
inline bool present(const QJsonValue& v) { return !v.isNull() && !v.isUndefined(); }

// The text form of every item of the array (none when it is not one); a
// null item gives "".
QStringList texts(const QJsonValue& v);

// An item inside a list or a map, where a null is the word "null" rather
// than nothing.
QString itemText(const QJsonValue& v);
// texts() with each item read as itemText().
QStringList itemTexts(const QJsonValue& v);

// Only the items of the array that are objects, in order.
QList<QJsonObject> objects(const QJsonValue& v);

// Parses a whole body as a JSON object; nullopt for anything else.
std::optional<QJsonObject> parseObject(const QByteArray& body);

}  // namespace tavrune::json
