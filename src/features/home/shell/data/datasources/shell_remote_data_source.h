#pragma once

#include "core/app_kernel/ordered_map.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// The requests the signed-in frame makes on its own behalf: the
// notification count, private notes, rail folders and the join-to-create
// spawn. Reads throw ServerException / NetworkException; the writes
// swallow every error, as nothing waits on them.
class ShellRemoteDataSource {
 public:
  explicit ShellRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  // GET "/notifications": the number of entries whose "read" is not true.
  QCoro::Task<int> unreadNotificationCount();
  // GET "/notes": user -> note, blank users skipped.
  QCoro::Task<OrderedMap<QString>> getNotes();
  // POST "/notes" {"user", "note"}; the status (0 without an answer).
  QCoro::Task<int> setNote(QString user, QString note);
  // GET "/guilds/folders": guild id -> folder name, blank names skipped.
  QCoro::Task<OrderedMap<QString>> getGuildFolders();
  // POST "/guilds/folders" {"folders": [{"name", "guilds"}]}, one entry per
  // distinct name in first-seen order; blank names are left out.
  QCoro::Task<> setGuildFolders(OrderedMap<QString> folders);

  // POST "/channels/jtc/spawn" {"channelId"}: the reply's "channelId" when
  // the body is a map ("" when absent, whatever the status). A transport
  // error, or a "channelId" that is not a text, throws.
  QCoro::Task<QString> spawnJoinToCreate(QString hubChannelId);

  // The body setGuildFolders sends.
  static QJsonObject foldersBody(const OrderedMap<QString>& folders);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
