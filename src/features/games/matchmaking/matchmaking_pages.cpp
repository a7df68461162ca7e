#include "core/di/provider_container.h"
#include "core/error/ignore_errors.h"
#include "core/router/feature_pages.h"
#include "features/games/platform/domain/game_keys.h"
#include "features/games/platform/presentation/activity_game_panel.h"
#include "features/games/platform/presentation/board_game_page.h"
#include "features/games/platform/presentation/voice_activity_area.h"
#include "features/identity/friends/presentation/pages/friends_page.h"
#include "features/games/matchmaking/matchmaking_providers.h"
#include "features/games/matchmaking/presentation/game_invite.h"
#include "features/games/matchmaking/presentation/global_entry_panel.h"
#include "features/games/matchmaking/presentation/match_voice.h"
#include "features/games/matchmaking/presentation/pages/matchmaking_page.h"

namespace tavrune {

void registerMatchmakingPages(const FeaturePages& pages) {
  // Where matches meet the rest of the client: a channel's global match
  // card and the picker's choice to start one, the match voice buttons in
  // the game bars, and the friend row's invite to a game.
  registerActivityCard(QStringLiteral("global match"),
                       [](const QString& key, VoiceSession& session, const QString&, QWidget* parent) -> QWidget* {
                         return isGlobalGameKey(key) ? new GlobalEntryPanel(key, session, parent) : nullptr;
                       });
  setPickedGameLaunch(&launchPickedGame);
  registerGameBarPart(QStringLiteral("match voice"), [](VoiceSession& session, const QString&, QWidget* parent) {
    return matchVoiceButton(session, parent);
  });
  // A one-off match with a friend, while this client has a game to offer.
  addFriendMenuEntry({QStringLiteral("invite"), QStringLiteral("gi_menu"),
                      [](QWidget* context, const QString& friendName) {
                        ignoreErrors(inviteFriendToGame(QPointer<QWidget>(context), friendName));
                      },
                      &gameInvitesOffered, /*place=*/0});

  pages.add(RouteId::Matchmaking, [back = pages.back(), push = pages.push(), standIn = pages.standIn(),
                                         built = pages.pageBuilt()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Matchmaking);
    auto* page = new MatchmakingPage(appContainer().read(matchmakingRemoteDataSourceProvider), built);
    QObject::connect(page, &MatchmakingPage::backRequested, page, back);
    QObject::connect(page, &MatchmakingPage::pushRequested, page, push);
    return page;
  });
}

}  // namespace tavrune
