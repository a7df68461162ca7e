#pragma once

#include "core/network/read_list.h"

#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// Every request under "/broadcast". No operation throws for an HTTP status:
// callers tell the statuses apart themselves. POSTs give 408 for a time-out
// and let other transport errors through; GETs turn every transport error
// into ({}, 0), so a list that cannot be reached reads as empty.
class BroadcastRemoteDataSource {
 public:
  explicit BroadcastRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<PostJsonResult> start(QString guildId, QString title);
  QCoro::Task<PostJsonResult> heartbeat();
  QCoro::Task<int> stop();
  QCoro::Task<PostJsonResult> obs(QString guildId, QString inputType, QString title);
  QCoro::Task<PostJsonResult> watch(QString streamer);
  QCoro::Task<PostJsonResult> watchHeartbeat(QString streamer);
  QCoro::Task<int> watchLeave(QString streamer);
  QCoro::Task<int> chat(QString streamer, QString text);
  QCoro::Task<PostJsonResult> cdn(bool save);
  QCoro::Task<PostJsonResult> clip();
  QCoro::Task<PostJsonResult> liveList(QString guildId);
  QCoro::Task<PostJsonResult> vods(QString streamer);
  QCoro::Task<int> vodDelete(QString id);

 private:
  QCoro::Task<PostJsonResult> getJson(QString path, QUrlQuery query);

  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
