/*
 * Sends changes to the linked accounts and hands back the list found in the reply. Adding and
 * removing differ only in path and body; both go through post(), which folds a bad status, a
 * transport error and an unreadable body into nullopt.
 */
#include "features/profile/presentation/controllers/connections_controller.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "features/profile/data/models/profile_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrune {

namespace {

// The list under "connections" of a map reply; a reply that is no map
// cannot be read.
std::optional<QList<Connection>> connectionListOfReply(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  // An empty or malformed body gives a null document, so it ends here too. An empty "connections"
  // array instead gives an empty list, which means success with nothing linked.
  if (!doc.isObject()) return std::nullopt;
  const QJsonArray items = json::array(doc.object().value(QStringLiteral("connections")));
  QList<Connection> list;
  for (const QJsonValue& v : items) {
    if (v.isObject()) list.append(ProfileModel::connectionFromJson(v.toObject()));
  }
  return list;
}

}  // namespace

ConnectionsController::ConnectionsController(std::shared_ptr<HttpClient> client, QObject* parent)
    : QObject(parent), client_(std::move(client)) {}

QCoro::Task<std::optional<QList<Connection>>> ConnectionsController::add(QString type, QString name) {
  QJsonObject body;
  body.insert(QStringLiteral("type"), type);
  body.insert(QStringLiteral("name"), name);
  co_return co_await post(QStringLiteral("/connections/add"), std::move(body));
}

QCoro::Task<std::optional<QList<Connection>>> ConnectionsController::remove(QString type) {
  QJsonObject body;
  body.insert(QStringLiteral("type"), type);
  co_return co_await post(QStringLiteral("/connections/delete"), std::move(body));
}

QCoro::Task<std::optional<QList<Connection>>> ConnectionsController::post(QString path, QJsonObject body) {
  // Keeps the client alive across the await, independent of this controller.
  auto client = client_;
  try {
    const HttpResponse r = co_await client->postJson(path, body);
    // A 204 without a body passes this test but still answers nullopt, because there is no list to
    // read.
    if (r.status < 200 || r.status > 299) co_return std::nullopt;
    co_return connectionListOfReply(r.body);
  } catch (const TransportError&) {
    co_return std::nullopt;
  }
}

}  // namespace tavrune
