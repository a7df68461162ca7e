#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavrune {

// The league of a GET "/leagues" reply: its "league" when that is an object,
// none otherwise (no league, or not a league reply).
std::optional<QJsonObject> leagueOf(const QJsonObject& reply);

// A tier's badge and colour, by the league's "tier" clamped to 0..4.
struct LeagueTier {
  QString badge;
  quint32 rgb;  // the tier's colour, 0xRRGGBB
};
int leagueTierIndex(const QJsonObject& league);
LeagueTier leagueTier(int index);

// A standing's rank: its "rank", else its position in the list plus 1.
int standingRank(const QJsonObject& row, int position);

// Where a rank sits among `rows` standings: the top "promote" ranks climb,
// ranks above rows minus "relegate" drop; a rank in both climbs.
enum class LeagueZone { none, promotion, relegation };
LeagueZone standingZone(int rank, int rows, int promote, int relegate);

// Last week's outcome: promoted wins over relegated, else it stayed.
enum class LeagueOutcome { promoted, relegated, stayed };
LeagueOutcome lastWeekOutcome(const QJsonObject& lastResult);

}  // namespace tavrune
