#pragma once

#include "features/chat/assistant/domain/entities/channel_assistant.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// One unread message handed to the catch-up summary.
struct CatchUpTurn {
  QString user;
  QString text;
};

// What the catch-up summary gave back.
struct CatchUpResult {
  QString summary;
  int redacted = 0;  // turns the service kept out of the summary
};

struct CaptionSettings {
  bool enabled = false;
  QString lang;
  bool transcribeRefused = false;
};

// The REST calls of the channel assistant, the channel catch-up, the user's
// two AI opt-outs and the voice captions. A reply outside 2xx throws
// ServerException with the service's "error" text, or "request failed"; a
// transport failure throws NetworkException.
class AiAssistantRemoteDataSource {
 public:
  explicit AiAssistantRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<ChannelAssistant> status(QString channelId);
  // "scope" goes only when not empty and "speech" only when true.
  QCoro::Task<ChannelAssistant> summon(QString channelId, QString scope, bool speech);
  QCoro::Task<> dismiss(QString channelId);
  QCoro::Task<> ask(QString channelId, QString question);

  // The turns go in the caller's order.
  QCoro::Task<CatchUpResult> catchUp(QList<CatchUpTurn> turns);
  QCoro::Task<bool> summaryOptOut();
  // The value the service kept.
  QCoro::Task<bool> setSummaryOptOut(bool optOut);
  QCoro::Task<bool> transcribeOptOut();
  QCoro::Task<bool> setTranscribeOptOut(bool optOut);
  QCoro::Task<CaptionSettings> captionSettings();
  QCoro::Task<> setCaptionSettings(bool enabled, QString lang);

 private:
  QCoro::Task<QJsonObject> get(QString path, QUrlQuery query = {});
  QCoro::Task<QJsonObject> post(QString path, QJsonObject body);

  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
