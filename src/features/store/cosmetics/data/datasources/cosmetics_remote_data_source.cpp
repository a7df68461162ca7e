/*
 * Sends the cosmetics requests and turns the answers to reads into entities. The three reads await
 * their JSON and build values from it, so a failure reaches the caller as an exception. The three
 * writes hand back the PostJsonResult untouched, which leaves judging the status to the caller.
 */
#include "features/store/cosmetics/data/datasources/cosmetics_remote_data_source.h"

#include "core/json/json_read.h"
#include "core/network/shared_client_requests.h"

namespace tavrune {

CosmeticsRemoteDataSource::CosmeticsRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<QList<CosmeticItem>> CosmeticsRemoteDataSource::getCatalog() {
  QCoro::Task<QList<QJsonObject>> request = dioGetList(client_, QStringLiteral("/cosmetics/catalog"), QStringLiteral("items"));
  const QList<QJsonObject> rows = co_await request;
  QList<CosmeticItem> items;
  items.reserve(rows.size());
  for (const QJsonObject& row : rows) items.append(CosmeticItem::fromJson(row));
  co_return items;
}

QCoro::Task<CosmeticWallet> CosmeticsRemoteDataSource::getWallet() {
  QCoro::Task<QJsonObject> request = dioGetMap(client_, QStringLiteral("/cosmetics/wallet"));
  const QJsonObject json = co_await request;
  co_return CosmeticWallet::fromJson(json);
}

QCoro::Task<UserCosmetics> CosmeticsRemoteDataSource::getUserCosmetics(QString username) {
  QCoro::Task<QJsonObject> request =
      dioGetMap(client_, QStringLiteral("/cosmetics/profile"), QUrlQuery{{QStringLiteral("user"), username}});
  const QJsonObject json = co_await request;
  UserCosmetics out;
  const QJsonObject equipped = json::object(json.value(QStringLiteral("equipped")));
  // The keys of "equipped" become the keys of the result, each with its entry's "data" object:
  // {"a": {"data": {"x": 1}}, "b": null} gives one entry, "a" with {"x": 1}.
  for (auto it = equipped.begin(); it != equipped.end(); ++it) {
    // A null or otherwise non-object entry is left out, while an object lacking "data" still gets
    // its key.
    if (!it.value().isObject()) continue;
    out.insert(it.key(), EquippedCosmetic{json::object(it.value().toObject().value(QStringLiteral("data")))});
  }
  co_return out;
}

QCoro::Task<PostJsonResult> CosmeticsRemoteDataSource::buy(QString itemId) {
  // Not a coroutine: the task is returned as it is, and the id is already in the JSON body by
  // then, so the parameter need not outlive this call.
  return dioPostJson(client_, QStringLiteral("/cosmetics/buy"), QJsonObject{{QStringLiteral("item_id"), itemId}});
}

QCoro::Task<PostJsonResult> CosmeticsRemoteDataSource::equip(QString category, QString itemId) {
  return dioPostJson(client_, QStringLiteral("/cosmetics/equip"),
                     QJsonObject{{QStringLiteral("category"), category}, {QStringLiteral("item_id"), itemId}});
}

QCoro::Task<PostJsonResult> CosmeticsRemoteDataSource::claimDaily() {
  // The body is an empty object; nothing about the reward is chosen on this side.
  return dioPostJson(client_, QStringLiteral("/cosmetics/daily"), QJsonObject{});
}

}  // namespace tavrune
