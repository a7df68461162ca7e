#include "features/chat/messages/domain/markup/message_tile_rules.h"

#include "features/chat/messages/domain/entities/chat_message.h"

#include <QRegularExpression>

namespace tavrune::chat {

bool startsOwnGroup(const QJsonObject& message) {
  return message.contains(QLatin1StringView("replyUser")) || flagOf(message, QLatin1StringView("pinned"));
}

bool continuesGroup(const QList<QJsonObject>& records, int index) {
  if (index <= 0 || index >= records.size()) return false;
  const QJsonObject& m = records[index];
  if (textOf(records[index - 1], QLatin1StringView("username")) != textOf(m, QLatin1StringView("username"))) {
    return false;
  }
  return !startsOwnGroup(m);
}

QString msgTime(const QString& at, const QDateTime& now, const QString& language) {
  QDateTime t = QDateTime::fromString(at, Qt::ISODateWithMs);
  if (!t.isValid()) t = QDateTime::fromString(at, Qt::ISODate);
  if (!t.isValid()) return {};
  const QDateTime local = t.toLocalTime();
  const QString clock = local.toString(QStringLiteral("HH:mm"));
  const QDate day = local.date();
  if (day == now.toLocalTime().date()) return clock;
  const int first = language == QLatin1String("en") ? day.month() : day.day();
  const int second = language == QLatin1String("en") ? day.day() : day.month();
  return QStringLiteral("%1/%2 %3").arg(first).arg(second).arg(clock);
}

std::optional<PollMarker> pollMarker(const QString& text) {
  // A marker must not run on into a 19th digit.
  static const QRegularExpression marker(QStringLiteral("\\[poll:(\\d{1,18})\\]"));
  static const QRegularExpression markerWithSpace(QStringLiteral("\\s*\\[poll:\\d+\\]"));
  static const QRegularExpression pollSign(QStringLiteral("^\\x{1F4CA}\\s*"));
  const QRegularExpressionMatch m = marker.match(text);
  if (!m.hasMatch()) return std::nullopt;
  QString caption = text;
  const QRegularExpressionMatch cut = markerWithSpace.match(caption);
  if (cut.hasMatch()) caption.remove(cut.capturedStart(), cut.capturedLength());
  caption.remove(pollSign);
  return PollMarker{m.captured(1).toLongLong(), caption};
}

}  // namespace tavrune::chat
