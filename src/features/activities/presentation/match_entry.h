#pragma once

#include "core/network/read_list.h"
#include "features/activities/presentation/match_games.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;

namespace tavrune {

class HttpClient;

// The credentials a matchmaking reply carries into a made match.
struct MatchCredentials {
  QString room;
  QString token;
  QString url;
  QString group;
  bool premium = false;
  bool complete = false;  // a 200 with room, token and url
};
MatchCredentials matchCredentialsOf(const PostJsonResult& reply);

// The matchmaking calls a party needs (the matchmaking feature's own data
// source replaces these once it lands). Time-outs give 408; any other
// transport failure 0.
QCoro::Task<PostJsonResult> matchmakingJoin(std::shared_ptr<HttpClient> client, QString matchId);
QCoro::Task<PostJsonResult> matchmakingStatus(std::shared_ptr<HttpClient> client);
// Sent without waiting; failures are ignored.
void sendMatchmakingLeave(std::shared_ptr<HttpClient> client);

// Shows the game's page full-screen in the match room and completes when it
// has closed, after which the match is left exactly once.
QCoro::Task<> enterMatch(QWidget* context, MatchGame game, MatchCredentials credentials,
                         std::shared_ptr<HttpClient> client);

}  // namespace tavrune
