/*
 * Speaks to the service's friend paths: one call fetches and decodes the overview, the other posts
 * a username to a path built from the action.
 */
#include "features/identity/friends/data/datasources/friends_remote_data_source.h"

#include "core/network/http_client.h"
#include "core/network/post_or_throw.h"
#include "core/network/read_list.h"

#include <QJsonDocument>

namespace tavrune {

QCoro::Task<FriendsOverviewModel> FriendsRemoteDataSource::getFriends() {
  // The coroutine frame holds its own reference, so the client outlives the await.
  auto client = client_;
  const HttpResponse r = co_await getOrThrowNetwork(*client, QStringLiteral("/friends"));
  throwUnlessOk(r);
  co_return FriendsOverviewModel::fromJson(QJsonDocument::fromJson(r.body).object());
}

QCoro::Task<Unit> FriendsRemoteDataSource::act(FriendAction action, QString username) {
  QJsonObject body;
  body.insert(QStringLiteral("username"), username);
  return postOrThrow(client_, QStringLiteral("/friends/") + friendActionName(action), body);
}

}  // namespace tavrune
