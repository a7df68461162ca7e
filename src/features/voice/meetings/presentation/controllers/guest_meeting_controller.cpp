/*
 * Takes a guest from the meeting link into a call, as a machine of stages. loadInfo switches
 * between Form and Scheduled; join posts the name and then either connects at once or starts the
 * poll timer, whose answers lead to connectRoom, Denied or Ended. Replies also carry the meeting's
 * deadline, which drives a separate countdown timer. A coroutine can resume after the controller
 * is deleted, so those that touch members after a wait hold a QPointer and test it first. Views
 * follow the state through changed().
 */
#include "features/voice/meetings/presentation/controllers/guest_meeting_controller.h"

#include "core/app_kernel/prefs.h"
#include "core/error/ignore_errors.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/time/clock.h"
#include "features/voice/meetings/domain/meeting_code.h"
#include "features/voice/meetings/presentation/controllers/meeting_audio.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace tavrune {

namespace {

// A body that is not a JSON object reads as an empty map, so callers see missing fields instead of
// a parse error.
QJsonObject bodyOf(const HttpResponse& reply) {
  const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
  return doc.isObject() ? doc.object() : QJsonObject();
}

// Only a JSON string counts; a number, null or missing key gives the empty text, which callers
// treat as absent.
QString textOf(const QJsonObject& map, const char* key) {
  const QJsonValue v = map.value(QLatin1String(key));
  return v.isString() ? v.toString() : QString();
}

const QByteArray kChairHeader = QByteArrayLiteral("X-Meeting-Chair");

// Disconnects a room nobody shows any more without holding up the caller.
QCoro::Task<> disposeRoom(std::unique_ptr<MediaRoomClient> room) {
  if (!room) co_return;
  try {
    // The coroutine owns the room, which therefore lives until leave() has finished or thrown.
    co_await room->leave();
  } catch (...) {
  }
}

}  // namespace

GuestMeetingController::GuestMeetingController(QString code, std::shared_ptr<HttpClient> client,
                                               MediaRoomFactory rooms, QObject* parent)
    : QObject(parent), code_(std::move(code)), client_(std::move(client)), rooms_(std::move(rooms)) {
  // The timer is only created here; join starts it once the guest has to wait.
  poll_ = Clock::instance().createTimer(this);
  connect(poll_, &Timer::timeout, this, [this] { ignoreErrors(pollOnce()); });
  // NotFound from the start makes loadInfo and join return before they send a request.
  if (!isMeetingCode(code_)) stage_ = Stage::NotFound;
}

GuestMeetingController::~GuestMeetingController() {
  stopPolling();
  if (room_) {
    // The signals are cut before the room is left, so a late disconnected cannot call setStage on
    // an object being destroyed.
    room_->disconnect(this);
    ignoreErrors(disposeRoom(std::move(room_)));
  }
  // The choices belong to this guest's meeting, which closing the page leaves.
  MeetingAudio::instance().reset();
}

QString GuestMeetingController::guestKey(const QString& code) {
  // The code is one segment of the key: a "/" in it cannot make a settings group.
  return QStringLiteral("meetGuest_") + meetingPathSegment(code);
}

// With the code "abc" and the tail "/guest" this gives "/meetings/abc/guest".
QString GuestMeetingController::path(const QString& tail) const {
  return QStringLiteral("/meetings/") + meetingPathSegment(code_) + tail;
}

bool GuestMeetingController::polling() const { return poll_->isActive(); }

// False while the single-shot timer still waits for the last five minutes; true only in the phase
// that ticks each second.
bool GuestMeetingController::countdownTicking() const {
  return deadlineCounting_ && deadlineTimer_ && deadlineTimer_->isActive();
}

std::optional<MeetingEndingBanner> GuestMeetingController::endingBanner() const {
  if (!deadlineMs_) return std::nullopt;
  const qint64 left = *deadlineMs_ - Clock::instance().nowMs();
  // With 300,001 ms left there is no banner yet; with 300,000 ms it starts at 05:00. A passed
  // deadline is sorted out by meetingEndingBanner.
  if (left > kCountdownSecs * 1000) return std::nullopt;
  return meetingEndingBanner(left);
}

void GuestMeetingController::setStage(Stage stage) {
  stage_ = stage;
  Q_EMIT changed();
}

void GuestMeetingController::stopPolling() { poll_->stop(); }

QCoro::Task<> GuestMeetingController::loadInfo() {
  if (stage_ == Stage::NotFound || !client_) co_return;
  QPointer<GuestMeetingController> self(this);
  // The local copy keeps the client alive during the wait even if the controller is deleted.
  auto client = client_;
  HttpResponse reply;
  try {
    reply = co_await client->get(path({}));
  } catch (const TransportError&) {
    if (self) {
      self->infoFailed_ = true;
      Q_EMIT self->changed();
    }
    co_return;
  }
  if (!self) co_return;
  infoFailed_ = false;
  if (reply.status == 404) {
    stopPolling();
    setStage(Stage::NotFound);
    co_return;
  }
  const QJsonObject info = bodyOf(reply);
  // Only an explicit false means "not started"; a missing field leaves the form open.
  const bool started = info.value(QStringLiteral("started")) != QJsonValue(false);
  title_ = textOf(info, "title");
  const QJsonValue starts = info.value(QStringLiteral("startsAt"));
  // The start is in seconds, so its upper bound is the millisecond limit divided by 1000.
  startsAt_ = json::boundedInt(starts, 0, json::kLatestEpochMs / 1000);
  if (started) {
    if (stage_ == Stage::Scheduled) stage_ = Stage::Form;
    Q_EMIT changed();
    co_return;
  }
  // Later stages are left alone: a recheck answered while the guest is joining or in the call must
  // not take them back to the schedule.
  if (stage_ == Stage::Form || stage_ == Stage::Scheduled) stage_ = Stage::Scheduled;
  Q_EMIT changed();
  // Each look is scheduled by the "not started" reply before it, so the chain ends by itself once
  // the meeting has started.
  Clock::instance().singleShot(kRecheckMs, this, [this] { ignoreErrors(loadInfo()); });
}

QCoro::Task<> GuestMeetingController::join(QString name, bool consent) {
  if (stage_ != Stage::Form || !client_) co_return;
  if (!consent) {
    errorText_ = QStringLiteral("meet_consent_required");
    Q_EMIT changed();
    co_return;
  }
  QPointer<GuestMeetingController> self(this);
  errorText_.clear();
  // Leaving Form before the first wait makes a second press of the join button return at the guard
  // above.
  setStage(Stage::Joining);
  QJsonObject body;
  body.insert(QStringLiteral("name"), name.trimmed());
  body.insert(QStringLiteral("consent"), true);
  const QString key = guestKey(code_);
  QCoro::Task<std::optional<QString>> reading = SecureTokenStore::readSecret(key);
  std::optional<QString> saved = co_await std::move(reading);
  if (!self) co_return;
  if (!saved) {
    // Older versions kept the id, which admits the guest, in the plain
    // preferences: it moves to the credential store on first use.
    saved = Prefs::getString(key);
    if (saved) {
      SecureTokenStore::writeSecret(key, *saved);
      Prefs::remove(key);
    }
  }
  if (saved && !saved->isEmpty()) body.insert(QStringLiteral("guestId"), *saved);
  auto client = client_;
  HttpResponse reply;
  try {
    reply = co_await client->postJson(path(QStringLiteral("/guest")), body);
  } catch (const TransportError&) {
    if (self) {
      self->errorText_ = QStringLiteral("svc_unreachable");
      self->setStage(Stage::Form);
    }
    co_return;
  }
  if (!self) co_return;
  const QJsonObject map = bodyOf(reply);
  // 404 and 409 are picked out before the general range check because they have outcomes of their
  // own: NotFound is final, while a full meeting returns to the form for another try.
  if (reply.status == 404) {
    setStage(Stage::NotFound);
    co_return;
  }
  if (reply.status == 409) {
    errorText_ = QStringLiteral("meet_full");
    setStage(Stage::Form);
    co_return;
  }
  if (reply.status < 200 || reply.status > 299) {
    const QString error = textOf(map, "error");
    errorText_ = error.isEmpty() ? QStringLiteral("error_occurred") : error;
    setStage(Stage::Form);
    co_return;
  }
  // Must come before connectRoom, which builds the room identity from guestId_, and before
  // polling, which does nothing while that id is empty.
  rememberGuest(map);
  if (textOf(map, "status") == QLatin1String("admitted")) {
    co_await connectRoom(map);
    co_return;
  }
  // Any success other than "admitted" counts as waiting; the first poll follows after kPollMs,
  // that is 2 seconds.
  setStage(Stage::Waiting);
  poll_->start(kPollMs);
}

void GuestMeetingController::rememberGuest(const QJsonObject& reply) {
  const QString id = textOf(reply, "guestId");
  // A reply without an id leaves the known id and the chair flag as they were.
  if (id.isEmpty()) return;
  guestId_ = id;
  chair_ = reply.value(QStringLiteral("chair")) == QJsonValue(true);
  SecureTokenStore::writeSecret(guestKey(code_), id);
}

QCoro::Task<> GuestMeetingController::pollOnce() {
  // Each tick asks without waiting for the answer before it; a slow answer
  // that comes after another one let the guest in changes nothing (below).
  if (guestId_.isEmpty() || stage_ != Stage::Waiting || !client_) co_return;
  QPointer<GuestMeetingController> self(this);
  auto client = client_;
  HttpResponse reply;
  bool failed = false;
  try {
    reply = co_await client->get(path(QStringLiteral("/guest/") + meetingPathSegment(guestId_) + QStringLiteral("/poll")));
  } catch (const TransportError&) {
    failed = true;
  }
  if (!self) co_return;
  // Only a guest still waiting acts on an answer: after "admitted" a late
  // reply must neither connect a second room nor end a live call.
  if (failed || stage_ != Stage::Waiting) co_return;
  const QJsonObject map = bodyOf(reply);
  const QString status = textOf(map, "status");
  if (status == QLatin1String("waiting")) {
    adoptDeadline(map);
  } else if (status == QLatin1String("admitted")) {
    // Stops further ticks before the connection is awaited; polls already under way are turned
    // away by the stage check above. A status not named here changes nothing, and polling goes on.
    stopPolling();
    co_await connectRoom(map);
  } else if (status == QLatin1String("denied")) {
    stopPolling();
    setStage(Stage::Denied);
  } else if (status == QLatin1String("ended")) {
    stopPolling();
    setStage(Stage::Ended);
  }
}

void GuestMeetingController::adoptDeadline(const QJsonObject& reply) {
  const QJsonValue at = reply.value(QStringLiteral("expiresAt"));
  // Seconds on the wire; 1e300 or 9.3e15 would wrap once made milliseconds.
  const std::optional<qint64> deadline = json::scaledInt(at, 1000, 1, json::kLatestEpochMs);
  // A missing or out-of-range time keeps the deadline known so far.
  if (!deadline) return;
  deadlineMs_ = *deadline;
  armDeadlineTicker();
}

// Works in two phases: with 20 minutes left, a single-shot timer waits 15 minutes, then this
// method runs again and starts a timer that ticks each second through the last five.
void GuestMeetingController::armDeadlineTicker() {
  // A live timer is left in place, so the deadline repeated in every poll reply does not pile up
  // timers.
  if (!deadlineMs_ || deadlineTimer_) return;
  const qint64 left = *deadlineMs_ - Clock::instance().nowMs();
  if (left < 0) return;
  Timer* timer = Clock::instance().createTimer(this);
  deadlineTimer_ = timer;
  deadlineCounting_ = left <= kCountdownSecs * 1000;
  if (deadlineCounting_) {
    const qint64 until = *deadlineMs_;
    connect(timer, &Timer::timeout, this, [this, timer, until] {
      // The signal goes out before the check, so the tick that finds the deadline passed still
      // makes views refresh and drop the banner.
      Q_EMIT changed();
      if (Clock::instance().nowMs() > until) {
        timer->stop();
        timer->deleteLater();
      }
    });
    timer->start(1000);
    return;
  }
  timer->setSingleShot(true);
  connect(timer, &Timer::timeout, this, [this, timer] {
    timer->deleteLater();
    // deleteLater only takes effect back in the event loop, so the pointer is cleared by hand;
    // otherwise the call below would see a live timer and return.
    deadlineTimer_.clear();
    armDeadlineTicker();
  });
  timer->start(left - kCountdownSecs * 1000);
}

QCoro::Task<> GuestMeetingController::connectRoom(QJsonObject reply) {
  // Allows one connection at a time: a second call during Connecting, or with a room in place,
  // does nothing.
  if (room_ || stage_ == Stage::Connecting) co_return;
  QPointer<GuestMeetingController> self(this);
  adoptDeadline(reply);
  setStage(Stage::Connecting);
  const QString url = textOf(reply, "url");
  const QString token = textOf(reply, "token");
  std::unique_ptr<MediaRoomClient> room;
  try {
    RoomOptions options;
    // A guest id of "a1" gives the identity "guest-a1".
    options.identity = guestId_.isEmpty() ? QString() : QStringLiteral("guest-") + guestId_;
    room = rooms_ ? rooms_(url, options) : makeMediaRoom(url, options);
    // The room stays in the local variable until it is connected, so room() returns null to views
    // during Connecting.
    co_await room->connectTo(url, token);
  } catch (...) {
    if (room) ignoreErrors(disposeRoom(std::move(room)));
    if (self) self->setStage(Stage::Ended);
    co_return;
  }
  if (!self) {
    // The controller went away during the connection, so nobody else owns this room; it has to be
    // left here.
    ignoreErrors(disposeRoom(std::move(room)));
    co_return;
  }
  // The plain pointer still names this room after ownership moves to room_, and lets the camera
  // step check that it is still the current one.
  MediaRoomClient* r = room.get();
  room_ = std::move(room);
  connect(r, &MediaRoomClient::disconnected, this, [this] { setStage(Stage::Ended); });
  for (auto signal : {&MediaRoomClient::participantConnected, &MediaRoomClient::participantDisconnected}) {
    connect(r, signal, this, [this] { Q_EMIT changed(); });
  }
  // A screen or camera the others start or stop comes only as a change of
  // their tracks: without it the grid keeps the old layout.
  connect(r, &MediaRoomClient::trackSubscribed, this, [this] { Q_EMIT changed(); });
  connect(r, &MediaRoomClient::tracksChanged, this, [this] { Q_EMIT changed(); });
  setStage(Stage::InCall);
  bool micRefused = false;
  // micOn_ and camOn_ hold what the guest chose before the call, both on by default, and are
  // applied once the room is up.
  if (micOn_) {
    try {
      co_await r->setMicrophoneEnabled(true, AudioCaptureOptions{});
    } catch (...) {
      // A refused microphone does not end the call: the flag goes off, and the notice waits until
      // the camera step is done and changed() has been sent.
      micRefused = true;
    }
    if (!self) co_return;
    if (micRefused) micOn_ = false;
  }
  if (camOn_ && self->room_.get() == r) {
    try {
      co_await r->setCameraEnabled(true, VideoCaptureOptions{});
    } catch (...) {
      if (self) self->camOn_ = false;
    }
    if (!self) co_return;
  }
  Q_EMIT changed();
  if (micRefused) Q_EMIT notice(QStringLiteral("mic_denied"));
}

QCoro::Task<> GuestMeetingController::toggleMic() {
  if (!room_) co_return;
  QPointer<GuestMeetingController> self(this);
  // The flag flips before the wait, so another press during it asks for the opposite state.
  micOn_ = !micOn_;
  try {
    co_await room_->setMicrophoneEnabled(micOn_, AudioCaptureOptions{});
  } catch (...) {
    if (self) self->micOn_ = false;
  }
  if (self) Q_EMIT self->changed();
}

QCoro::Task<> GuestMeetingController::toggleCam() {
  if (!room_) co_return;
  QPointer<GuestMeetingController> self(this);
  camOn_ = !camOn_;
  try {
    co_await room_->setCameraEnabled(camOn_, VideoCaptureOptions{});
  } catch (...) {
    if (self) self->camOn_ = false;
  }
  if (self) Q_EMIT self->changed();
}

QCoro::Task<> GuestMeetingController::setScreenShare(std::optional<QString> sourceId) {
  if (!room_) co_return;
  QPointer<GuestMeetingController> self(this);
  try {
    if (sourceId) {
      ScreenShareOptions options;
      options.capture = VideoCaptureOptions{1920, 1080, 15, 2'500'000, 15, *sourceId, true, true};
      options.captureAudio = false;
      co_await room_->setScreenShareEnabled(true, options);
      // Unlike the microphone and camera flags, this one turns on only after the room has accepted
      // the share.
      if (self) self->screenOn_ = true;
    } else {
      co_await room_->setScreenShareEnabled(false, ScreenShareOptions{});
      if (self) self->screenOn_ = false;
    }
  } catch (...) {
    if (self) self->screenOn_ = false;
  }
  if (self) Q_EMIT self->changed();
}

// Sets no stage itself; the move to Ended hangs on the room's disconnected signal, connected in
// connectRoom.
QCoro::Task<> GuestMeetingController::leave() {
  if (!room_) co_return;
  try {
    co_await room_->leave();
  } catch (...) {
  }
}

QCoro::Task<QList<QJsonObject>> GuestMeetingController::waitingGuests() {
  QList<QJsonObject> out;
  if (!client_) co_return out;
  auto client = client_;
  RequestOptions options;
  // The chair is itself a guest here, so its own guest id goes along in the header as proof of the
  // role.
  options.headers.insert(kChairHeader, guestId_.toUtf8());
  HttpResponse reply;
  try {
    reply = co_await client->get(path(QStringLiteral("/lobby")), {}, options);
  } catch (const TransportError&) {
    co_return out;
  }
  const QJsonValue guests = bodyOf(reply).value(QStringLiteral("guests"));
  if (!guests.isArray()) co_return out;
  for (const QJsonValue& g : guests.toArray()) {
    // The lobby reply can list admitted guests too. Only an explicit true drops an entry, so a
    // guest without the field still shows as waiting.
    if (g.isObject() && g.toObject().value(QStringLiteral("admitted")) != QJsonValue(true)) out.append(g.toObject());
  }
  co_return out;
}

QCoro::Task<> GuestMeetingController::answerGuest(QString guestId, bool admit) {
  if (!client_) co_return;
  QPointer<GuestMeetingController> self(this);
  auto client = client_;
  RequestOptions options;
  options.headers.insert(kChairHeader, guestId_.toUtf8());
  QJsonObject body;
  body.insert(QStringLiteral("guestId"), guestId);
  const QString to = path(admit ? QStringLiteral("/admit") : QStringLiteral("/deny"));
  try {
    co_await client->postJson(to, body, options);
  } catch (const TransportError&) {
    if (self) Q_EMIT self->notice(QStringLiteral("error_short"));
  }
}

}  // namespace tavrune
