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

// The text key for an assistant error code from the service; codes are
// compared exactly and anything unknown gets the generic text.
QString aiaErrorKey(const QString& code);
// The user's words for the code.
QString aiaErrorText(const QString& code);

}  // namespace tavrune
