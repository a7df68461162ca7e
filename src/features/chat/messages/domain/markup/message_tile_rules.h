#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tavrune::chat {

// Whether the record at `index` continues the run of the one before it and so
// draws no header: same author (exact text), no reply preview, not pinned.
// There is no time limit, and neither the unread divider nor a system record
// between two messages of one author breaks the run.
bool continuesGroup(const QList<QJsonObject>& records, int index);
// A reply preview or a pin: the record begins a run whoever wrote the one before.
bool startsOwnGroup(const QJsonObject& message);

// The header's short time: "HH:mm" for today (local time), otherwise the date
// without year and without leading zeros, month first only in English
// ("3/14 18:30"), day first in every other language ("14/3 18:30"). An `at`
// that does not parse gives "".
QString msgTime(const QString& at, const QDateTime& now, const QString& language);

// A poll marker "[poll:<1 to 18 digits>]" in a message text.
struct PollMarker {
  qint64 pollId = 0;
  QString caption;  // the text without the marker and a leading "📊"
};
// The first marker of 1 to 18 digits and the caption around it; none when the
// text holds no such marker. Longer digit runs are refused outright: a 64-bit
// id cut down to fit would name another poll. The one reader of the marker.
std::optional<PollMarker> pollMarker(const QString& text);

}  // namespace tavrune::chat
