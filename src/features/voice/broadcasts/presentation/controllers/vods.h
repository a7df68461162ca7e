#pragma once

#include "core/di/async_value.h"
#include "core/di/provider_container.h"
#include "features/voice/broadcasts/domain/entities/broadcast_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class BroadcastRemoteDataSource;

// One streamer's saved recordings, loaded when built; a deletion changes the
// list in place.
class Vods : public NotifierBase {
  Q_OBJECT
 public:
  using State = AsyncValue<QList<Vod>>;

  Vods(std::shared_ptr<BroadcastRemoteDataSource> api, QString streamer);

  const QString& streamer() const { return streamer_; }
  const State& state() const { return state_; }
  void build();
  // Deletes one recording: true once the service took it; never throws.
  QCoro::Task<bool> remove(QString id);

 private:
  QCoro::Task<> load();

  std::shared_ptr<BroadcastRemoteDataSource> api_;
  QString streamer_;
  State state_ = State::loading();
};

}  // namespace tavrune
