#pragma once

#include <QString>

namespace tavrune {

// "🔥 5 <day streak>", or empty for no streak.
QString dailyStreakLine(qint64 streak);
// What a successful claim says: the gain when the balance went up.
QString dailyClaimedMessage(qint64 before, qint64 after);

}  // namespace tavrune
