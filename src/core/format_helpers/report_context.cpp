/*
 * Builds the text excerpt of a message report. It first finds the reported message in the list,
 * then writes the lines leading up to it and ends with the reported one.
 */
#include "core/format_helpers/report_context.h"

#include "core/json/json_read.h"

#include <QStringList>

#include <algorithm>

namespace tavrune {

namespace {

// A missing value reads as the word null, as the report has always shown it.
QString shown(const QJsonObject& message, const char* key) {
  const QJsonValue v = message.value(QLatin1StringView(key));
  if (v.isUndefined() || v.isNull()) return QStringLiteral("null");
  return json::text(v);
}

qsizetype reportedPosition(const QList<QJsonObject>& messages, const QJsonObject& reported) {
  // An equal record is tried first because it also finds messages without a usable id; the id
  // search then covers a record whose other fields have changed since.
  const qsizetype same = messages.indexOf(reported);
  if (same >= 0) return same;
  const QJsonValue idValue = reported.value(QLatin1StringView("id"));
  const qint64 id = json::toInt(idValue);
  // An id of 0 counts as none, since matching on it could pick an unrelated message.
  if (!idValue.isUndefined() && !idValue.isNull() && id != 0) {
    for (qsizetype i = 0; i < messages.size(); ++i) {
      if (json::toInt(messages[i].value(QLatin1StringView("id"))) == id) return i;
    }
  }
  return messages.size() - 1;
}

}  // namespace

QString buildReportContext(const QList<QJsonObject>& messages, const QJsonObject& reported) {
  if (messages.isEmpty()) return {};
  const qsizetype end = reportedPosition(messages, reported);
  QStringList lines;
  // With the reported message at 5 this covers 2 to 5; at 1 the start is held at 0 and two lines
  // result.
  for (qsizetype i = std::max<qsizetype>(end - 3, 0); i <= end; ++i) {
    const QString prefix = i == end ? QStringLiteral(">> ") : QStringLiteral("   ");
    lines << prefix + shown(messages[i], "username") + QStringLiteral(": ") + shown(messages[i], "text");
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace tavrune
