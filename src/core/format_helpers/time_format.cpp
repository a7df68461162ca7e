/*
 * Formats points in time for display, always in the local zone. fmtTs takes a date-time or its ISO
 * text, and fmtUntilMs takes epoch milliseconds in whatever number or text form they arrive; both
 * share one stamp layout.
 */
#include "core/format_helpers/time_format.h"

#include "core/json/json_read.h"
#include "core/time/clock.h"

namespace tavrune {

namespace {

// Month, day, hour and minute are padded to two digits, as in "2024-03-05 09:07".
QString localStamp(const QDateTime& at) {
  const QDateTime local = at.toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  return QStringLiteral("%1-%2-%3 %4:%5")
      .arg(d.year())
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(t.hour(), 2, 10, QLatin1Char('0'))
      .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

// A number is truncated; anything else is read as an integer text (0 when it is none).
qint64 epochMsOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return json::numberInt(QJsonValue(value.toDouble()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return value.toLongLong();
    default:
      break;
  }
  bool ok = false;
  const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
  return ok ? parsed : 0;
}

}  // namespace

QString fmtTs(const QDateTime& value) { return value.isValid() ? localStamp(value) : QString(); }

QString fmtTs(const QVariant& value) {
  if (value.typeId() == QMetaType::QDateTime) return fmtTs(value.toDateTime());
  const QString text = value.toString();
  const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  // Text that is no ISO date is shown as it came rather than dropped.
  return parsed.isValid() ? localStamp(parsed) : text;
}

QString fmtUntilMs(const QVariant& value) { return fmtUntilMs(value, Clock::instance().nowMs()); }

QString fmtUntilMs(const QVariant& value, qint64 nowMs) {
  const qint64 ms = epochMsOf(value);
  // Unreadable text arrives here as 0, so it gets the same dash as a missing or negative time.
  if (ms < 1) return QStringLiteral("—");
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
  if (!at.isValid()) return QStringLiteral("—");
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).toLocalTime().date();
  // The calendar day decides, not the distance: at 23:50, a time of 00:10 the next day gets the
  // full stamp. Both sides are converted to local time first, or the day could differ near
  // midnight.
  if (at.date() == today) return at.toString(QStringLiteral("HH:mm"));
  return localStamp(at);
}

}  // namespace tavrune
