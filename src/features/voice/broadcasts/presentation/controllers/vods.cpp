/*
 * Fetches a streamer's recordings on build() and removes single entries after a successful delete.
 * Both coroutines hold a guarded pointer, as the object can be destroyed while a request is
 * awaited.
 */
#include "features/voice/broadcasts/presentation/controllers/vods.h"

#include "features/voice/broadcasts/data/datasources/broadcast_remote_data_source.h"

#include <QPointer>

namespace tavrune {

Vods::Vods(std::shared_ptr<BroadcastRemoteDataSource> api, QString streamer)
    : api_(std::move(api)), streamer_(std::move(streamer)) {}

void Vods::build() { load(); }

QCoro::Task<> Vods::load() {
  QPointer<Vods> self(this);
  const std::shared_ptr<BroadcastRemoteDataSource> api = api_;
  State next = State::loading();
  try {
    const PostJsonResult reply = co_await api->vods(streamer_);
    // A status other than 200 shows as an empty list; the error state is kept for exceptions.
    next = State::data(reply.status == 200 ? readVods(reply.json) : QList<Vod>{});
  } catch (const std::exception& e) {
    next = State::error(QString::fromUtf8(e.what()));
  }
  if (!self) co_return;
  state_ = std::move(next);
  Q_EMIT changed();
}

QCoro::Task<bool> Vods::remove(QString id) {
  QPointer<Vods> self(this);
  const std::shared_ptr<BroadcastRemoteDataSource> api = api_;
  int status = 0;
  try {
    status = co_await api->vodDelete(id);
  } catch (...) {
    co_return false;
  }
  if (status != 200) co_return false;
  // The deletion has already succeeded, so the answer is still true even though no list is left to
  // update.
  if (!self) co_return true;
  QList<Vod> list = state_.hasData() ? state_.value() : QList<Vod>{};
  list.removeIf([&id](const Vod& v) { return v.id == id; });
  state_ = State::data(std::move(list));
  Q_EMIT changed();
  co_return true;
}

}  // namespace tavrune
