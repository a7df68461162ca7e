#include "features/games/tournaments/presentation/tournament_match_start.h"

#include "core/di/provider_container.h"
#include "core/network/read_list.h"
#include "features/games/matchmaking/domain/match_credentials.h"
#include "features/games/matchmaking/matchmaking_providers.h"
#include "features/games/matchmaking/presentation/match_age_gate.h"
#include "features/games/matchmaking/presentation/match_entry.h"
#include "features/games/matchmaking/presentation/mm_game_catalog.h"

#include <QJsonObject>
#include <QWidget>

namespace tavrune {

QCoro::Task<> startTournamentMatch(QPointer<QWidget> sheet, TournamentMatchStart start,
                                   std::function<QCoro::Task<>()> reload) {
  QCoro::Task<bool> consenting = ensureMatchAgeGate(sheet);
  const bool consent = co_await std::move(consenting);
  if (!consent || !sheet || !hasAppContainer()) co_return;
  const MmGame* found = mmGameById(start.game);
  if (!found) co_return;
  const MmGame game = *found;
  QPointer<QWidget> owner = sheet->window();
  std::shared_ptr<HttpClient> http = start.http;
  const QJsonObject body{{QStringLiteral("id"), start.tournamentId},
                         {QStringLiteral("round"), start.round},
                         {QStringLiteral("slot"), start.slot}};
  MmRequest post = [http, body]() -> QCoro::Task<PostJsonResult> {
    return dioPostJson(*http, QStringLiteral("/tournaments/match/start"), body);
  };
  QCoro::Task<PostJsonResult> starting = mmWithAgeGate(sheet, std::move(post));
  const PostJsonResult accepted = co_await std::move(starting);
  if (accepted.status != 200) co_return;
  std::shared_ptr<MatchmakingRemoteDataSource> source = appContainer().read(matchmakingRemoteDataSourceProvider);
  QCoro::Task<PostJsonResult> reading = source->status();
  const PostJsonResult status = co_await std::move(reading);
  const std::optional<MatchCredentials> credentials = completeMatchCredentials(status);
  if (!credentials || !owner) {
    // The service holds the user in a match that cannot be entered: leave
    // it, so the opponent is not kept waiting. The start ends silently.
    leaveMatchQuietly(source);
    co_return;
  }
  if (sheet && reload) {
    QCoro::Task<> reloading = reload();
    co_await std::move(reloading);
  }
  if (!owner) {
    leaveMatchQuietly(source);
    co_return;
  }
  QCoro::Task<> entering = enterMatchStandalone(owner, game, *credentials);
  co_await std::move(entering);
}

}  // namespace tavrune
