#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class GatewayClient;
class PollsController;
struct GwEvent;

// The polls that the page's messages carry, for their painted cards: each
// loaded once when its row is first laid out, reloaded on reconnect and on
// its own "POLL_UPDATE", and replaced by the reply of a vote or a close.
class PollCards : public QObject {
  Q_OBJECT
 public:
  PollCards(std::shared_ptr<PollsController> polls, GatewayClient* gateway, QObject* parent = nullptr);

  // The poll last received; none before the first successful load. Asking
  // for an unknown poll starts its load.
  std::optional<QJsonObject> poll(qint64 pollId);
  QCoro::Task<> load(qint64 pollId);
  // Each answers the HTTP status; 200 has already replaced the poll.
  QCoro::Task<int> vote(qint64 pollId, qint64 optionId);
  QCoro::Task<int> close(qint64 pollId);
  // The voters of one option; empty on any failure.
  QCoro::Task<QStringList> voters(qint64 pollId, qint64 optionId);

  void take(const GwEvent& event);

 Q_SIGNALS:
  void pollChanged(qint64 pollId);

 private:
  void store(qint64 pollId, const QJsonObject& poll);

  std::shared_ptr<PollsController> controller_;
  QHash<qint64, QJsonObject> polls_;
  QSet<qint64> known_;
  QSet<qint64> loading_;
  QSet<qint64> stale_;
};

}  // namespace tavrune
