#pragma once

#include "core/error/result.h"
#include "features/chat/assistant/domain/entities/channel_assistant.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

// The channel assistant's four operations as failure-or-value results.
class AiAssistantRepository {
 public:
  virtual ~AiAssistantRepository() = default;

  virtual QCoro::Task<Result<ChannelAssistant>> status(QString channelId) = 0;
  virtual QCoro::Task<Result<ChannelAssistant>> summon(QString channelId, QString scope, bool speech) = 0;
  virtual QCoro::Task<VoidResult> dismiss(QString channelId) = 0;
  virtual QCoro::Task<VoidResult> ask(QString channelId, QString question) = 0;
};

}  // namespace tavrune
