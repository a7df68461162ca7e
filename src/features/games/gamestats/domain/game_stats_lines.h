#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tavrune {

// The flame after a statistics row: "🔥" and the streak when "streak" is
// there and at least 3, else "".
QString statsStreakText(const QJsonObject& row);

// A leaderboard place (1-based): the three medals, then the number.
QString leaderboardPlaceMark(int place);

// An achievement's progress ("progress", 0 when absent), its threshold
// ("threshold", 1 when absent) and the bar's fill: progress over threshold
// clamped to 0..1, 0 for a threshold of 0 or less.
int achievementProgress(const QJsonObject& achievement);
int achievementThreshold(const QJsonObject& achievement);
double achievementFill(const QJsonObject& achievement);

// The achievements page title: `title` alone for an empty list, else
// followed by two blanks, the earned count, "/" and the total.
QString achievementsTitle(const QString& title, const QList<QJsonObject>& achievements);

}  // namespace tavrune
