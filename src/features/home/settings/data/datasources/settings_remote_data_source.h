#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// The account switches of the settings page that live on the service: the
// safety mode and the voice assistant's consents and captions. Never throws:
// a read answers none and a write false unless the service answered 2xx with
// the expected body.
class SettingsRemoteDataSource {
 public:
  explicit SettingsRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  // GET "/account/safety": "safetyMode" of a 2xx map reply.
  QCoro::Task<std::optional<bool>> getSafetyMode();
  // POST "/account/safety" with {"on"}: true on 2xx.
  QCoro::Task<bool> setSafetyMode(bool on);

  // GET "/ai/assistant/consent" -> "transcribeOptOut".
  QCoro::Task<std::optional<bool>> transcribeOptOut();
  // GET "/ai/catchup/optout" -> "optOut".
  QCoro::Task<std::optional<bool>> summaryOptOut();
  // GET "/voice/captions" -> "captions" {"enabled", "lang"}.
  QCoro::Task<std::optional<QJsonObject>> captionSettings();
  // POST "/ai/assistant/consent" {"optOut"}: the reply's "transcribeOptOut".
  QCoro::Task<std::optional<bool>> setTranscribeOptOut(bool optOut);
  // POST "/ai/catchup/optout" {"optOut"}: the reply's "optOut".
  QCoro::Task<std::optional<bool>> setSummaryOptOut(bool optOut);
  // POST "/voice/captions" {"enabled", "lang"}: true on 2xx.
  QCoro::Task<bool> setCaptionSettings(bool enabled, QString lang);

 private:
  // The reply map of a 2xx answer; none otherwise.
  QCoro::Task<std::optional<QJsonObject>> readMap(QString path);
  QCoro::Task<std::optional<QJsonObject>> postMap(QString path, QJsonObject body);

  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
