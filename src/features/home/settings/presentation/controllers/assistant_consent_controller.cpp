/*
 * Keeps the opt-outs and the caption switch in step with the assistant's remote source. A setter
 * changes its public field and emits changed() before the request, then settles the field once the
 * answer or an exception arrives. The work runs in coroutines that can outlive the controller, so
 * each one holds a QPointer to it and tests that after a wait before touching a member.
 */
#include "features/home/settings/presentation/controllers/assistant_consent_controller.h"

#include "core/di/provider_container.h"
#include "features/chat/assistant/ai_assistant_providers.h"
#include "features/chat/assistant/data/datasources/ai_assistant_remote_data_source.h"

#include <QPointer>

namespace tavrune {

AssistantConsentController::AssistantConsentController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(container) {}

QCoro::Task<> AssistantConsentController::load() {
  QPointer<AssistantConsentController> self(this);
  const std::shared_ptr<AiAssistantRemoteDataSource> source = container_.read(aiAssistantRemoteDataSourceProvider);
  try {
    const bool transcribe = co_await source->transcribeOptOut();
    if (!self) co_return;
    transcribeOptOut = transcribe;
    Q_EMIT changed();
  } catch (...) {
  }
  // A read that throws skips the check inside its try block, so this one ends the load when the
  // controller went away during a failed read.
  if (!self) co_return;
  try {
    const bool summary = co_await source->summaryOptOut();
    if (!self) co_return;
    summaryOptOut = summary;
    Q_EMIT changed();
  } catch (...) {
  }
  if (!self) co_return;
  try {
    const CaptionSettings captions = co_await source->captionSettings();
    if (!self) co_return;
    captionsOn = captions.enabled;
    captionsLang = captions.lang;
    Q_EMIT changed();
  } catch (...) {
  }
}

QCoro::Task<> AssistantConsentController::setTranscribeOptOut(bool value) {
  QPointer<AssistantConsentController> self(this);
  transcribeOptOut = value;
  Q_EMIT changed();
  const std::shared_ptr<AiAssistantRemoteDataSource> source = container_.read(aiAssistantRemoteDataSourceProvider);
  // Stands when the request throws: asking for true and failing puts the field back to false. An
  // answer from the service replaces it, even one that differs from the value asked for.
  bool kept = !value;
  try {
    kept = co_await source->setTranscribeOptOut(value);
  } catch (...) {
  }
  if (!self) co_return;
  transcribeOptOut = kept;
  Q_EMIT changed();
}

QCoro::Task<> AssistantConsentController::setSummaryOptOut(bool value) {
  QPointer<AssistantConsentController> self(this);
  summaryOptOut = value;
  Q_EMIT changed();
  const std::shared_ptr<AiAssistantRemoteDataSource> source = container_.read(aiAssistantRemoteDataSourceProvider);
  bool kept = !value;
  try {
    kept = co_await source->setSummaryOptOut(value);
  } catch (...) {
  }
  if (!self) co_return;
  summaryOptOut = kept;
  Q_EMIT changed();
}

QCoro::Task<> AssistantConsentController::setCaptions(bool value) {
  if (transcribeOptOut) co_return;
  QPointer<AssistantConsentController> self(this);
  captionsOn = value;
  Q_EMIT changed();
  const std::shared_ptr<AiAssistantRemoteDataSource> source = container_.read(aiAssistantRemoteDataSourceProvider);
  // The request carries the language together with the switch, so the current one is sent along
  // unchanged.
  const QString lang = captionsLang;
  bool ok = true;
  try {
    co_await source->setCaptionSettings(value, lang);
  } catch (...) {
    ok = false;
  }
  if (!self || ok) co_return;
  captionsOn = !value;
  Q_EMIT changed();
}

}  // namespace tavrune
