#pragma once

#include <QJsonObject>
#include <QString>

namespace tavrune {

// The channel assistant's state as the service and the AI_ASSISTANT event give it.
struct ChannelAssistant {
  bool active = false;
  QString mode;
  QString scope;
  bool speech = false;
  QString addedBy;

  static ChannelAssistant fromJson(const QJsonObject& json);
};

}  // namespace tavrune
