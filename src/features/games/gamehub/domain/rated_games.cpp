#include "features/games/gamehub/domain/rated_games.h"

#include "core/app_kernel/l10n.h"

namespace tavrune {

const QList<RatedGame>& ratedGames() {
  static const QList<RatedGame> games{
      {QStringLiteral("chess"), QStringLiteral("chess_title")},
      {QStringLiteral("checkers"), QStringLiteral("checkers_title")},
      {QStringLiteral("backgammon"), QStringLiteral("bg_title")},
      {QStringLiteral("battleship"), QStringLiteral("bs_title")},
      {QStringLiteral("pool"), QStringLiteral("pool_title")},
      {QStringLiteral("headball"), QStringLiteral("hb_title")},
      {QStringLiteral("connect4"), QStringLiteral("c4_title")},
      {QStringLiteral("tictactoe"), QStringLiteral("ttt_title")},
  };
  return games;
}

QString gameDisplayName(const QString& key) {
  for (const RatedGame& game : ratedGames()) {
    if (game.key != key) continue;
    const QString title = L10n::t(game.titleKey);
    if (title != game.titleKey) return title;
    return key.isEmpty() ? key : key.left(1).toUpper() + key.mid(1);
  }
  return key;
}

}  // namespace tavrune
