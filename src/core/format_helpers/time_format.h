#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tavrune {

// A date-time (or an ISO-8601 text) as local "yyyy-MM-dd HH:mm"; a value that
// does not parse is answered as its text.
QString fmtTs(const QVariant& value);
QString fmtTs(const QDateTime& value);

// An epoch-milliseconds instant (number or text) in local time: "HH:mm" when
// it is today, else as fmtTs; "—" for a value below 1 or no integer.
// `nowMs` is the clock's now (the process clock when left out).
QString fmtUntilMs(const QVariant& value);
QString fmtUntilMs(const QVariant& value, qint64 nowMs);

}  // namespace tavrune
