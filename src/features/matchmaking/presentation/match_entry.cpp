/*
 * Takes the user through a match outside the normal channel flow: join the voice session, show the
 * game page full screen, then leave. Every path after the join ends in leaveMatchAfterPage, so a
 * match isn't left open when no page could be shown.
 */
#include "features/matchmaking/presentation/match_entry.h"

#include "core/app_kernel/prefs.h"
#include "core/di/provider_container.h"
#include "core/voice_session/voice_session.h"
#include "features/matchmaking/matchmaking_providers.h"
#include "shared/widgets/full_screen_layer.h"

#include <QWidget>

namespace tavrune {

namespace {

std::shared_ptr<MatchmakingRemoteDataSource> matchSourceOrNull() {
  return hasAppContainer() ? appContainer().read(matchmakingRemoteDataSourceProvider) : nullptr;
}

}  // namespace

// The voice session's name comes first, then the stored user, and an empty string when neither
// exists.
QString matchUsername() {
  const QString voiceName = VoiceSession::instance().username();
  if (!voiceName.isEmpty()) return voiceName;
  return Prefs::currentUser().value_or(QString());
}

QCoro::Task<> leaveMatchAfterPage(const QString& room) {
  VoiceSession& session = VoiceSession::instance();
  // The session may be in another room by the time the page closes; checking the room as well
  // keeps this from ending that one.
  if (session.inMatch() && session.channelId() == room) {
    QCoro::Task<> leaving = session.leave();
    co_await std::move(leaving);
    co_return;
  }
  leaveMatchQuietly(matchSourceOrNull());
}

QCoro::Task<> enterMatchStandalone(QPointer<QWidget> context, MmGame game, MatchCredentials credentials) {
  VoiceSession& session = VoiceSession::instance();
  const QString room = credentials.room;
  QCoro::Task<> joining = session.joinMatch(room, credentials.group, credentials.url, credentials.token,
                                            credentials.premium, matchUsername());
  co_await std::move(joining);
  // The context may be destroyed during the join, so it is tested only now. A game without a page
  // gives null too, and both cases leave the match again.
  QWidget* page = context ? game.build(session, room) : nullptr;
  if (!page) {
    QCoro::Task<> leaving = leaveMatchAfterPage(room);
    co_await std::move(leaving);
    co_return;
  }
  QCoro::Task<> shown = showFullScreenLayer(context, page, room);
  co_await std::move(shown);
  QCoro::Task<> leaving = leaveMatchAfterPage(room);
  co_await std::move(leaving);
}

}  // namespace tavrune
