#include "core/json/json_key_order.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace tavrune::json {

namespace {

// The end (one past the closing quote) of the string that opens at `at`.
qsizetype keyOrderStringEnd(const QString& text, qsizetype at) {
  for (qsizetype i = at + 1; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('\\')) {
      ++i;
    } else if (text.at(i) == QLatin1Char('"')) {
      return i + 1;
    }
  }
  return -1;
}

QString keyOrderDecoded(const QString& text, qsizetype from, qsizetype end) {
  const QStringView raw = QStringView(text).mid(from + 1, end - from - 2);
  if (!raw.contains(QLatin1Char('\\'))) return raw.toString();
  const QJsonDocument doc =
      QJsonDocument::fromJson(QStringLiteral("[%1]").arg(QStringView(text).mid(from, end - from)).toUtf8());
  return doc.array().at(0).toString();
}

// Past white space from `at`.
qsizetype keyOrderSkipSpace(const QString& text, qsizetype at) {
  while (at < text.size() && text.at(at).isSpace()) ++at;
  return at;
}

}  // namespace

QStringList keyOrderOf(const QString& objectText, QLatin1String key) {
  QStringList out;
  int depth = 0;
  // Depth 1: the next string is a key of the top object when `expectKey`.
  bool expectKey = false;
  bool inWanted = false;
  int wantedDepth = -1;
  for (qsizetype i = 0; i < objectText.size(); ++i) {
    const QChar c = objectText.at(i);
    if (c == QLatin1Char('"')) {
      const qsizetype end = keyOrderStringEnd(objectText, i);
      if (end < 0) return {};
      const qsizetype next = keyOrderSkipSpace(objectText, end);
      const bool isKey = next < objectText.size() && objectText.at(next) == QLatin1Char(':') && expectKey;
      if (isKey && depth == 1 && !inWanted) {
        if (keyOrderDecoded(objectText, i, end) == key) {
          const qsizetype value = keyOrderSkipSpace(objectText, next + 1);
          if (value >= objectText.size() || objectText.at(value) != QLatin1Char('{')) return {};
          inWanted = true;
          wantedDepth = 2;
        }
      } else if (isKey && inWanted && depth == wantedDepth) {
        out.append(keyOrderDecoded(objectText, i, end));
      }
      expectKey = false;
      i = end - 1;
      continue;
    }
    if (c == QLatin1Char('{')) {
      ++depth;
      expectKey = true;
    } else if (c == QLatin1Char('[')) {
      ++depth;
      expectKey = false;
    } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
      if (inWanted && depth == wantedDepth) return out;
      --depth;
    } else if (c == QLatin1Char(',')) {
      // A comma inside an object is followed by a key; inside an array by a
      // value, and keys only matter at the two object depths looked at.
      expectKey = true;
    }
  }
  return out;
}

QStringList keysInOrder(const QJsonObject& object, const QStringList& order) {
  QStringList keys;
  keys.reserve(object.size());
  QSet<QString> taken;
  taken.reserve(object.size());
  for (const QString& key : order) {
    if (object.contains(key) && !taken.contains(key)) {
      taken.insert(key);
      keys.append(key);
    }
  }
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!taken.contains(it.key())) keys.append(it.key());
  }
  return keys;
}

}  // namespace tavrune::json
