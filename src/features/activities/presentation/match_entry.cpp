#include "features/activities/presentation/match_entry.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/voice_session/voice_session.h"
#include "shared/widgets/full_screen_page.h"

namespace tavrune {

MatchCredentials matchCredentialsOf(const PostJsonResult& reply) {
  MatchCredentials c;
  c.room = json::text(reply.json.value(QLatin1String("room")));
  c.token = json::text(reply.json.value(QLatin1String("token")));
  c.url = json::text(reply.json.value(QLatin1String("url")));
  c.group = json::text(reply.json.value(QLatin1String("group")));
  const QJsonValue premium = reply.json.value(QLatin1String("premium"));
  c.premium = premium.isBool() && premium.toBool();
  c.complete = reply.status == 200 && !c.room.isEmpty() && !c.token.isEmpty() && !c.url.isEmpty();
  return c;
}

QCoro::Task<PostJsonResult> matchmakingJoin(std::shared_ptr<HttpClient> client, QString matchId) {
  try {
    QCoro::Task<PostJsonResult> request =
        dioPostJson(*client, QStringLiteral("/matchmaking/join"), QJsonObject{{"matchId", matchId}});
    co_return co_await std::move(request);
  } catch (const TransportError&) {
    co_return PostJsonResult{};
  }
}

QCoro::Task<PostJsonResult> matchmakingStatus(std::shared_ptr<HttpClient> client) {
  PostJsonResult result;
  try {
    QCoro::Task<HttpResponse> request = client->get(QStringLiteral("/matchmaking/status"));
    const HttpResponse reply = co_await std::move(request);
    result.status = reply.status;
    result.json = json::parseObject(reply.body).value_or(QJsonObject{});
  } catch (const TransportError&) {
    result = PostJsonResult{};
  }
  co_return result;
}

void sendMatchmakingLeave(std::shared_ptr<HttpClient> client) {
  auto send = [](std::shared_ptr<HttpClient> c) -> QCoro::Task<> {
    try {
      QCoro::Task<int> request = dioPostStatus(*c, QStringLiteral("/matchmaking/leave"), QJsonObject{});
      co_await std::move(request);
    } catch (const TransportError&) {
      // Nothing to tell: the service drops a player who never comes.
    }
  }(std::move(client));
  Q_UNUSED(send)
}

QCoro::Task<> enterMatch(QWidget* context, MatchGame game, MatchCredentials credentials,
                         std::shared_ptr<HttpClient> client) {
  QWidget* page = buildMatchGamePage(game.key, VoiceSession::instance(), credentials.room);
  QCoro::Task<> shown = showFullScreenPage(context, page, credentials.room);
  co_await std::move(shown);
  sendMatchmakingLeave(std::move(client));
}

}  // namespace tavrune
