#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tavrune {

// The text key of a failed workbench request, by the reply's "error" code.
QString aiErrorKey(const QString& errorCode);
// The "error" code of a reply body, "" when there is none or it is no text.
QString aiErrorCode(int status, const QJsonObject& body);
bool aiSucceeded(int status);

// "Anthropic" for that provider, "OpenAI" for any other.
QString aiProviderName(const QString& provider);

// The body of a tool run: an empty target language is English, an empty game
// chess.
QJsonObject aiToolBody(const QString& kind, const QString& text, const QString& second);

// The chat's turns. A failure's text stands as the assistant's turn, shown
// and sent with later turns like any other.
class AiChatHistory {
 public:
  struct Turn {
    QString role;  // "user" or "assistant"
    QString content;
    bool failed = false;
  };

  void addUser(const QString& text) { turns_.append({QStringLiteral("user"), text, false}); }
  void addAssistant(const QString& text) { turns_.append({QStringLiteral("assistant"), text, false}); }
  void addFailure(const QString& text) { turns_.append({QStringLiteral("assistant"), text, true}); }

  const QList<Turn>& turns() const { return turns_; }
  // What goes to the service: every turn, failures included, in order.
  QJsonArray sent() const;

 private:
  QList<Turn> turns_;
};

}  // namespace tavrune
