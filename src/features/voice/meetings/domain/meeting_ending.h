#pragma once

#include <QString>

#include <optional>

namespace tavrune {

// What the service announced as the meeting's end, shown as a countdown.
struct MeetingEndingBanner {
  QString clock;  // "MM:SS", minutes not capped at 59
  bool final = false;  // 90 s or less: red
};

inline constexpr int kMeetingFinalSeconds = 90;

// None once the deadline has passed.
std::optional<MeetingEndingBanner> meetingEndingBanner(qint64 leftMs);

// The notice for an announcement with that many seconds left.
QString meetingEndingNoticeKey(int secondsLeft);

// The notice for a meeting that ended for `reason`.
QString meetingEndedNoticeKey(const QString& reason);

}  // namespace tavrune
