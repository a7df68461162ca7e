#pragma once

#include "core/di/async_value.h"
#include "core/di/provider_container.h"
#include "features/voice/broadcasts/domain/entities/broadcast_records.h"

#include <QList>
#include <QMetaObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class BroadcastRemoteDataSource;
class GatewayClient;
struct GwEvent;

// The broadcasts live in one guild: loaded once, then kept current by the
// realtime events and reloaded on every reconnect.
class LiveBroadcasts : public NotifierBase {
  Q_OBJECT
 public:
  using State = AsyncValue<QList<LiveBroadcast>>;

  LiveBroadcasts(std::shared_ptr<BroadcastRemoteDataSource> api, GatewayClient* gateway, QString guildId);
  ~LiveBroadcasts() override;

  const QString& guildId() const { return guildId_; }
  const State& state() const { return state_; }
  // Subscribes and loads; a second build replaces the first subscription.
  void build();

 private:
  QCoro::Task<> load(bool keepOnFailure);
  void onEvent(const GwEvent& event);
  // The list after one START, STOP or UPDATE of this guild; none for any
  // other event.
  std::optional<QList<LiveBroadcast>> applied(const QList<LiveBroadcast>& list, const GwEvent& event) const;
  void setState(State state);

  std::shared_ptr<BroadcastRemoteDataSource> api_;
  GatewayClient* gateway_;
  QString guildId_;
  State state_ = State::loading();
  QMetaObject::Connection subscription_;
  // The load in flight: its number, and the events that came while it ran,
  // played onto its result so a stop during a load leaves no dead entry.
  int loadSeq_ = 0;
  bool loading_ = false;
  QList<GwEvent> duringLoad_;
};

}  // namespace tavrune
