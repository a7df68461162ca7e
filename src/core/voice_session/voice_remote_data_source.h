#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// A JSON reply with its status; {} and 0 when there was no usable answer.
struct VoiceJsonReply {
  QJsonObject json;
  int status = 0;
};

// Every REST request of the voice session and the voice controls. Reply
// statuses are handed back, never thrown: the callers decide.
class VoiceRemoteDataSource {
 public:
  explicit VoiceRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  // The reply's status of any value (0 when it carries none); 408 on a
  // time-out; other transport failures are thrown.
  QCoro::Task<int> post(QString path, QJsonObject body);
  // Never throws for transport failures: they read as {} and 0.
  QCoro::Task<VoiceJsonReply> getJson(QString path, QUrlQuery query);
  // POST "/voice/activity/start": a time-out gives {} and 408; other
  // transport failures are thrown.
  QCoro::Task<VoiceJsonReply> postJson(QJsonObject body);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
