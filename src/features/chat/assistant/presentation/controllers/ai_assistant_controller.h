#pragma once

#include "core/di/provider_container.h"
#include "features/chat/assistant/domain/entities/channel_assistant.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// The channel assistant's entry point. Holds no state and never throws:
// status gives the assistant or none on any failure; summon, dismiss and ask
// give none on success, else the failure's message ("error" when it has
// none), which aiaErrorText turns into the user's words.
class AiAssistantController : public QObject {
  Q_OBJECT
 public:
  explicit AiAssistantController(ProviderContainer& container, QObject* parent = nullptr);

  QCoro::Task<std::optional<ChannelAssistant>> status(QString channelId);
  // The assistant the service answers with is dropped: the page learns of it
  // from the AI_ASSISTANT event.
  QCoro::Task<std::optional<QString>> summon(QString channelId, QString scope, bool speech);
  QCoro::Task<std::optional<QString>> dismiss(QString channelId);
  QCoro::Task<std::optional<QString>> ask(QString channelId, QString question);

 private:
  QPointer<ProviderContainer> container_;
};

}  // namespace tavrune
