#pragma once

#include "core/app_kernel/ordered_map.h"
#include "core/error/result.h"
#include "features/social/profile/domain/entities/profile.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

class ProfileRemoteDataSource {
 public:
  explicit ProfileRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}
  virtual ~ProfileRemoteDataSource() = default;

  // GET "/users/profile?username=". Throws ServerException outside 200..299
  // and NetworkException for a transport error.
  QCoro::Task<Profile> getProfile(QString username);
  // GET "/users/mutual?username=": the text form of each name under "guilds".
  QCoro::Task<QStringList> getMutual(QString username);
  // GET "/notes": user name to note; later entries for a user win, entries
  // without a user are skipped. Throws as getProfile.
  QCoro::Task<OrderedMap<QString>> getNotes();
  // POST "/notes" {"user", "note"}. Answers the status (0 when there was no
  // answer), so a rejected write can be kept for another try.
  virtual QCoro::Task<int> setNote(QString username, QString note);
  // GET "/guilds/folders": guild id to folder name; a guild under two
  // folders ends in the later one. Throws as getProfile.
  QCoro::Task<OrderedMap<QString>> getGuildFolders();
  // POST "/guilds/folders": one {"name", "guilds"} per distinct folder name
  // in the order first met; blank names are left out. The outcome is not
  // looked at.
  QCoro::Task<> setGuildFolders(OrderedMap<QString> folders);
  static QJsonObject guildFoldersBody(const OrderedMap<QString>& folders);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
