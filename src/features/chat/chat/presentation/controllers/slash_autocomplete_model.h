#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

class GatewayClient;
class Timer;
struct GwEvent;

// The suggestions a bot computes for one option of the command sheet while
// the user types: a request after a 300 ms pause, and the choices the bot
// sends back over the gateway for the latest request only.
class SlashAutocompleteModel : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kPauseMs = 300;
  static constexpr int kShownSuggestions = 10;

  SlashAutocompleteModel(QString channelId, QString command, QString option, GatewayClient* gateway,
                         QObject* parent = nullptr);

  // Every edit of the field: the pause starts again.
  void setText(const QString& text);
  // At most ten choice maps, in the bot's order.
  const QList<QJsonObject>& suggestions() const { return suggestions_; }
  // The value a tapped chip puts into the field; the suggestions go.
  QString choose(int index);
  void take(const GwEvent& event);
  const QString& interactionId() const { return interaction_; }

 Q_SIGNALS:
  void suggestionsChanged();

 private:
  QCoro::Task<> request(QString text);

  QString channelId_;
  QString command_;
  QString option_;
  Timer* pause_ = nullptr;
  QString pending_;
  quint64 sent_ = 0;  // requests sent so far; a reply to an older one is dropped
  QString interaction_;
  QList<QJsonObject> suggestions_;
};

}  // namespace tavrune
