/*
 * Reads and writes the home shell's data on the server: unread count, user notes, guild folders
 * and join-to-create channels. The readers skip entries they cannot use but let a failed request
 * reach the caller, while the two save calls swallow it. Folders are held here as guild id to
 * folder name, the reverse of the server's list of folders with their guilds; foldersBody() turns
 * them back for sending.
 */
#include "features/home/shell/data/datasources/shell_remote_data_source.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/query_encoding.h"
#include "core/network/read_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace tavrune {

QCoro::Task<int> ShellRemoteDataSource::unreadNotificationCount() {
  QCoro::Task<QJsonObject> request = dioGetMap(*client_, QStringLiteral("/notifications"));
  const QJsonObject body = co_await request;
  int unread = 0;
  for (const QJsonObject& n : json::objects(body.value(QStringLiteral("notifications")))) {
    // Counts every entry not marked as read: flags of true, false and false give 2.
    if (!json::isTrue(n.value(QStringLiteral("read")))) ++unread;
  }
  co_return unread;
}

QCoro::Task<OrderedMap<QString>> ShellRemoteDataSource::getNotes() {
  QCoro::Task<QJsonObject> request = dioGetMap(*client_, QStringLiteral("/notes"));
  const QJsonObject body = co_await request;
  OrderedMap<QString> notes;
  for (const QJsonObject& n : json::objects(body.value(QStringLiteral("notes")))) {
    const QString user = json::text(n.value(QStringLiteral("user")));
    // Trimming serves only this test; the name is stored as received. An empty note is still kept.
    if (user.trimmed().isEmpty()) continue;
    notes.insert(user, json::text(n.value(QStringLiteral("note"))));
  }
  co_return notes;
}

QCoro::Task<int> ShellRemoteDataSource::setNote(QString user, QString note) {
  const QJsonObject body{{QStringLiteral("user"), user}, {QStringLiteral("note"), note}};
  try {
    QCoro::Task<int> request = dioPostStatus(*client_, QStringLiteral("/notes"), body);
    co_return co_await request;
  } catch (...) {
  }
  // Zero is no HTTP status, so it tells the caller that the request itself threw.
  co_return 0;
}

QCoro::Task<OrderedMap<QString>> ShellRemoteDataSource::getGuildFolders() {
  QCoro::Task<QJsonObject> request = dioGetMap(*client_, QStringLiteral("/guilds/folders"));
  const QJsonObject body = co_await request;
  OrderedMap<QString> folders;
  for (const QJsonObject& f : json::objects(body.value(QStringLiteral("folders")))) {
    const QString name = json::text(f.value(QStringLiteral("name")));
    if (name.trimmed().isEmpty()) continue;
    // A folder "Work" with guilds 7 and 9 becomes 7 to Work and 9 to Work. A folder without guilds
    // leaves no entry, so a later save does not send it.
    for (const QJsonValue& id : json::array(f.value(QStringLiteral("guilds")))) {
      const QString guildId = json::text(id);
      if (!guildId.isEmpty()) folders.insert(guildId, name);
    }
  }
  co_return folders;
}

// Groups guilds by folder name. A QHash has no stable order, so the names list keeps folders in
// order of first appearance: 7 in Work, 8 in Play, 9 in Work give Work with 7 and 9, then Play
// with 8.
QJsonObject ShellRemoteDataSource::foldersBody(const OrderedMap<QString>& folders) {
  QStringList names;
  QHash<QString, QJsonArray> members;
  for (const QString& guildId : folders.keys()) {
    const QString name = folders.value(guildId, QString());
    if (name.trimmed().isEmpty()) continue;
    // Must run before the next line, whose operator[] creates the entry and would make every name
    // look known.
    if (!members.contains(name)) names.append(name);
    members[name].append(guildId);
  }
  QJsonArray out;
  for (const QString& name : names) {
    out.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("guilds"), members.value(name)}});
  }
  return QJsonObject{{QStringLiteral("folders"), out}};
}

// Completes normally even when the request throws, so a caller cannot tell from it whether the
// folders were saved.
QCoro::Task<> ShellRemoteDataSource::setGuildFolders(OrderedMap<QString> folders) {
  const QJsonObject body = foldersBody(folders);
  try {
    QCoro::Task<int> request = dioPostStatus(*client_, QStringLiteral("/guilds/folders"), body);
    co_await request;
  } catch (...) {
  }
}

QCoro::Task<QString> ShellRemoteDataSource::spawnJoinToCreate(QString hubChannelId) {
  const QJsonObject body{{QStringLiteral("channelId"), hubChannelId}};
  QCoro::Task<PostJsonResult> request = dioPostJson(*client_, QStringLiteral("/channels/jtc/spawn"), body);
  const PostJsonResult reply = co_await request;
  const QJsonValue id = reply.json.value(QStringLiteral("channelId"));
  // A missing or null id means no channel and gives an empty text. Any other type throws instead
  // of being converted, so a numeric id is an error here.
  if (id.isUndefined() || id.isNull()) co_return QString();
  if (!id.isString()) throw JsonTypeError("channelId is not a text");
  co_return id.toString();
}

}  // namespace tavrune
