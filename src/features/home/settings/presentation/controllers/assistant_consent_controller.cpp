#include "features/home/settings/presentation/controllers/assistant_consent_controller.h"

#include "core/json/json_read.h"
#include "features/home/settings/data/datasources/settings_remote_data_source.h"

#include <QJsonObject>
#include <QPointer>

namespace tavrune {

AssistantConsentController::AssistantConsentController(std::shared_ptr<SettingsRemoteDataSource> source,
                                                       QObject* parent)
    : QObject(parent), source_(std::move(source)) {}

QCoro::Task<> AssistantConsentController::load() {
  QPointer<AssistantConsentController> self(this);
  auto source = source_;
  const std::optional<bool> transcribe = co_await source->transcribeOptOut();
  if (!self) co_return;
  if (transcribe) {
    transcribeOptOut = *transcribe;
    Q_EMIT changed();
  }
  const std::optional<bool> summary = co_await source->summaryOptOut();
  if (!self) co_return;
  if (summary) {
    summaryOptOut = *summary;
    Q_EMIT changed();
  }
  const std::optional<QJsonObject> captions = co_await source->captionSettings();
  if (!self) co_return;
  if (captions) {
    captionsOn = json::isTrue(captions->value(QStringLiteral("enabled")));
    captionsLang = json::text(captions->value(QStringLiteral("lang")));
    Q_EMIT changed();
  }
}

QCoro::Task<> AssistantConsentController::setTranscribeOptOut(bool value) {
  QPointer<AssistantConsentController> self(this);
  transcribeOptOut = value;
  Q_EMIT changed();
  auto source = source_;
  const std::optional<bool> answer = co_await source->setTranscribeOptOut(value);
  if (!self) co_return;
  transcribeOptOut = answer ? *answer : !value;
  Q_EMIT changed();
}

QCoro::Task<> AssistantConsentController::setSummaryOptOut(bool value) {
  QPointer<AssistantConsentController> self(this);
  summaryOptOut = value;
  Q_EMIT changed();
  auto source = source_;
  const std::optional<bool> answer = co_await source->setSummaryOptOut(value);
  if (!self) co_return;
  summaryOptOut = answer ? *answer : !value;
  Q_EMIT changed();
}

QCoro::Task<> AssistantConsentController::setCaptions(bool value) {
  if (transcribeOptOut) co_return;
  QPointer<AssistantConsentController> self(this);
  captionsOn = value;
  Q_EMIT changed();
  auto source = source_;
  const QString lang = captionsLang;
  const bool ok = co_await source->setCaptionSettings(value, lang);
  if (!self) co_return;
  if (!ok) {
    captionsOn = !value;
    Q_EMIT changed();
  }
}

}  // namespace tavrune
