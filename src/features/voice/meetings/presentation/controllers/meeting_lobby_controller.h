#pragma once

#include "core/di/reply_order.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace tavrune {

class GatewayClient;
class MeetingsRemoteDataSource;
class Timer;
struct GwEvent;

// The guests waiting at a meeting's door, reloaded every 5 s and whenever the
// gateway says the meeting's lobby changed, and what a participant does at
// the door (admit, deny, kick, lock, end). The service decides who may act;
// a refusal comes back as a message.
class MeetingLobbyController : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kReloadMs = 5000;

  MeetingLobbyController(std::shared_ptr<MeetingsRemoteDataSource> meetings, QString code, GatewayClient* gateway,
                         QObject* parent = nullptr);

  const QString& code() const { return code_; }
  // Guests whose "admitted" is not true, in reply order.
  const QList<QJsonObject>& waiting() const { return waiting_; }
  bool locked() const { return locked_; }
  bool expired() const { return expired_; }
  bool reloading() const { return timer_ != nullptr && timerActive(); }

  QCoro::Task<> refresh();
  QCoro::Task<bool> admit(QString guestId);
  QCoro::Task<bool> deny(QString guestId);
  QCoro::Task<bool> kick(QString identity);
  QCoro::Task<bool> toggleLock();
  // Ends the meeting; the caller leaves the media room whatever the answer.
  QCoro::Task<bool> end();

  void onGatewayEvent(const GwEvent& event);

 Q_SIGNALS:
  void changed();
  // A text key or a translated service text to show for a moment.
  void notice(const QString& text, int durationMs);

 private:
  bool timerActive() const;
  // Awaits a request already under way and tells a refusal.
  QCoro::Task<bool> act(QCoro::Task<> request);

  std::shared_ptr<MeetingsRemoteDataSource> meetings_;
  QString code_;
  Timer* timer_ = nullptr;
  ReplyOrder order_;
  QList<QJsonObject> waiting_;
  bool locked_ = false;
  bool expired_ = false;
};

}  // namespace tavrune
