#pragma once

#include "core/call/direct_call.h"

#include <QJsonObject>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class GatewayClient;
class HttpClient;
class VoiceSession;
struct GwEvent;

// The process-wide call coordinator: follows the call events of the gateway
// and the voice session while a session token is set (attach) and forgets
// both calls at sign-out (detach).
class CallService : public QObject {
  Q_OBJECT
 public:
  explicit CallService(QObject* parent = nullptr);

  static CallService& instance();

  // Replaces an earlier attachment.
  void attach(std::shared_ptr<HttpClient> client, GatewayClient& gateway, VoiceSession& voice);
  // Sends nothing and leaves the voice room alone.
  void detach();

  bool attached() const { return static_cast<bool>(gatewaySubscription_); }
  const std::optional<DirectCall>& incoming() const { return incoming_; }
  const std::optional<DirectCall>& active() const { return active_; }
  bool busy() const { return busy_; }

  // Starts an outgoing call to `peer` or to the group `group` (the other
  // left empty) and joins its room. Answers nothing on success (or when a
  // start is already under way), else the service's error text or
  // "error_short".
  // A call already running is ended first.
  QCoro::Task<std::optional<QString>> start(QString me, QString peer, QString group);
  // Takes the ringing call and joins its room. Answers nothing on success,
  // when nothing rings or the call is gone (410), else "error_short".
  QCoro::Task<std::optional<QString>> accept(QString me);
  // Refuses the ringing call; the answer of the service is not waited for.
  void decline();

 Q_SIGNALS:
  void changed();

 private:
  void onGatewayEvent(const GwEvent& event);
  void onVoiceChanged();
  void endCall(const DirectCall& call);
  QCoro::Task<> enterCall(QJsonObject reply, QString title, QString me);
  // Whether the call was declined or ended while its start or accept was
  // under way (the event can beat the reply).
  bool endedMeanwhile(const DirectCall& call) const;

  std::shared_ptr<HttpClient> client_;
  QPointer<VoiceSession> voice_;
  QMetaObject::Connection gatewaySubscription_;
  QMetaObject::Connection voiceSubscription_;
  std::optional<DirectCall> incoming_;
  std::optional<DirectCall> active_;
  bool busy_ = false;
  // Ids the service said were ended or declined, for replies still on their way.
  QSet<QString> endedIds_;
  QSet<QString> declinedIds_;
};

}  // namespace tavrune
