#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

class GatewayClient;
class Timer;
struct GwEvent;

// What a bot made of one interaction.
struct BotInteractionOutcome {
  enum class Kind { Reply, Modal, Timeout };
  Kind kind = Kind::Timeout;
  QJsonObject data;  // the reply or form payload; empty for a time-out
};

// Waits for the bot's answer to one interaction: its gateway events
// (INTERACTION_REPLY, INTERACTION_MODAL, INTERACTION_ACK) and, with polling,
// the result endpoint. An acknowledged interaction gets 300 s more. The
// wait's end stops its poller; the object deletes itself once a poll still
// out has come back and await()'s caller has woken; callers keep a QPointer.
class BotInteractionWait : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kDeferredExtraMs = 300'000;
  static constexpr int kFastPolls = 8;
  static constexpr int kMaxPolls = 300;
  static constexpr qint64 kFastPollMs = 1'000;
  static constexpr qint64 kSlowPollMs = 5'000;

  BotInteractionWait(QString interactionId, qint64 initialMs, bool poll, GatewayClient* gateway);

  // Starts waiting; emits finished exactly once.
  void start();
  // One gateway event (the wait's own subscription feeds this too).
  void take(const GwEvent& event);

  const QString& interactionId() const { return id_; }
  bool deferred() const { return deferred_; }
  int polls() const { return polls_; }

  // Starts a wait and completes with its outcome.
  static QCoro::Task<BotInteractionOutcome> await(QString interactionId, qint64 initialMs, bool poll,
                                                  GatewayClient* gateway, std::function<void()> onDeferred);

 Q_SIGNALS:
  // The bot acknowledged it: at most once per wait.
  void deferredMarked();
  void finished(const tavrune::BotInteractionOutcome& outcome);

 private:
  void markDeferred();
  void settle(BotInteractionOutcome::Kind kind, const QJsonObject& data);
  void onDeadline();
  void finish(const BotInteractionOutcome& outcome);
  void nextPoll();
  QCoro::Task<> pollOnce();
  void endPolling();
  void releaseWhenDone();

  QString id_;
  qint64 initialMs_;
  bool poll_;
  QPointer<GatewayClient> gateway_;
  QMetaObject::Connection subscription_;
  Timer* deadline_ = nullptr;
  Timer* pollSleep_ = nullptr;
  bool settled_ = false;
  bool finished_ = false;
  bool deferred_ = false;
  bool extended_ = false;
  bool polling_ = false;
  bool awaited_ = false;  // await()'s caller is still to be woken
  int polls_ = 0;
};

}  // namespace tavrune
