#include "features/identity/developers/data/datasources/developers_remote_data_source.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/query_encoding.h"
#include "features/community/channels/data/datasources/guild_admin_requests.h"

#include <QJsonArray>

namespace tavrune {

// Every call keeps the client in its own frame, so a source released while a
// request is out leaves nothing dangling.

DevelopersRemoteDataSource::DevelopersRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<QList<DeveloperApp>> DevelopersRemoteDataSource::getApps() {
  return getRecords<DeveloperApp>(client_, QStringLiteral("/developers/apps"), QStringLiteral("apps"), {});
}

QCoro::Task<PostJsonResult> DevelopersRemoteDataSource::createApp(QString name, QString description) {
  const auto client = client_;
  const QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("description"), description}};
  QCoro::Task<PostJsonResult> request = dioPostJson(*client, QStringLiteral("/developers/apps"), body);
  co_return co_await std::move(request);
}

QCoro::Task<PostJsonResult> DevelopersRemoteDataSource::regenToken(QString appId) {
  const auto client = client_;
  const QJsonObject body{{QStringLiteral("id"), appId}};
  QCoro::Task<PostJsonResult> request = dioPostJson(*client, QStringLiteral("/developers/apps/token"), body);
  co_return co_await std::move(request);
}

QCoro::Task<PostJsonResult> DevelopersRemoteDataSource::regenSecret(QString appId) {
  const auto client = client_;
  const QJsonObject body{{QStringLiteral("id"), appId}};
  QCoro::Task<PostJsonResult> request = dioPostJson(*client, QStringLiteral("/developers/apps/regen-secret"), body);
  co_return co_await std::move(request);
}

QCoro::Task<int> DevelopersRemoteDataSource::updateApp(QString id, QString description, bool isPublic,
                                                        QString redirectUris, QString icon,
                                                        QString interactionsEndpointUrl, QString supportUrl,
                                                        qint64 suggestedPermissions) {
  const auto client = client_;
  const QJsonObject body{{QStringLiteral("id"), id},
                         {QStringLiteral("description"), description},
                         {QStringLiteral("public"), isPublic},
                         {QStringLiteral("redirectUris"), redirectUris},
                         {QStringLiteral("icon"), icon},
                         {QStringLiteral("interactionsEndpointUrl"), interactionsEndpointUrl},
                         {QStringLiteral("supportUrl"), supportUrl},
                         {QStringLiteral("suggestedPermissions"), suggestedPermissions}};
  QCoro::Task<int> request = dioPostStatus(*client, QStringLiteral("/developers/apps/update"), body);
  co_return co_await std::move(request);
}

QCoro::Task<int> DevelopersRemoteDataSource::deleteApp(QString appId) {
  const auto client = client_;
  const QJsonObject body{{QStringLiteral("id"), appId}};
  QCoro::Task<int> request = dioPostStatus(*client, QStringLiteral("/developers/apps/delete"), body);
  co_return co_await std::move(request);
}

QCoro::Task<PostJsonResult> DevelopersRemoteDataSource::addBot(QString guildId, QString bot, qint64 permissions) {
  const auto client = client_;
  const QJsonObject body{{QStringLiteral("guildId"), guildId}, {QStringLiteral("bot"), bot},
                         {QStringLiteral("permissions"), permissions}};
  QCoro::Task<PostJsonResult> request = dioPostJson(*client, QStringLiteral("/guilds/bots/add"), body);
  co_return co_await std::move(request);
}

QCoro::Task<int> DevelopersRemoteDataSource::setBotPermissions(QString guildId, QString bot, qint64 permissions) {
  const auto client = client_;
  const QJsonObject body{{QStringLiteral("guildId"), guildId}, {QStringLiteral("bot"), bot},
                         {QStringLiteral("permissions"), permissions}};
  QCoro::Task<int> request = dioPostStatus(*client, QStringLiteral("/guilds/bots/permissions"), body);
  co_return co_await std::move(request);
}

QCoro::Task<int> DevelopersRemoteDataSource::removeBot(QString guildId, QString bot) {
  const auto client = client_;
  const QJsonObject body{{QStringLiteral("guildId"), guildId}, {QStringLiteral("bot"), bot}};
  QCoro::Task<int> request = dioPostStatus(*client, QStringLiteral("/guilds/bots/remove"), body);
  co_return co_await std::move(request);
}

QCoro::Task<QList<DirectoryBot>> DevelopersRemoteDataSource::getDirectory(QString query, bool verifiedOnly) {
  // "q" goes even when empty: the service reads its absence differently.
  const QUrlQuery q = verifiedOnly ? encodedQuery({{QStringLiteral("q"), query}, {QStringLiteral("verified"), QStringLiteral("1")}})
                                   : encodedQuery({{QStringLiteral("q"), query}});
  return getRecords<DirectoryBot>(client_, QStringLiteral("/directory"), QStringLiteral("bots"), q);
}

QCoro::Task<QList<GuildBot>> DevelopersRemoteDataSource::getGuildBots(QString guildId) {
  return getRecords<GuildBot>(client_, QStringLiteral("/guilds/bots"), QStringLiteral("bots"),
                              encodedQuery({{QStringLiteral("guildId"), guildId}}));
}

QCoro::Task<QList<SlashCommand>> DevelopersRemoteDataSource::getCommands(QString channelId) {
  return getRecords<SlashCommand>(client_, QStringLiteral("/interactions/commands/list"), QStringLiteral("commands"),
                                  encodedQuery({{QStringLiteral("channel"), channelId}}));
}

QCoro::Task<PostJsonResult> DevelopersRemoteDataSource::invokeCommand(QString channelId, QString command,
                                                                      QJsonObject options,
                                                                      std::optional<QString> targetUser,
                                                                      std::optional<qint64> targetMessageId) {
  const auto client = client_;
  QJsonObject body{{QStringLiteral("channelId"), channelId},
                   {QStringLiteral("command"), command},
                   {QStringLiteral("options"), options}};
  if (targetUser) body.insert(QStringLiteral("targetUser"), *targetUser);
  if (targetMessageId) body.insert(QStringLiteral("targetMessageId"), *targetMessageId);
  QCoro::Task<PostJsonResult> request = dioPostJson(*client, QStringLiteral("/interactions/invoke"), body);
  co_return co_await std::move(request);
}

QCoro::Task<PostJsonResult> DevelopersRemoteDataSource::getInteractionResult(QString interactionId) {
  const auto client = client_;
  try {
    const QUrlQuery query = encodedQuery({{QStringLiteral("id"), interactionId}});
    QCoro::Task<HttpResponse> request = client->get(QStringLiteral("/interactions/result"), query);
    const HttpResponse r = co_await std::move(request);
    co_return PostJsonResult{json::parseObject(r.body).value_or(QJsonObject{}), r.status};
  } catch (const TransportError&) {
    co_return PostJsonResult{};
  }
}

QCoro::Task<PostJsonResult> DevelopersRemoteDataSource::invokeComponent(QString customId, qint64 messageId,
                                                                        std::optional<QStringList> values) {
  const auto client = client_;
  QJsonObject body{{QStringLiteral("messageId"), messageId}, {QStringLiteral("customId"), customId}};
  if (values) body.insert(QStringLiteral("values"), QJsonArray::fromStringList(*values));
  QCoro::Task<PostJsonResult> request = dioPostJson(*client, QStringLiteral("/interactions/component"), body);
  co_return co_await std::move(request);
}

QCoro::Task<PostJsonResult> DevelopersRemoteDataSource::submitModal(QString customId, QJsonObject fields,
                                                                    QString interactionId) {
  const auto client = client_;
  const QJsonObject body{{QStringLiteral("interaction"), interactionId},
                         {QStringLiteral("customId"), customId},
                         {QStringLiteral("fields"), fields}};
  QCoro::Task<PostJsonResult> request = dioPostJson(*client, QStringLiteral("/interactions/modal"), body);
  co_return co_await std::move(request);
}

QCoro::Task<PostJsonResult> DevelopersRemoteDataSource::autocomplete(QString channelId, QString command,
                                                                     QString option, QString value) {
  const auto client = client_;
  const QJsonObject body{{QStringLiteral("channelId"), channelId},
                         {QStringLiteral("command"), command},
                         {QStringLiteral("option"), option},
                         {QStringLiteral("value"), value}};
  QCoro::Task<PostJsonResult> request = dioPostJson(*client, QStringLiteral("/interactions/autocomplete"), body);
  co_return co_await std::move(request);
}

}  // namespace tavrune
