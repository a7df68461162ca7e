/*
 * Keeps one guild's list of live broadcasts by merging a fetched list with gateway events. build()
 * subscribes first and then starts load(), so events that arrive during the request are seen.
 * onEvent() folds a matching event into the current state through applied() and, while a load
 * runs, also stores it so that load() can replay it over the fetched list. A "__ready" event
 * starts another load. New states go through setState(), which emits changed().
 */
#include "features/voice/broadcasts/presentation/controllers/live_broadcasts.h"

#include "core/json/json_read.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "features/voice/broadcasts/data/datasources/broadcast_remote_data_source.h"

#include <QPointer>

#include <algorithm>

namespace tavrune {

LiveBroadcasts::LiveBroadcasts(std::shared_ptr<BroadcastRemoteDataSource> api, GatewayClient* gateway, QString guildId)
    : api_(std::move(api)), gateway_(gateway), guildId_(std::move(guildId)) {}

LiveBroadcasts::~LiveBroadcasts() { QObject::disconnect(subscription_); }

void LiveBroadcasts::build() {
  QObject::disconnect(subscription_);
  if (gateway_) subscription_ = connect(gateway_, &GatewayClient::event, this, &LiveBroadcasts::onEvent);
  load(false);
}

QCoro::Task<> LiveBroadcasts::load(bool keepOnFailure) {
  // With loads 1 and 2 in flight, load 1 finds loadSeq_ at 2 when it resumes, drops its result and
  // leaves loading_ and the stored events to load 2.
  const int seq = ++loadSeq_;
  loading_ = true;
  duringLoad_.clear();
  // The object can be destroyed during the await, which this pointer reveals afterwards; the local
  // shared_ptr keeps the data source alive until the coroutine ends.
  QPointer<LiveBroadcasts> self(this);
  const std::shared_ptr<BroadcastRemoteDataSource> api = api_;
  std::optional<QList<LiveBroadcast>> list;
  QString failure;
  try {
    const PostJsonResult reply = co_await api->liveList(guildId_);
    // Only an exception leaves the list unset. A status other than 200 gives an empty list and
    // takes the success path below.
    list = reply.status == 200 ? readLiveBroadcasts(reply.json) : QList<LiveBroadcast>{};
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("error");
  }
  if (!self || seq != loadSeq_) co_return;
  loading_ = false;
  const QList<GwEvent> replay = std::exchange(duringLoad_, {});
  if (!list) {
    // A failed reload after "__ready" keeps what is already shown; only the load from build()
    // turns a failure into an error state.
    if (!keepOnFailure) setState(State::error(failure));
    co_return;
  }
  for (const GwEvent& e : replay) {
    if (auto next = applied(*list, e)) list = std::move(next);
  }
  setState(State::data(*list));
}

void LiveBroadcasts::onEvent(const GwEvent& event) {
  if (event.t == QLatin1String("__ready")) {
    load(true);
    return;
  }
  const QList<LiveBroadcast> current = state_.hasData() ? state_.value() : QList<LiveBroadcast>{};
  std::optional<QList<LiveBroadcast>> next = applied(current, event);
  if (!next) return;
  // Stored only once applied() has accepted it, so events of other guilds or types don't pile up
  // during a load.
  if (loading_) duringLoad_.append(event);
  setState(State::data(std::move(*next)));
}

std::optional<QList<LiveBroadcast>> LiveBroadcasts::applied(const QList<LiveBroadcast>& list,
                                                            const GwEvent& event) const {
  const bool start = event.t == QLatin1String("BROADCAST_START");
  const bool stop = event.t == QLatin1String("BROADCAST_STOP");
  const bool update = event.t == QLatin1String("BROADCAST_UPDATE");
  if (!start && !stop && !update) return std::nullopt;
  const QJsonObject& d = event.d;
  const QString guild = d.contains(QLatin1String("guildId")) ? json::text(d.value(QLatin1String("guildId"))) : event.g;
  if (guild != guildId_) return std::nullopt;
  const QString streamer = json::text(d.value(QLatin1String("streamer")));
  if (streamer.isEmpty()) return std::nullopt;
  const QString key = streamer.toLower();
  const auto same = [&key](const LiveBroadcast& b) { return b.streamer.toLower() == key; };

  QList<LiveBroadcast> out;
  // The new entry goes in first and replaces one by the same streamer, whatever the letter case.
  // The stable sort then keeps it ahead of an equal start time: 200 added to 300 and 100 gives
  // 300, 200, 100.
  if (start) {
    out.append(LiveBroadcast{streamer, json::text(d.value(QLatin1String("title"))), 0,
                             json::numberInt(d.value(QLatin1String("startedAt")))});
    for (const LiveBroadcast& b : list) {
      if (!same(b)) out.append(b);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const LiveBroadcast& a, const LiveBroadcast& b) { return a.startedAt > b.startedAt; });
  } else if (stop) {
    for (const LiveBroadcast& b : list) {
      if (!same(b)) out.append(b);
    }
  } else {
    const qint64 viewers = json::numberInt(d.value(QLatin1String("viewers")));
    for (const LiveBroadcast& b : list) out.append(same(b) ? b.withViewers(viewers) : b);
  }
  return out;
}

void LiveBroadcasts::setState(State state) {
  state_ = std::move(state);
  Q_EMIT changed();
}

}  // namespace tavrune
