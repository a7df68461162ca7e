/*
 * Turns the time left in a meeting, or the reason it ended, into a clock text and text keys,
 * without keeping any state.
 */
#include "features/voice/meetings/domain/meeting_ending.h"

namespace tavrune {

std::optional<MeetingEndingBanner> meetingEndingBanner(qint64 leftMs) {
  if (leftMs <= 0) return std::nullopt;
  // Rounds up, so the clock never shows 00:00 while time is left: 1 ms reads 00:01, and 89,001 ms
  // reads 01:30, which is already final.
  const qint64 seconds = (leftMs + 999) / 1000;
  MeetingEndingBanner banner;
  banner.clock = QStringLiteral("%1:%2")
                     .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                     .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  banner.final = seconds <= kMeetingFinalSeconds;
  return banner;
}

QString meetingEndingNoticeKey(int secondsLeft) {
  return secondsLeft > kMeetingFinalSeconds ? QStringLiteral("meet_ending_soon")
                                            : QStringLiteral("meet_ending_soon_final");
}

QString meetingEndedNoticeKey(const QString& reason) {
  if (reason == QLatin1String("expired")) return QStringLiteral("meet_ended_expired");
  if (reason == QLatin1String("empty")) return QStringLiteral("meet_ended_empty");
  return QStringLiteral("meet_ended");
}

}  // namespace tavrune
