// The encoder broadcast, watching, chat, CDN output, clips and the realtime
// events of BroadcastSession.
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"

#include "core/app_kernel/prefs.h"
#include "core/format_helpers/text_helpers.h"
#include "core/json/json_read.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "core/time/clock.h"
#include "features/voice/broadcasts/data/datasources/broadcast_remote_data_source.h"

#include <QPointer>

namespace tavrune {

namespace {

// Turns a refused CDN or clip request into a text key. The two callers differ in one case: a 409
// gives "cdn_off" to createClip() and "error_short" to enableCdn(). A status not listed also gives
// "error_short".
QString broadcastFailureKey(int status, bool clip) {
  switch (status) {
    case 503:
      return QStringLiteral("cdn_unavailable");
    case 403:
      return QStringLiteral("premium_required");
    case 404:
      return QStringLiteral("broadcast_not_live");
    case 409:
      return clip ? QStringLiteral("cdn_off") : QStringLiteral("error_short");
    default:
      return QStringLiteral("error_short");
  }
}

// Differs from broadcastFailureKey() for a 403, which here gives "no_access2" and not
// "premium_required". A request that throws never gets here; watchIn() reports it as "error_short"
// itself.
QString watchFailureKey(int status) {
  if (status == 404) return QStringLiteral("broadcast_not_live");
  if (status == 403) return QStringLiteral("no_access2");
  return QStringLiteral("error_short");
}

}  // namespace

// The session switches to streamer state before the service answers, so the page can show the
// start at once; a refusal undoes this with reset(). The ingest address and key are taken over
// only from a 200 reply. None is returned on success, and also when the session was destroyed
// during the wait.
QCoro::Task<std::optional<QString>> BroadcastSession::startObsBroadcast(QString guildId, QString title,
                                                                        QString inputType) {
  // The coroutine can outlive the session while it waits, so no member may be touched after the
  // co_await until this pointer has been checked.
  QPointer<BroadcastSession> self(this);
  const int op = ++op_;
  opKind_ = OpKind::Start;
  starting_ = true;
  pendingWatch_.clear();
  // Runs while streamer_ still names the broadcast watched so far, because the leave message is
  // addressed with it.
  stopWatchBeat();
  // liveFromApp() holds only with the old mode_, obsActive_ and room_, so an in-app broadcast has
  // to be dropped before the room goes and those fields change.
  if (room_) {
    dropOwnLiveRoom();
    teardown();
  }
  mode_ = BroadcastMode::Streamer;
  obsActive_ = true;
  guildId_ = guildId;
  myName_ = Prefs::currentUser().value_or(QString());
  stopping_ = false;
  ended_ = false;
  saving_ = false;
  durationLimitHit_ = false;
  cdnWatch_ = false;
  viewers_ = 0;
  hlsUrl_.clear();
  statusKey_.clear();
  errorText_.clear();
  chat_.clear();
  notify();

  PostJsonResult reply;
  bool thrown = false;
  startAsked_ = true;
  try {
    QCoro::Task<PostJsonResult> sending = api()->obs(guildId, inputType, title);
    reply = co_await sending;
  } catch (...) {
    thrown = true;
  }
  if (!self) co_return std::nullopt;
  // Only the newest operation may lower the flag: a later start can be waiting under the same
  // flag, and its end events must stay ignored.
  if (op == op_) startAsked_ = false;
  if (op != op_) {
    // The service opened an ingest that nobody here wants any more, so it is told to stop.
    // Example: this start is number 4 and a watch raised op_ to 5; the late 200 leads to
    // fireStop(). Had number 5 been another start, the stop is held back, since it names no
    // broadcast and could end the newer one.
    if (!thrown && reply.status == 200 && opKind_ != OpKind::Start) fireStop();
    co_return QStringLiteral("error_short");
  }
  starting_ = false;
  startAsked_ = false;
  if (thrown || reply.status != 200) {
    reset();
    co_return !thrown && reply.status == 403 ? QStringLiteral("no_access2") : QStringLiteral("error_short");
  }
  const QJsonObject& j = reply.json;
  // The fallback applies only when the key is absent; a key that is present goes through
  // json::text() whatever its value.
  const auto textOf = [&j](const char* key, const QString& missing) {
    return j.contains(QLatin1String(key)) ? json::text(j.value(QLatin1String(key))) : missing;
  };
  streamer_ = textOf("streamer", myName_);
  // The fallback is lower-cased because onGateway() compares the lower-cased streamer of an event
  // with this id: "NightOwl" is kept as "nightowl".
  broadcastId_ = textOf("broadcastId", streamer_.toLower());
  title_ = textOf("title", title);
  rtmpUrl_ = textOf("rtmpUrl", QString());
  streamKey_ = textOf("streamKey", QString());
  inputType_ = textOf("inputType", inputType);
  subscribeGateway();
  notify();
  co_return std::nullopt;
}

// Raising op_ makes a start that still waits see itself as superseded. With opKind_ at Other, its
// late 200 reply then sends a second stop, which covers an ingest the service opened after the
// first one. That start no longer clears starting_, so it is cleared here.
QCoro::Task<> BroadcastSession::stopObsBroadcast() {
  if (!obsActive_) co_return;
  ++op_;
  opKind_ = OpKind::Other;
  starting_ = false;
  startAsked_ = false;
  pendingWatch_.clear();
  endObsBroadcast();
}

// Leaves op_ alone, so watchIn() can call it after taking its own number without superseding
// itself. Callers that end the broadcast for the user raise op_ first.
void BroadcastSession::endObsBroadcast() {
  if (!obsActive_) return;
  stopping_ = true;
  fireStop();
  if (room_) teardown();
  reset();
}

QCoro::Task<std::optional<QString>> BroadcastSession::watch(QString streamer) {
  return watchIn(std::move(streamer), false);
}

// Shared by watch() and the way back from the CDN stream. It clears away the old activity, asks
// the service for a token, then joins the room with it. None means joined, already in that room,
// or superseded; a text key means the watch failed.
QCoro::Task<std::optional<QString>> BroadcastSession::watchIn(QString streamer, bool keepChat) {
  const QString wanted = streamer.toLower();
  if (room_ && mode_ == BroadcastMode::Viewer && broadcastId_ == wanted) co_return std::nullopt;
  QPointer<BroadcastSession> self(this);
  const int op = ++op_;
  opKind_ = OpKind::Watch;
  starting_ = false;
  startAsked_ = false;
  // Users may watch their own encoder broadcast, and then the ingest goes on behind the viewer.
  // With broadcastId_ "nightowl", watching "NightOwl" keeps it, while watching any other streamer
  // ends it first.
  if (obsActive_ && wanted != broadcastId_) endObsBroadcast();
  // Must come before the reply replaces streamer_, or the leave would name the new broadcast.
  stopWatchBeat();
  if (room_) {
    dropOwnLiveRoom();
    teardown();
  }
  pendingWatch_ = wanted;
  mode_ = BroadcastMode::Viewer;
  myName_ = Prefs::currentUser().value_or(QString());
  stopping_ = false;
  ended_ = false;
  cdnWatch_ = false;
  hlsUrl_.clear();
  // A watch of the own encoder broadcast keeps its guild, which is needed again when
  // restoreObsStreamer() brings the streamer view back.
  if (!obsActive_) guildId_.clear();
  if (!keepChat) chat_.clear();
  statusKey_ = QStringLiteral("connecting");
  notify();

  // A watch that failed: back to the own encoder broadcast, else idle.
  const auto failed = [this](QString key) -> std::optional<QString> {
    pendingWatch_.clear();
    if (obsActive_) {
      restoreObsStreamer();
    } else {
      mode_ = BroadcastMode::Idle;
      statusKey_.clear();
      errorText_.clear();
      notify();
    }
    return key;
  };
  PostJsonResult reply;
  bool thrown = false;
  try {
    QCoro::Task<PostJsonResult> sending = api()->watch(streamer);
    reply = co_await sending;
  } catch (...) {
    thrown = true;
  }
  // Superseded (another watch or start, a leave, the page closed): nothing
  // to report, and the newer operation owns the session now.
  if (!self || op != op_) co_return std::nullopt;
  if (thrown) co_return failed(QStringLiteral("error_short"));
  if (reply.status != 200) co_return failed(watchFailureKey(reply.status));
  const QJsonObject& j = reply.json;
  // The service's spelling of the name wins over the one the caller passed; the id for matching
  // events is derived from it.
  streamer_ = j.contains(QLatin1String("streamer")) ? json::text(j.value(QLatin1String("streamer"))) : streamer;
  broadcastId_ = streamer_.toLower();
  title_ = json::text(j.value(QLatin1String("title")));
  viewers_ = json::numberInt(j.value(QLatin1String("viewers")));
  hlsUrl_ = json::text(j.value(QLatin1String("hlsUrl")));
  QCoro::Task<bool> joining = connectRoom(j, op);
  const bool current = co_await joining;
  if (!self || !current) co_return std::nullopt;
  pendingWatch_.clear();
  // A true result from connectRoom() says only that this operation is still the newest. Whether
  // the join worked is told by room_.
  if (room_) co_return std::nullopt;
  if (obsActive_) {
    restoreObsStreamer();
  } else {
    reset();
  }
  co_return QStringLiteral("error_short");
}

// Returns from watching to the encoder broadcast that kept running. The ingest address, key and
// input type are left as they are because the encoder still uses them; the chat of the watch is
// dropped.
void BroadcastSession::restoreObsStreamer() {
  mode_ = BroadcastMode::Streamer;
  stopping_ = false;
  ended_ = false;
  cdnWatch_ = false;
  statusKey_.clear();
  errorText_.clear();
  chat_.clear();
  notify();
}

// Also cancels a watch still waiting for its token: the raised op_ makes watchIn() discard the
// reply, and watchPulse() likewise.
QCoro::Task<> BroadcastSession::leaveWatch() {
  if (mode_ != BroadcastMode::Viewer) co_return;
  ++op_;
  opKind_ = OpKind::Other;
  pendingWatch_.clear();
  stopping_ = true;
  teardown();
  if (obsActive_) {
    restoreObsStreamer();
  } else {
    reset();
  }
}

void BroadcastSession::closeWatchOf(const QString& streamer) {
  if (mode_ != BroadcastMode::Viewer) return;
  const QString lower = streamer.toLower();
  // pendingWatch_ covers a watch without a reply yet, since broadcastId_ changes only when the
  // reply arrives. The task need not be awaited: QCoro tasks run at once up to their first
  // suspension, and leaveWatch() has none.
  if (pendingWatch_ == lower || broadcastId_ == lower) leaveWatch();
}

// Swaps the media room for the CDN stream and back within one watch. On the CDN there is no room
// connection, so regular beats to the service take its place; they also reveal that the broadcast
// is over.
QCoro::Task<> BroadcastSession::setCdnWatch(bool on) {
  if (mode_ != BroadcastMode::Viewer || on == cdnWatch_) co_return;
  if (on) {
    if (hlsUrl_.isEmpty()) co_return;
    cdnWatch_ = true;
    stopping_ = true;
    if (room_) teardown();
    subscribeGateway();
    if (watchBeatTimer_) {
      watchBeatTimer_->stop();
      watchBeatTimer_->deleteLater();
    }
    watchBeatTimer_ = Clock::instance().createTimer(this);
    connect(watchBeatTimer_, &Timer::timeout, this, [this] { watchPulse(); });
    watchBeatTimer_->start(kWatchBeatMs);
    // The first beat goes out now; the timer alone would send it only after 20 seconds.
    // watchPulse() does nothing unless cdnWatch_ is already set.
    watchPulse();
    statusKey_.clear();
    errorText_.clear();
    notify();
    co_return;
  }
  // Switching on tore the room down, so watchIn() does not take its early return for the same
  // streamer and fetches a fresh token. It also stops the beats and sends the leave for the CDN
  // watch.
  cdnWatch_ = false;
  notify();
  if (streamer_.isEmpty()) co_return;
  // The same broadcast seen another way: its chat goes on.
  QCoro::Task<std::optional<QString>> joining = watchIn(streamer_, true);
  co_await joining;
}

QCoro::Task<> BroadcastSession::watchPulse() {
  if (mode_ != BroadcastMode::Viewer || !cdnWatch_) co_return;
  QPointer<BroadcastSession> self(this);
  const int op = op_;
  PostJsonResult reply;
  try {
    QCoro::Task<PostJsonResult> beat = api()->watchHeartbeat(streamer_);
    reply = co_await beat;
  } catch (...) {
    co_return;
  }
  // A reply that belongs to an earlier operation, or that arrives after the switch back to the
  // room, must not mark the present watch as ended.
  if (!self || op != op_ || !cdnWatch_ || reply.status != 200) co_return;
  const QJsonValue ok = reply.json.value(QLatin1String("ok"));
  // Only an explicit boolean false ends the watch. A missing or oddly typed "ok", an error status
  // or an exception leaves the timer running, and the next beat asks again.
  if (!ok.isBool() || ok.toBool()) co_return;
  stopWatchBeat(false);
  ended_ = true;
  notify();
}

// Without a running timer nothing is sent, so repeated calls give one leave at most. Pass false
// when the service itself reported the end and needs no leave.
void BroadcastSession::stopWatchBeat(bool sendLeave) {
  if (!watchBeatTimer_) return;
  watchBeatTimer_->stop();
  // The stop can come from within the timer's own timeout, so deletion waits for the event loop.
  watchBeatTimer_->deleteLater();
  watchBeatTimer_ = nullptr;
  if (sendLeave && !streamer_.isEmpty()) fireWatchLeave(streamer_);
}

QCoro::Task<> BroadcastSession::setQuality(VideoQuality quality) {
  quality_ = quality;
  QPointer<BroadcastSession> self(this);
  QCoro::Task<> applying = applyQuality();
  co_await applying;
  if (self) notify();
}

QCoro::Task<> BroadcastSession::applyQuality() {
  if (!room_) co_return;
  QPointer<MediaRoomClient> room(room_.get());
  const VideoQuality wanted = quality_;
  for (const ParticipantInfo& p : room_->remoteParticipants()) {
    for (const TrackPublication& t : p.tracks) {
      // Muted and disabled tracks are asked too, unlike in streamTrack(), so the chosen layer is
      // already requested when they come back.
      if (t.kind != TrackKind::Video || !t.subscriptionAllowed || !t.hasTrack) continue;
      // Each request below suspends, and the room may be torn down before the next track's turn. A
      // request that fails is passed over and the remaining tracks are still asked.
      if (!room) co_return;
      try {
        QCoro::Task<> asking = room->setVideoQuality(p.identity, t.sid, wanted);
        co_await asking;
      } catch (...) {
      }
    }
  }
}

// Worked out afresh on each call. With a camera listed before a screen share, the camera is
// remembered in "other" but the share is returned; the camera is used only if no share turns up.
std::optional<QString> BroadcastSession::streamTrack() const {
  if (!room_) return std::nullopt;
  std::optional<QString> other;
  for (const ParticipantInfo& p : room_->remoteParticipants()) {
    for (const TrackPublication& t : p.tracks) {
      if (t.kind != TrackKind::Video || !t.subscriptionAllowed || !t.enabled || !t.hasTrack || t.muted) continue;
      if (t.source == TrackSource::ScreenShare) return t.sid;
      if (!other) other = t.sid;
    }
  }
  return other;
}

// The line is not added to chat_ here; lines enter it through BROADCAST_CHAT in onGateway(). A
// failed send is dropped without a message to the caller.
QCoro::Task<> BroadcastSession::sendChat(QString text) {
  if (text.isEmpty() || streamer_.isEmpty() || mode_ == BroadcastMode::Idle) co_return;
  try {
    QCoro::Task<int> sending = api()->chat(streamer_, text);
    co_await sending;
  } catch (...) {
  }
}

// Takes no new number, because it belongs to the broadcast already running; op is only compared
// afterwards, so an address that arrives late is not stored on a newer operation.
QCoro::Task<std::optional<QString>> BroadcastSession::enableCdn(bool save) {
  if (mode_ != BroadcastMode::Streamer) co_return QStringLiteral("error_short");
  QPointer<BroadcastSession> self(this);
  const int op = op_;
  PostJsonResult reply;
  try {
    QCoro::Task<PostJsonResult> sending = api()->cdn(save);
    reply = co_await sending;
  } catch (...) {
    co_return QStringLiteral("error_short");
  }
  if (reply.status != 200) co_return broadcastFailureKey(reply.status, false);
  const QString url = json::text(reply.json.value(QLatin1String("hlsUrl")));
  if (url.isEmpty()) co_return QStringLiteral("error_short");
  // The broadcast it was asked for ended meanwhile: nothing to show it on.
  if (!self || op != op_ || mode_ != BroadcastMode::Streamer) co_return QStringLiteral("error_short");
  hlsUrl_ = url;
  if (reply.json.contains(QLatin1String("saving"))) saving_ = json::isTrue(reply.json.value(QLatin1String("saving")));
  notify();
  co_return std::nullopt;
}

// Nothing of the session is read or written after the wait, so no lifetime or op_ check is needed;
// the address goes only to the caller.
QCoro::Task<BroadcastSession::ClipResult> BroadcastSession::createClip() {
  if (mode_ != BroadcastMode::Streamer) co_return ClipResult{QStringLiteral("error_short"), std::nullopt};
  PostJsonResult reply;
  try {
    QCoro::Task<PostJsonResult> sending = api()->clip();
    reply = co_await sending;
  } catch (...) {
    co_return ClipResult{QStringLiteral("error_short"), std::nullopt};
  }
  if (reply.status != 200) co_return ClipResult{broadcastFailureKey(reply.status, true), std::nullopt};
  const QString url = json::text(reply.json.value(QLatin1String("url")));
  if (url.isEmpty()) co_return ClipResult{QStringLiteral("error_short"), std::nullopt};
  co_return ClipResult{std::nullopt, url};
}

void BroadcastSession::subscribeGateway() {
  // The connection tests true while it is live. A second one would run onGateway() twice per event
  // and double every chat line.
  if (gatewaySub_) return;
  gatewaySub_ = connect(&gateway(), &GatewayClient::event, this, &BroadcastSession::onGateway);
}

// Applies events of the current broadcast, own or watched, and ignores those of other streamers.
// Fields missing from an update keep their last value, and an empty stream address or guild does
// not erase a known one.
void BroadcastSession::onGateway(const GwEvent& event) {
  if (broadcastId_.isEmpty()) return;
  const QJsonObject& d = event.d;
  if (json::text(d.value(QLatin1String("streamer"))).toLower() != broadcastId_) return;
  if (event.t == QLatin1String("BROADCAST_UPDATE")) {
    if (d.contains(QLatin1String("viewers"))) viewers_ = json::numberInt(d.value(QLatin1String("viewers")));
    const QJsonValue hls = d.value(QLatin1String("hlsUrl"));
    if (hls.isString() && !hls.toString().isEmpty()) hlsUrl_ = hls.toString();
    const QJsonValue guild = d.value(QLatin1String("guildId"));
    if (guild.isString() && !guild.toString().isEmpty()) guildId_ = guild.toString();
    notify();
  } else if (event.t == QLatin1String("BROADCAST_CHAT")) {
    // Any viewer can send a line: one of a megabyte laid out at every paint
    // would hold every other viewer's window still. The service takes no
    // longer line than this, and no longer name than a user name.
    const QString text = cutToUnits(json::text(d.value(QLatin1String("text"))), kMaxChatLineChars);
    if (text.isEmpty()) return;
    const QJsonValue sender = d.value(QLatin1String("username"));
    // A missing name shows as "?"; a name that is present but null is not undefined and goes
    // through json::text().
    chat_.append(StreamChatMsg{
        sender.isUndefined() ? QStringLiteral("?") : cutToUnits(json::text(sender), kMaxChatNameChars), text});
    // Drops the oldest lines: the 501st line removes the first.
    if (chat_.size() > kMaxChatLines) chat_.remove(0, chat_.size() - kMaxChatLines);
    notify();
  } else if (event.t == QLatin1String("BROADCAST_ENDED")) {
    // While a start waits for the service, an end is the one of the
    // broadcast or ingest that start replaces.
    if (mode_ != BroadcastMode::Streamer || stopping_ || startAsked_) return;
    endedByService(json::text(d.value(QLatin1String("reason"))) == QLatin1String("duration_limit"));
  } else if (event.t == QLatin1String("BROADCAST_STOP")) {
    if (mode_ == BroadcastMode::Viewer) {
      // The viewer stays in Viewer mode with ended_ set, so the end can be shown; leaveWatch()
      // does the clearing up later.
      ended_ = true;
      stopWatchBeat(false);
      // An active encoder here means the user was watching their own broadcast. Clearing it makes
      // a later leaveWatch() go idle and not restore a streamer view whose ingest is gone.
      if (obsActive_) {
        obsActive_ = false;
        rtmpUrl_.clear();
        streamKey_.clear();
        inputType_ = QStringLiteral("rtmp");
      }
      notify();
    } else if (mode_ == BroadcastMode::Streamer && !stopping_ && !startAsked_) {
      if (obsActive_) {
        stopObsBroadcast();
      } else {
        stopBroadcast();
      }
    }
  }
}

// The flag is raised after the stop has finished, on the state the stop leaves behind. The wait
// can outlast the session, hence the check before it is written.
QCoro::Task<> BroadcastSession::endedByService(bool durationLimit) {
  QPointer<BroadcastSession> self(this);
  QCoro::Task<> stopping = obsActive_ ? stopObsBroadcast() : stopBroadcast();
  co_await stopping;
  if (!self || !durationLimit) co_return;
  durationLimitHit_ = true;
  notify();
}

}  // namespace tavrune
