#include "features/games/tournaments/domain/tournament_view.h"

#include "core/json/json_read.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kMostBracketColumns = 64;

}  // namespace

QString tournamentStatusKey(const QString& status) {
  if (status == QLatin1String("open")) return QStringLiteral("tr_status_open");
  if (status == QLatin1String("live")) return QStringLiteral("tr_status_live");
  return QStringLiteral("tr_status_done");
}

QString tournamentCardLine(const QJsonObject& item, const QString& gameName, const QString& statusText) {
  QString line = gameName + QStringLiteral(" · ") + statusText + QStringLiteral(" · ") +
                 json::text(item.value(QStringLiteral("players"))) + QStringLiteral("👥");
  const QString champion = json::text(item.value(QStringLiteral("champion")));
  if (!champion.isEmpty()) line += QStringLiteral(" · 🏆 ") + champion;
  return line;
}

qint64 tournamentReward(const QString& text) {
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
  const QString trimmed = text.trimmed();
  if (!whole.match(trimmed).hasMatch()) return 0;
  bool ok = false;
  const qint64 value = trimmed.toLongLong(&ok);
  return ok ? value : 0;
}

int bracketColumnCount(const QJsonObject& tournament) {
  const qint64 rounds = json::toInt(tournament.value(QStringLiteral("rounds")));
  return int(std::clamp<qint64>(rounds, 0, kMostBracketColumns));
}

bool tournamentGameWatchable(const QString& game) {
  static const QStringList watchable{"chess", "checkers", "backgammon", "connect4", "tictactoe", "pool", "headball"};
  return watchable.contains(game);
}

BracketMatchAction bracketMatchAction(const QJsonObject& match, const QString& game, const QString& me) {
  if (json::text(match.value(QStringLiteral("status"))) != QLatin1String("pending")) return BracketMatchAction::none;
  const QString room = json::text(match.value(QStringLiteral("room")));
  if (!room.isEmpty() && tournamentGameWatchable(game)) return BracketMatchAction::watch;
  const QString a = json::text(match.value(QStringLiteral("a")));
  const QString b = json::text(match.value(QStringLiteral("b")));
  const QString mine = me.toLower();
  const bool player = !mine.isEmpty() && (a.toLower() == mine || b.toLower() == mine);
  if (player && !a.isEmpty() && !b.isEmpty() && room.isEmpty()) return BracketMatchAction::play;
  return BracketMatchAction::none;
}

bool bracketSideWon(const QJsonObject& match, const QString& name) {
  const QString winner = json::text(match.value(QStringLiteral("winner")));
  return !winner.isEmpty() && winner == name;
}

}  // namespace tavrune
