/*
 * Converts ordered maps to "key=value" lists and back, in the order of the map's keys. Nothing is
 * escaped, so a key must not contain "=": key "a=b" with value "c" would read back as key "a" with
 * value "b=c".
 */
#include "core/app_kernel/key_value_list.h"

#include <QLocale>

namespace tavrune::kv {

namespace {

constexpr QChar kSeparator = QLatin1Char('=');

template <typename V, typename Parse>
OrderedMap<V> decodeWith(const QStringList& entries, Parse parse) {
  OrderedMap<V> map;
  for (const QString& entry : entries) {
    const qsizetype at = entry.indexOf(kSeparator);
    // Covers both a missing separator (-1) and an empty key (0). An empty value is kept.
    if (at <= 0) continue;
    map.insert(entry.left(at), parse(entry.mid(at + 1)));
  }
  return map;
}

}  // namespace

QString formatReal(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  // 3 becomes "3.0", while "0.35", "1e+20", "inf" and "nan" stay as they are, since ".0" would
  // spoil them.
  const bool plainWhole = !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) &&
                          !text.contains(QLatin1String("inf")) && !text.contains(QLatin1String("nan"));
  if (plainWhole) text += QLatin1String(".0");
  return text;
}

QStringList encode(const OrderedMap<QString>& map) {
  QStringList out;
  out.reserve(map.size());
  for (const QString& key : map.keys()) out.append(key + kSeparator + map.value(key, QString()));
  return out;
}

QStringList encode(const OrderedMap<double>& map) {
  QStringList out;
  out.reserve(map.size());
  for (const QString& key : map.keys()) out.append(key + kSeparator + formatReal(map.value(key, 1.0)));
  return out;
}

OrderedMap<QString> decode(const QStringList& entries) {
  return decodeWith<QString>(entries, [](const QString& v) { return v; });
}

OrderedMap<double> decodeVolumes(const QStringList& entries) {
  return decodeWith<double>(entries, [](const QString& v) {
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    return ok ? d : 1.0;
  });
}

}  // namespace tavrune::kv
