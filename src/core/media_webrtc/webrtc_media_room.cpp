/*
 * Runs a voice room as a set of WebRTC peers over one signalling session. connectTo opens the
 * session, joins as a publisher and starts the own audio peer; from then on onHandleEvent routes
 * the server's events by handle, and each feed with a valid claim becomes a Remote with a handle
 * and a peer of its own. The own camera and screen go out as separate feeds through setOwnVideo.
 * The room can change or vanish while a coroutine waits, so state is looked up again afterwards.
 * reset() takes down session, peers and playback but keeps the recorded video wishes for the next
 * connect.
 */
#include "core/media_webrtc/webrtc_media_room.h"

#include "core/json/json_read.h"
#include "core/media_webrtc/gst_device_watch.h"
#include "core/media_webrtc/gst_runtime.h"
#include "core/media_webrtc/janus_signalling.h"
#include "core/voice_session/media_room_factory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <qcoro/qcorosignal.h>

#include <stdexcept>

namespace tavrune {

namespace {

const QString kOwnMicSid = QStringLiteral("local-mic");

// A peer or the signalling may be the sender of the signal that ends it (a
// hang-up, a timed-out session): it goes once that signal has returned, and
// not with the room either, since its owner may let the room go while it
// hears of the loss.
void dropOnceReturned(QObject* part) {
  part->setParent(nullptr);
  part->deleteLater();
}

// A feed of 0 leaves the id out of the request, and the server then picks one itself.
QJsonObject publisherJoinBody(qint64 room, const QString& display, qint64 feed) {
  QJsonObject body{{"request", "join"}, {"ptype", "publisher"}, {"room", room}, {"display", display}};
  if (feed > 0) body.insert(QStringLiteral("id"), feed);
  return body;
}

// Naming a feed without a mid asks for all the streams of that feed.
QJsonObject subscriberJoinBody(qint64 room, qint64 feed) {
  return QJsonObject{{"request", "join"},
                     {"ptype", "subscriber"},
                     {"room", room},
                     {"streams", QJsonArray{QJsonObject{{"feed", feed}}}}};
}

// Covers the microphone and the data channel that publishData sends through; video is off because
// camera and screen are published on handles of their own.
QJsonObject publishBody() { return QJsonObject{{"request", "configure"}, {"audio", true}, {"video", false}, {"data", true}}; }

QJsonObject plainRequest(const char* request) { return QJsonObject{{"request", request}}; }

QJsonObject sessionDescription(const QString& type, const QString& sdp) { return QJsonObject{{"type", type}, {"sdp", sdp}}; }

QJsonObject candidateBody(int mline, const QString& candidate) {
  return QJsonObject{{"sdpMLineIndex", mline}, {"candidate", candidate}};
}

// The payload may be any bytes, which JSON text cannot hold, so it travels as base64; onRemoteData
// undoes this on the other side.
QJsonObject dataEnvelope(const QString& topic, const QByteArray& payload) {
  return QJsonObject{{"topic", topic}, {"data", QString::fromLatin1(payload.toBase64())}};
}

const QString kOwnCameraSid = QStringLiteral("local-camera");
const QString kOwnScreenSid = QStringLiteral("local-screen");
const QString kScreenDescription = QStringLiteral("screen");
const QString kCameraDescription = QStringLiteral("camera");

// The first media section's mid of an offer, which the server's stream
// descriptions refer to.
QString firstMid(const QString& sdp) {
  const qsizetype at = sdp.indexOf(QLatin1String("a=mid:"));
  if (at < 0) return QStringLiteral("0");
  const qsizetype end = sdp.indexOf(QLatin1Char('\r'), at);
  // The prefix "a=mid:" is 6 characters long. For "a=mid:video0" starting at 100 the line ends at
  // 112, so 6 characters are taken from 106: "video0". Without a line end the length -1 takes the
  // rest.
  return sdp.mid(at + 6, end < 0 ? -1 : end - at - 6).trimmed();
}

// The description is how the other clients tell a screen from a camera: onPublishers compares it
// with kScreenDescription and takes anything else for a camera.
QJsonObject videoPublishBody(const QString& mid, const QString& description) {
  return QJsonObject{{"request", "configure"},
                     {"audio", false},
                     {"video", true},
                     {"data", false},
                     {"descriptions", QJsonArray{QJsonObject{{"mid", mid}, {"description", description}}}}};
}

}  // namespace

// The processing switches come from the capture options, which may differ on each
// setMicrophoneEnabled call; bitrate and dtx come from the room options and stay the same.
GstAudioProcessing audioProcessingFor(const RoomOptions& room, const AudioCaptureOptions& capture) {
  GstAudioProcessing audio;
  audio.noiseSuppression = capture.noiseSuppression;
  audio.echoCancellation = capture.echoCancellation;
  audio.gainControl = capture.autoGainControl;
  audio.highPassFilter = capture.highPassFilter;
  audio.bitrate = room.audioMaxBitrate;
  audio.dtx = room.dtx;
  return audio;
}

WebRtcMediaRoom::WebRtcMediaRoom(RoomOptions options, GstPeerSettings settings, QObject* parent)
    : MediaRoomClient(parent), options_(std::move(options)), settings_(std::move(settings)) {
  if (options_.audio.deviceId) audioInput_ = MediaDevice{*options_.audio.deviceId, QString(), MediaDeviceKind::AudioInput};
}

QList<MediaDevice> WebRtcMediaRoom::listDevices() const {
  // A lister set from outside replaces the device watch altogether: connectTo then does not listen
  // for device changes either.
  if (deviceLister_) return deviceLister_();
  return GstDeviceWatch::instance().devices();
}

std::optional<GstElementChoice> WebRtcMediaRoom::inputChoice(const QList<MediaDevice>& devices) const {
  return audioInputChoice(audioInput_, devices, gstHasElement);
}

GstElementChoice WebRtcMediaRoom::outputChoice(const QList<MediaDevice>& devices) const {
  return audioOutputChoice(audioOutput_, devices, gstHasElement);
}

// Moves the running publisher to the input chosen from `devices` and refreshes publishProblem_,
// which setMicrophoneEnabled puts in its error. If no input results, the microphone is switched
// off, so localParticipant does not list one that sends nothing. Before there is a publisher
// nothing is done; connectTo makes the choice itself.
void WebRtcMediaRoom::applyInput(const QList<MediaDevice>& devices) {
  if (!publisher_) return;
  publisher_->setInput(inputChoice(devices));
  publishProblem_ = publisher_->inputProblem();
  if (!publisher_->hasInput() && micEnabled_) {
    micEnabled_ = false;
    publisher_->setMuted(true);
  }
  Q_EMIT tracksChanged();
}

// Acts only when the selected device is gone, or when an input turns up while none is open. Any
// other plugging in or out leaves the running audio alone, so it is not interrupted for a device
// nobody selected.
void WebRtcMediaRoom::onDevicesChanged(const QList<MediaDevice>& devices) {
  if (settings_.testTone) return;
  const auto listed = [&devices](const std::optional<MediaDevice>& d, MediaDeviceKind kind) {
    // No selection and the system default both count as present, since neither names a device that
    // could vanish from the list.
    if (!d || isSystemDefaultDevice(d->deviceId)) return true;
    for (const MediaDevice& m : devices) {
      if (m.kind == kind && m.deviceId == d->deviceId) return true;
    }
    return false;
  };
  if (publisher_) {
    const bool inputGone = publisher_->hasInput() && !listed(audioInput_, MediaDeviceKind::AudioInput);
    const bool inputCame = !publisher_->hasInput() && inputChoice(devices).has_value();
    if (inputGone || inputCame) applyInput(devices);
  }
  // audioOutput_ keeps the selection, so each later change that still lacks the device chooses a
  // substitute again from the new list.
  if (!listed(audioOutput_, MediaDeviceKind::AudioOutput) && playback_) playback_->setOutput(outputChoice(devices));
}

// reset() takes the peers and the signalling out of the room's children; otherwise the QObject
// destructor would delete them at once, perhaps within their own signal.
WebRtcMediaRoom::~WebRtcMediaRoom() { reset(); }

// Does nothing while a mix exists; reset() lets go of it, so each connect starts a new one on the
// output chosen at that time.
void WebRtcMediaRoom::startPlayback() {
  if (playback_) return;
  GstPlaybackMix::Settings playback;
  playback.silentOutput = settings_.silentOutput;
  playback.output = outputChoice(listDevices());
  QString why;
  // Without a mix the room still joins and sends; it plays nothing.
  playback_ = GstPlaybackMix::start(playback, &why);
}

std::optional<GstAudioProcessing> WebRtcMediaRoom::ownAudioProcessing() const {
  if (!publisher_) return std::nullopt;
  return publisher_->appliedAudioProcessing();
}

bool WebRtcMediaRoom::handles(const QString& url) { return isWebRtcRoomAddress(url); }

// Brings the room back to "no session" and may be called at any time, also twice. It leaves
// connected_ alone and emits nothing: onLost and leave clear the flag before calling it and
// announce the end afterwards.
void WebRtcMediaRoom::reset() {
  for (Remote& r : remotes_) {
    if (r.peer) {
      // Cut off before it is dropped: the peer lives on until the event loop deletes it, and a
      // late signal would otherwise reach a room that may already be on a new session.
      disconnect(r.peer, nullptr, this, nullptr);
      dropOnceReturned(r.peer);
    }
  }
  remotes_.clear();
  if (publisher_) {
    disconnect(publisher_, nullptr, this, nullptr);
    dropOnceReturned(publisher_);
  }
  publisher_ = nullptr;
  for (OwnVideo* v : {&camera_, &screen_}) {
    if (v->peer) {
      disconnect(v->peer, nullptr, this, nullptr);
      dropOnceReturned(v->peer);
    }
    *v = OwnVideo();
  }
  if (signalling_) {
    disconnect(signalling_, nullptr, this, nullptr);
    // Closing the session ends its handles on the server too, which is why the peers above are
    // dropped without a detach for each.
    signalling_->close();
    dropOnceReturned(signalling_);
  }
  signalling_.clear();
  // The output stays open only while the room is; peers that are still
  // going hold the mix until they are gone.
  playback_.reset();
  publisherHandle_ = 0;
  ownFeed_ = 0;
  ownSpeaking_ = false;
}

// The signalling and the own audio peer may both report the same loss; the connected_ check lets
// the first one through, so disconnected() is emitted once. While connectTo is still waiting
// connected_ is false, and a loss emits nothing here.
void WebRtcMediaRoom::onLost(const QString& reason) {
  if (!connected_) return;
  connected_ = false;
  lossReason_ = reason;
  // The remote participants go with the connection; a reconnect finds them
  // again in the room's publisher list.
  reset();
  Q_EMIT disconnected();
}

// What a hang-up costs depends on the handle: the own audio handle ends the whole room, an own
// video handle stops just that video, and a remote one is subscribed to again a limited number of
// times.
void WebRtcMediaRoom::onHangup(qint64 handle, const QString& reason) {
  // 0 stands for "no handle", so it must not match a publisher that has not attached yet.
  if (handle != 0 && handle == publisherHandle_) {
    onLost(QStringLiteral("the media server hung up: ") + reason);
    return;
  }
  for (TrackSource source : {TrackSource::Camera, TrackSource::ScreenShare}) {
    if (handle != 0 && ownVideo(source).handle == handle) {
      // Only the running video is stopped. The wish in wantedVideo stays, so the next connect
      // starts it again.
      stopOwnVideo(source);
      Q_EMIT tracksChanged();
      return;
    }
  }
  Remote* r = remoteByHandle(handle);
  if (!r) return;
  if (r->peer) {
    disconnect(r->peer, nullptr, this, nullptr);
    dropOnceReturned(r->peer);
    r->peer = nullptr;
  }
  // Cleared before the new attach waits, so late events for the old handle no longer find this
  // feed.
  r->handle = 0;
  if (signalling_) signalling_->detach(handle);
  // The count belongs to the Remote and is not set back while it lives, so a feed that keeps
  // failing is given up after kMaxResubscribes tries. It stays in the list without a peer.
  if (r->resubscribes >= kMaxResubscribes) return;
  ++r->resubscribes;
  attachSubscriber(r->feed);
}

// With firstFeed 100 the microphone gets 100, the camera 101 and the screen 102, the three ids a
// claim covers. Without a claim the answer is 0, and publisherJoinBody then sends no id.
qint64 WebRtcMediaRoom::ownFeedId(TrackSource source) const {
  if (!claim_) return 0;
  if (source == TrackSource::Camera) return claim_->firstFeed + 1;
  if (source == TrackSource::ScreenShare) return claim_->firstFeed + 2;
  return claim_->firstFeed;
}

bool WebRtcMediaRoom::isOwnFeed(qint64 feed) const {
  if (feed == ownFeed_ || feed == camera_.feed || feed == screen_.feed) return true;
  // The whole claimed range counts as own, even ids not joined at the moment, so the room never
  // subscribes to the user's own sound or picture.
  return claim_ && feed >= claim_->firstFeed && feed < claim_->firstFeed + kFeedsPerClaim;
}

// Connects in stages: session, handle, join, then the own audio. It throws when a stage fails, but
// returns quietly when a leave or a newer connect has overtaken it, so returning does not by
// itself mean connected; connected() does.
QCoro::Task<> WebRtcMediaRoom::connectTo(QString url, QString token) {
  reset();
  claim_ = readMediaIdentityClaim(token);
  connected_ = false;
  lossReason_.clear();
  QPointer<WebRtcMediaRoom> self(this);
  const QUrl address(url);
  // toLongLong gives 0 both for a missing room and for one that is no number, so the single check
  // below covers the two.
  roomId_ = QUrlQuery(address).queryItemValue(QStringLiteral("room")).toLongLong();
  if (roomId_ == 0) throw std::runtime_error("media address without a room");
  // The room number is meant for this class; the socket is opened on the address without any
  // query.
  QUrl socketUrl = address;
  socketUrl.setQuery(QString());
  // The mix has to be there before the first peer is made, because each peer is handed playback_
  // in its settings.
  startPlayback();

  auto* signalling = new JanusSignalling(this, signallingClock_);
  // 0 or less keeps the signalling's own interval, kKeepAliveMs.
  if (keepAliveMs_ > 0) signalling->setKeepAliveInterval(keepAliveMs_);
  // The secret part only: the claim is public, the secret lets the user in.
  signalling->setToken(claim_ ? claim_->serverToken : token);
  signalling_ = signalling;
  connect(signalling, &JanusSignalling::handleEvent, this, &WebRtcMediaRoom::onHandleEvent);
  connect(signalling, &JanusSignalling::handleTrickle, this, [this](qint64 handle, const QJsonObject& c) {
    // Three kinds of handle share this signal. Ids are unique in a session, so at most one of the
    // lookups finds a peer; candidates for an unknown handle are dropped.
    GstWebRtcPeer* peer = handle == publisherHandle_ ? publisher_ : nullptr;
    if (Remote* r = remoteByHandle(handle)) peer = r->peer;
    if (OwnVideo* v = ownVideoByHandle(handle)) peer = v->peer;
    // The server ends its candidates with a message that has no "candidate" field, which is passed
    // over here.
    if (peer && c.contains(QLatin1String("candidate"))) {
      peer->addRemoteCandidate(static_cast<int>(c.value(QLatin1String("sdpMLineIndex")).toInt()),
                               json::text(c.value(QLatin1String("candidate"))));
    }
  });
  connect(signalling, &JanusSignalling::hangup, this, &WebRtcMediaRoom::onHangup);
  connect(signalling, &JanusSignalling::lost, this, &WebRtcMediaRoom::onLost);

  // A leave or a newer connect while this one waits ends it here.
  QPointer<JanusSignalling> current(signalling);
  // The order of the tests matters: signalling_ is a member and may be read only once `self` is
  // known to live. A leave clears signalling_ and a newer connect replaces it, so comparing with
  // `current` catches both.
  const auto superseded = [&] { return !self || !current || current != signalling_; };
  co_await signalling->open(socketUrl);
  if (superseded()) co_return;
  const qint64 handle = co_await signalling->attach();
  if (superseded()) co_return;
  // Stored before the join is sent, because onHandleEvent knows the answer, with the own feed id
  // and the publisher list, by this handle.
  publisherHandle_ = handle;
  const QJsonObject join = publisherJoinBody(roomId_, ownDisplay(), ownFeedId(TrackSource::Microphone));
  co_await signalling->message(handle, join);
  if (superseded()) co_return;
  // Without a publisher the microphone and publishData calls throw, and startOwnVideo refuses as
  // well.
  if (!options_.publish) {
    // Joined to watch: the others' feeds come as they are announced.
    connected_ = true;
    Q_EMIT connected();
    co_return;
  }

  // The own audio; a machine without an input device still joins, sending
  // silence, and hears the others.
  if (!deviceLister_) {
    // reset() does not undo this connection, and connectTo runs again on each reconnect; without
    // the unique flag onDevicesChanged would then run several times for one change.
    connect(&GstDeviceWatch::instance(), &GstDeviceWatch::devicesChanged, this, &WebRtcMediaRoom::onDevicesChanged,
            Qt::UniqueConnection);
  }
  const QList<MediaDevice> devices = listDevices();
  publishProblem_.clear();
  GstPeerSettings own = settings_;
  own.dataLabel = ownIdentity();
  own.input = inputChoice(devices);
  own.audio = audioProcessingFor(options_, options_.audio);
  own.playback = playback_;
  publisher_ = new GstWebRtcPeer(GstWebRtcPeer::Role::Publisher, own, this);
  // Muted before the start, so nothing is heard until setMicrophoneEnabled turns the microphone
  // on.
  publisher_->setMuted(true);
  QString why;
  if (publisher_->start(&why)) {
    publishProblem_ = publisher_->inputProblem();
    // The own audio carries the room: if its connection fails, the whole room counts as lost,
    // unlike a camera or a remote feed.
    connect(publisher_, &GstWebRtcPeer::connectionLost, this, &WebRtcMediaRoom::onLost);
    connect(publisher_, &GstWebRtcPeer::inputChanged, this, [this] {
      if (!publisher_) return;
      publishProblem_ = publisher_->inputProblem();
      Q_EMIT tracksChanged();
    });
    // A microphone that fails while in use is switched off here as well, so the published state
    // does not claim one that is silent.
    connect(publisher_, &GstWebRtcPeer::inputFailed, this, [this](const QString& problem) {
      publishProblem_ = problem;
      if (micEnabled_) {
        micEnabled_ = false;
        if (publisher_) publisher_->setMuted(true);
      }
      Q_EMIT tracksChanged();
    });
    connect(publisher_, &GstWebRtcPeer::localCandidate, this, [this](int mline, const QString& candidate) {
      if (signalling_) signalling_->trickle(publisherHandle_, candidateBody(mline, candidate));
    });
    connect(publisher_, &GstWebRtcPeer::localDescription, this, [this](const QString& type, const QString& sdp) {
      if (!signalling_) return;
      const QJsonObject body = publishBody();
      const QJsonObject jsep = sessionDescription(type, sdp);
      // The lambda captures nothing and takes its values as parameters, which the coroutine keeps
      // in its frame; captures would die with the temporary lambda at the first wait. Nobody
      // awaits this task, so it swallows its errors. The server's session description comes back
      // through onHandleEvent.
      [](QPointer<JanusSignalling> s, qint64 h, QJsonObject b, QJsonObject j) -> QCoro::Task<> {
        try {
          if (s) co_await s->message(h, b, j);
        } catch (...) {
        }
      }(signalling_, publisherHandle_, body, jsep);
    });
    // Comes after the connects above, since the offer and its candidates arrive as signals and
    // would be missed without them.
    publisher_->createOffer();
  } else {
    // No signal of this peer is connected yet, so it can be deleted directly. The room still
    // connects, and setMicrophoneEnabled reports the kept reason.
    publishProblem_ = why;
    delete publisher_;
    publisher_ = nullptr;
  }
  // Set before the signal, so a handler that asks for localParticipant gets an answer;
  // startOwnVideo below needs it too.
  connected_ = true;
  Q_EMIT connected();
  // A camera or screen that was on before the connection was lost goes
  // out again, so what the session shows stays true.
  republishWantedVideo();
}

void WebRtcMediaRoom::republishWantedVideo() {
  for (TrackSource source : {TrackSource::Camera, TrackSource::ScreenShare}) {
    const WantedVideo& wanted = wantedVideo(source);
    if (!wanted.settings) continue;
    // Each start runs unawaited with the request number of the recorded wish, so a stop or a new
    // start in the meantime outdates it. A failure is swallowed and leaves the wish in place for
    // the next connect.
    [](QPointer<WebRtcMediaRoom> room, TrackSource s, GstVideoSettings v, quint64 request) -> QCoro::Task<> {
      try {
        if (room) co_await room->startOwnVideo(s, v, request);
      } catch (...) {
      }
    }(this, source, *wanted.settings, wanted.request);
  }
}

// Sorts an event by its handle: the own audio handle also brings the news of the room, an own
// video handle brings its feed id and answer, and a subscriber handle brings the offer of a remote
// feed. The fields are tested one by one, because a single event may carry several, such as
// "joined" with a publisher list.
void WebRtcMediaRoom::onHandleEvent(qint64 handle, const QJsonObject& data, const QJsonObject& jsep) {
  const QString kind = json::text(data.value(QLatin1String("videoroom")));
  if (handle == publisherHandle_) {
    // Taken before the publisher list below is read, so isOwnFeed already knows the own feed.
    if (kind == QLatin1String("joined")) ownFeed_ = janusIdOf(data.value(QLatin1String("id")));
    if (!jsep.isEmpty() && publisher_) {
      publisher_->setRemoteDescription(json::text(jsep.value(QLatin1String("type"))),
                                       json::text(jsep.value(QLatin1String("sdp"))));
    }
    if (data.value(QLatin1String("publishers")).isArray()) onPublishers(data.value(QLatin1String("publishers")).toArray());
    // Where the field holds a text and no id, janusIdOf gives 0, and onFeedGone finds nothing:
    // onPublishers never lets a feed 0 in.
    if (data.contains(QLatin1String("unpublished"))) onFeedGone(janusIdOf(data.value(QLatin1String("unpublished"))));
    if (data.contains(QLatin1String("leaving"))) onFeedGone(janusIdOf(data.value(QLatin1String("leaving"))));
    // A participant the service put out is told to the others as kicked,
    // not as leaving.
    if (data.contains(QLatin1String("kicked"))) onFeedGone(janusIdOf(data.value(QLatin1String("kicked"))));
    if (kind == QLatin1String("talking") || kind == QLatin1String("stopped-talking")) {
      onTalking(janusIdOf(data.value(QLatin1String("id"))), kind == QLatin1String("talking"));
    }
    return;
  }
  // Room news is read on the audio handle alone; on a video handle only its own join and answer
  // count.
  if (OwnVideo* own = ownVideoByHandle(handle)) {
    if (kind == QLatin1String("joined")) own->feed = janusIdOf(data.value(QLatin1String("id")));
    if (!jsep.isEmpty() && own->peer) {
      own->peer->setRemoteDescription(json::text(jsep.value(QLatin1String("type"))),
                                      json::text(jsep.value(QLatin1String("sdp"))));
    }
    return;
  }
  Remote* remote = remoteByHandle(handle);
  // A subscriber event matters only for the offer in its jsep. The peer answers it through
  // localDescription, which attachSubscriber wires to a "start" request.
  if (!remote || !remote->peer || jsep.isEmpty()) return;
  remote->peer->setRemoteDescription(json::text(jsep.value(QLatin1String("type"))),
                                     json::text(jsep.value(QLatin1String("sdp"))));
}

// Takes in the feeds of a list that are new, not the user's own and vouched for. Without an own
// claim there is no service key to check with, so no feed is taken in at all.
void WebRtcMediaRoom::onPublishers(const QJsonArray& publishers) {
  for (const QJsonValue& v : publishers) {
    const QJsonObject p = v.toObject();
    const qint64 feed = janusIdOf(p.value(QLatin1String("id")));
    if (feed == 0 || isOwnFeed(feed)) continue;
    // Only a name the service signed for this very feed counts; a display
    // is whatever its publisher chose to send.
    const std::optional<MediaIdentityClaim> vouched =
        claim_ ? vouchedClaim(json::text(p.value(QLatin1String("display"))), claim_->serviceKey, roomId_, feed)
               : std::nullopt;
    if (!vouched) continue;
    bool known = false;
    // Lists may name a feed again; a second Remote for it would open a second subscription and
    // double its tracks.
    for (const Remote& r : remotes_) known |= r.feed == feed;
    if (known) continue;
    // What the feed carries; a server that lists no streams sends audio.
    bool audio = false;
    bool video = false;
    TrackSource videoSource = TrackSource::Camera;
    const QJsonArray streams = p.value(QLatin1String("streams")).toArray();
    for (const QJsonValue& streamValue : streams) {
      const QJsonObject stream = streamValue.toObject();
      if (stream.value(QLatin1String("disabled")).toBool()) continue;
      const QString type = json::text(stream.value(QLatin1String("type")));
      if (type == QLatin1String("audio")) audio = true;
      if (type == QLatin1String("video")) {
        video = true;
        if (json::text(stream.value(QLatin1String("description"))) == kScreenDescription) {
          videoSource = TrackSource::ScreenShare;
        }
      }
    }
    // Only a missing or empty list stands for audio. One that names nothing but data, or only
    // disabled streams, leaves both flags false and is skipped below.
    if (streams.isEmpty()) audio = true;
    if (!audio && !video) continue;
    subscribe(feed, vouched->identity, vouched->metadata, audio, video, videoSource);
  }
}

// Lets a participant with several feeds arrive and leave once. With microphone 100 and camera 101,
// the end of 100 still finds 101, so onFeedGone reports changed tracks and not a departure.
bool WebRtcMediaRoom::hasOtherFeed(const QString& identity, qint64 feed) const {
  for (const Remote& r : remotes_) {
    if (r.identity == identity && r.feed != feed) return true;
  }
  return false;
}

QCoro::Task<> WebRtcMediaRoom::subscribe(qint64 feed, QString identity, QString metadata, bool audio, bool video,
                                         TrackSource videoSource) {
  if (!signalling_) co_return;
  Remote remote;
  remote.feed = feed;
  remote.identity = identity;
  remote.metadata = metadata;
  remote.audio = audio;
  remote.video = video;
  remote.videoSource = videoSource;
  // A participant's camera and screen are feeds of their own; the
  // participant arrives with the first of them.
  const bool arrives = !hasOtherFeed(identity, feed);
  // Listed before the attach waits: a repeated publisher list then finds the feed known, and
  // onFeedGone can remove it while the handle is still on its way.
  remotes_.append(remote);
  if (arrives) Q_EMIT participantConnected(identity, metadata);
  co_await attachSubscriber(feed);
}

// Gives a listed feed a handle and a peer, then joins as its subscriber; used for the first
// subscription and after a hang-up. It takes the feed id and no pointer, since remotes_ can change
// during each wait.
QCoro::Task<> WebRtcMediaRoom::attachSubscriber(qint64 feed) {
  QPointer<WebRtcMediaRoom> self(this);
  QPointer<JanusSignalling> signalling = signalling_;
  if (!signalling) co_return;
  qint64 handle = 0;
  try {
    handle = co_await signalling->attach();
  } catch (...) {
    co_return;
  }
  // The handle belongs to the session it was attached in; after a reconnect it means nothing to
  // the new one.
  if (!self || !signalling || signalling != signalling_) co_return;
  Remote* r = nullptr;
  for (Remote& candidate : remotes_) {
    if (candidate.feed == feed) r = &candidate;
  }
  if (!r) {
    // The feed left while its handle was being attached, so the handle is given back to the
    // server.
    signalling->detach(handle);
    co_return;
  }
  // Handle and peer are both set before the join goes out, because the server's offer finds its
  // peer through them.
  r->handle = handle;
  GstPeerSettings theirs = settings_;
  theirs.dataLabel = ownIdentity();
  theirs.playback = playback_;
  r->peer = new GstWebRtcPeer(GstWebRtcPeer::Role::Subscriber, theirs, this);
  QString why;
  if (!r->peer->start(&why)) co_return;
  // Copied out, as are the two flags further down: `r` points into remotes_ and may be invalid
  // once the join has been awaited.
  const QString identity = r->identity;
  // The handle is captured by value, so this peer's candidates keep the handle they belong to even
  // if the feed has been subscribed to anew.
  connect(r->peer, &GstWebRtcPeer::localCandidate, this, [this, handle](int mline, const QString& candidate) {
    if (signalling_) signalling_->trickle(handle, candidateBody(mline, candidate));
  });
  connect(r->peer, &GstWebRtcPeer::localDescription, this, [this, handle](const QString& type, const QString& sdp) {
    if (!signalling_) return;
    const QJsonObject body = plainRequest("start");
    const QJsonObject jsep = sessionDescription(type, sdp);
    [](QPointer<JanusSignalling> s, qint64 h, QJsonObject b, QJsonObject j) -> QCoro::Task<> {
      try {
        if (s) co_await s->message(h, b, j);
      } catch (...) {
      }
    }(signalling_, handle, body, jsep);
  });
  // Captures the feed id rather than the Remote, whose place in the list can change; onRemoteData
  // looks it up each time.
  connect(r->peer, &GstWebRtcPeer::dataReceived, this, [this, feed](const QString& text) { onRemoteData(feed, text); });
  connect(r->peer, &GstWebRtcPeer::frameReady, this, [this, feed] { Q_EMIT videoFrameReady(videoSid(feed)); });
  // The tile shows once there is a picture to draw.
  connect(r->peer, &GstWebRtcPeer::videoStarted, this, &MediaRoomClient::tracksChanged);
  const bool audio = r->audio;
  const bool video = r->video;
  // A subscription whose own connection failed is asked for again, as if
  // the server had hung it up.
  connect(r->peer, &GstWebRtcPeer::connectionLost, this, [this, handle] { onHangup(handle, QStringLiteral("ICE failed")); });
  const QJsonObject join = subscriberJoinBody(roomId_, feed);
  try {
    co_await signalling->message(handle, join);
  } catch (...) {
    co_return;
  }
  if (!self) co_return;
  if (audio) Q_EMIT trackSubscribed(identity, audioSid(feed));
  if (video) Q_EMIT trackSubscribed(identity, videoSid(feed));
}

void WebRtcMediaRoom::onFeedGone(qint64 feed) {
  for (qsizetype i = 0; i < remotes_.size(); ++i) {
    if (remotes_[i].feed != feed) continue;
    // Taken out of the list before anything is emitted, so a handler that asks for the
    // participants no longer sees this feed.
    const Remote gone = remotes_.takeAt(i);
    if (signalling_ && gone.handle) signalling_->detach(gone.handle);
    if (gone.peer) {
      disconnect(gone.peer, nullptr, this, nullptr);
      dropOnceReturned(gone.peer);
    }
    if (!hasOtherFeed(gone.identity, gone.feed)) {
      Q_EMIT participantDisconnected(gone.identity, gone.metadata);
    } else {
      Q_EMIT tracksChanged();
    }
    return;
  }
}

// Speaking is noted per feed and brought together per participant in remoteParticipants; the own
// state is kept apart in ownSpeaking_, as the own feed is not among the remotes.
void WebRtcMediaRoom::onTalking(qint64 feed, bool talking) {
  if (feed == ownFeed_) ownSpeaking_ = talking;
  for (Remote& r : remotes_) {
    if (r.feed == feed) r.speaking = talking;
  }
  Q_EMIT tracksChanged();
}

// The sender is the identity vouched for the feed the data came in on. Nothing in the envelope can
// name another one. If the feed is no longer listed, the sender stays empty.
void WebRtcMediaRoom::onRemoteData(qint64 feed, const QString& text) {
  const std::optional<QJsonObject> envelope = json::parseObject(text.toUtf8());
  if (!envelope) return;
  QString sender;
  for (const Remote& r : remotes_) {
    if (r.feed == feed) sender = r.identity;
  }
  const QByteArray payload = QByteArray::fromBase64(json::text(envelope->value(QLatin1String("data"))).toLatin1());
  Q_EMIT dataReceived(payload, json::text(envelope->value(QLatin1String("topic"))), sender);
}

// Several remotes may have handle 0 while they attach or after a hang-up, so 0 finds none. The
// pointer holds only until remotes_ changes; don't keep it across a wait.
WebRtcMediaRoom::Remote* WebRtcMediaRoom::remoteByHandle(qint64 handle) {
  for (Remote& r : remotes_) {
    if (r.handle == handle && handle != 0) return &r;
  }
  return nullptr;
}

// A sid matches only for a kind of track the feed carries, and either sid of a feed leads to the
// same Remote. Callers that need one kind compare the sid again.
WebRtcMediaRoom::Remote* WebRtcMediaRoom::remoteBySid(const QString& sid) {
  for (Remote& r : remotes_) {
    if ((r.audio && audioSid(r.feed) == sid) || (r.video && videoSid(r.feed) == sid)) return &r;
  }
  return nullptr;
}

// An idle camera or screen has handle 0, so looking up 0 must not find one.
WebRtcMediaRoom::OwnVideo* WebRtcMediaRoom::ownVideoByHandle(qint64 handle) {
  if (handle == 0) return nullptr;
  if (camera_.handle == handle) return &camera_;
  if (screen_.handle == handle) return &screen_;
  return nullptr;
}

QCoro::Task<> WebRtcMediaRoom::setMicrophoneEnabled(bool enabled, AudioCaptureOptions options) {
  // The capture options name the selected microphone; opening on another
  // one switches to it first.
  if (enabled && publisher_ && !settings_.testTone && options.deviceId &&
      (!audioInput_ || audioInput_->deviceId != *options.deviceId)) {
    audioInput_ = MediaDevice{*options.deviceId, QString(), MediaDeviceKind::AudioInput};
    applyInput(listDevices());
  }
  // Only switching on can fail; switching off also works without a publisher and just records the
  // state. The throw comes before micEnabled_ is set below.
  if (enabled && (!publisher_ || !publisher_->hasInput())) {
    throw std::runtime_error(("microphone unavailable: " + publishProblem_).toStdString());
  }
  // The noise switch and the settings reopen the microphone with their options.
  if (enabled && publisher_) publisher_->setAudioProcessing(audioProcessingFor(options_, options));
  if (publisher_) publisher_->setMuted(!enabled);
  micEnabled_ = enabled;
  co_return;
}

namespace {

void takeCaptureSize(GstVideoSettings& video, const VideoCaptureOptions& capture) {
  video.width = capture.width;
  video.height = capture.height;
  video.fps = capture.fps;
  video.maxBitrate = capture.maxBitrate;
}

}  // namespace

// Chooses the camera and leaves the rest to setOwnVideo, where an empty `video` means stop. A
// missing camera throws before the wish is recorded, so what runs already stays as it is.
QCoro::Task<> WebRtcMediaRoom::setCameraEnabled(bool enabled, VideoCaptureOptions options) {
  std::optional<GstVideoSettings> video;
  if (enabled) {
    video.emplace();
    if (!settings_.testVideo) {
      // A device named in the options counts for this call only and does not replace the one from
      // setVideoInput.
      std::optional<MediaDevice> wanted = videoInput_;
      if (options.deviceId) wanted = MediaDevice{*options.deviceId, QString(), MediaDeviceKind::VideoInput};
      const std::optional<GstElementChoice> camera = cameraChoice(wanted, listDevices(), gstHasElement);
      if (!camera) throw std::runtime_error("no camera");
      video->source = *camera;
    }
    takeCaptureSize(*video, options);
  }
  QCoro::Task<> change = setOwnVideo(TrackSource::Camera, std::move(video));
  co_await std::move(change);
}

QCoro::Task<> WebRtcMediaRoom::setScreenShareEnabled(bool enabled, ScreenShareOptions options) {
  std::optional<GstVideoSettings> video;
  if (enabled) {
    video.emplace();
    if (!settings_.testVideo) {
      // The desktop portal's stream where there is one, else the X display.
      if (gstHasElement("pipewiresrc") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        video->source = GstElementChoice{QStringLiteral("pipewiresrc"), QString()};
      } else if (gstHasElement("ximagesrc") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        video->source = GstElementChoice{QStringLiteral("ximagesrc"), QString()};
        // For a shared window the capture's device id holds the window; only the X path uses it.
        if (options.sourceIsWindow && options.capture.deviceId) video->window = *options.capture.deviceId;
      } else {
        throw std::runtime_error("screen capture is not available on this desktop");
      }
    }
    takeCaptureSize(*video, options.capture);
    // Any cursor setting other than "never" shows it.
    video->showCursor = options.cursor != QLatin1String("never");
  }
  QCoro::Task<> change = setOwnVideo(TrackSource::ScreenShare, std::move(video));
  co_await std::move(change);
}

// Records what the user wants and then starts or stops the video. The wish outlives the
// connection, which is what republishWantedVideo relies on; a start that throws removes its wish
// again.
QCoro::Task<> WebRtcMediaRoom::setOwnVideo(TrackSource source, std::optional<GstVideoSettings> video) {
  // The wish is recorded before anything is awaited: a stop that comes
  // while a start waits for the server turns that start away.
  WantedVideo& wanted = wantedVideo(source);
  // Numbers the wishes per source. A start with request 4 waits for its handle, a stop makes it 5;
  // when the start goes on, its 4 is no longer wanted and it gives the handle back.
  const quint64 request = ++wanted.request;
  wanted.settings = video;
  if (!video) {
    stopOwnVideo(source);
    Q_EMIT tracksChanged();
    co_return;
  }
  QPointer<WebRtcMediaRoom> self(this);
  // The exception is kept and dealt with after the handler: if the room went away during the wait,
  // it is dropped and no member is touched.
  std::exception_ptr failure;
  try {
    QCoro::Task<> starting = startOwnVideo(source, *video, request);
    co_await std::move(starting);
  } catch (...) {
    failure = std::current_exception();
  }
  // Leaving or switching channel may have ended the room meanwhile.
  if (!self || !failure) co_return;
  // What failed is not on, and must not come back with a reconnect.
  if (wantedVideo(source).request == request) wantedVideo(source).settings.reset();
  std::rethrow_exception(failure);
}

// Attaches a handle, starts the peer, joins with the feed id reserved for this source and only
// then offers. It throws for real failures, but returns quietly when the session or the wish has
// changed meanwhile, since whoever changed it has taken over.
QCoro::Task<> WebRtcMediaRoom::startOwnVideo(TrackSource source, GstVideoSettings video, quint64 request) {
  QPointer<WebRtcMediaRoom> self(this);
  QPointer<JanusSignalling> signalling = signalling_;
  if (!connected_ || !signalling) throw std::runtime_error("not connected");
  if (!options_.publish) throw std::runtime_error("joined to receive only");
  if (ownVideo(source).handle != 0) co_return;
  const qint64 handle = co_await signalling->attach();
  if (!self || !signalling || signalling != signalling_) co_return;
  // Looked up after the wait, because a stop or a second start may have changed it.
  OwnVideo& own = ownVideo(source);
  if (own.handle != 0 || !stillWanted(source, request)) {
    // Switched off, or asked again, while this one attached.
    signalling->detach(handle);
    co_return;
  }
  // Stored before the peer starts, so stopOwnVideo can detach the handle if the start fails.
  own.handle = handle;
  GstPeerSettings sending = settings_;
  sending.video = video;
  own.peer = new GstWebRtcPeer(GstWebRtcPeer::Role::VideoPublisher, sending, this);
  QString why;
  if (!own.peer->start(&why)) {
    stopOwnVideo(source);
    throw std::runtime_error(why.toStdString());
  }
  wireOwnVideo(source, handle);
  const QJsonObject join = publisherJoinBody(roomId_, ownDisplay(), ownFeedId(source));
  try {
    co_await signalling->message(handle, join);
  } catch (...) {
    // The cleanup needs the room; if that is gone, its destructor has already dropped the peer.
    if (self) stopOwnVideo(source);
    throw;
  }
  if (!self) co_return;
  OwnVideo& joined = ownVideo(source);
  // While the join was under way the video may have been stopped, or stopped and started again
  // with another handle; this start must not touch the newer one.
  if (joined.handle != handle || !joined.peer) co_return;
  // The offer waits for the join, since the server takes a publish request only from a handle that
  // is in the room.
  joined.peer->createOffer();
  Q_EMIT tracksChanged();
}

void WebRtcMediaRoom::wireOwnVideo(TrackSource source, qint64 handle) {
  GstWebRtcPeer* peer = ownVideo(source).peer;
  const QString description = source == TrackSource::ScreenShare ? kScreenDescription : kCameraDescription;
  // The handle is captured and not read from the OwnVideo later, so a candidate of this peer can
  // never go out under a newer handle.
  connect(peer, &GstWebRtcPeer::localCandidate, this, [this, handle](int mline, const QString& candidate) {
    if (signalling_) signalling_->trickle(handle, candidateBody(mline, candidate));
  });
  connect(peer, &GstWebRtcPeer::localDescription, this, [this, handle, description](const QString& type, const QString& sdp) {
    if (!signalling_) return;
    // The mid must be the one in this very offer, or the server could not tell which stream the
    // description belongs to.
    const QJsonObject body = videoPublishBody(firstMid(sdp), description);
    const QJsonObject jsep = sessionDescription(type, sdp);
    [](QPointer<JanusSignalling> s, qint64 h, QJsonObject b, QJsonObject j) -> QCoro::Task<> {
      try {
        if (s) co_await s->message(h, b, j);
      } catch (...) {
      }
    }(signalling_, handle, body, jsep);
  });
  const QString sid = source == TrackSource::ScreenShare ? kOwnScreenSid : kOwnCameraSid;
  connect(peer, &GstWebRtcPeer::frameReady, this, [this, sid] { Q_EMIT videoFrameReady(sid); });
  // Losing a camera or screen connection stops that video alone; the audio and the room go on.
  connect(peer, &GstWebRtcPeer::connectionLost, this, [this, source] {
    stopOwnVideo(source);
    Q_EMIT tracksChanged();
  });
}

// Can be called for a video that is not running. It leaves the wish in wantedVideo alone and emits
// nothing; both are up to the caller.
void WebRtcMediaRoom::stopOwnVideo(TrackSource source) {
  OwnVideo& own = ownVideo(source);
  // Detaching the handle unpublishes the feed and leaves the room with it.
  if (own.handle != 0 && signalling_) signalling_->detach(own.handle);
  if (own.peer) {
    disconnect(own.peer, nullptr, this, nullptr);
    dropOnceReturned(own.peer);
  }
  own = OwnVideo();
}

std::optional<VideoFrame> WebRtcMediaRoom::latestFrame(const QString& sid) const {
  // The own camera and screen show what they capture.
  if (sid == kOwnCameraSid) return camera_.peer ? camera_.peer->latestFrame() : std::nullopt;
  if (sid == kOwnScreenSid) return screen_.peer ? screen_.peer->latestFrame() : std::nullopt;
  for (const Remote& r : remotes_) {
    if (r.video && r.peer && videoSid(r.feed) == sid) return r.peer->latestFrame();
  }
  return std::nullopt;
}

// Adds up the peers that exist now, so the count can fall when a feed ends or gets a new peer
// after a hang-up.
qint64 WebRtcMediaRoom::framesFrom(const QString& identity) const {
  qint64 frames = 0;
  for (const Remote& r : remotes_) {
    if (r.identity == identity && r.peer) frames += r.peer->decodedFrames();
  }
  return frames;
}

QCoro::Task<QList<MediaDevice>> WebRtcMediaRoom::enumerateDevices() { co_return listDevices(); }

// There is no local participant unless the room is connected. Name and metadata come from the own
// claim, the same text the others read from the display.
std::optional<ParticipantInfo> WebRtcMediaRoom::localParticipant() const {
  if (!connected_) return std::nullopt;
  ParticipantInfo me;
  me.identity = ownIdentity();
  if (claim_) me.metadata = claim_->metadata;
  me.name = nameInMetadata(me.metadata);
  me.speaking = ownSpeaking_;
  if (micEnabled_) {
    TrackPublication mic;
    mic.sid = kOwnMicSid;
    me.tracks.append(mic);
  }
  for (TrackSource source : {TrackSource::Camera, TrackSource::ScreenShare}) {
    const OwnVideo& own = source == TrackSource::ScreenShare ? screen_ : camera_;
    // The track is listed as soon as its peer exists, which may be before the server has answered
    // the join.
    if (!own.peer) continue;
    TrackPublication video;
    video.sid = source == TrackSource::ScreenShare ? kOwnScreenSid : kOwnCameraSid;
    video.kind = TrackKind::Video;
    video.source = source;
    me.tracks.append(video);
  }
  return me;
}

QList<ParticipantInfo> WebRtcMediaRoom::remoteParticipants() const {
  // One participant per identity, in the order they arrived, with the
  // tracks of all its feeds.
  QList<ParticipantInfo> out;
  for (const Remote& r : remotes_) {
    // Points into `out` and is used only until the next append; the linear search keeps the order
    // of arrival.
    ParticipantInfo* p = nullptr;
    for (ParticipantInfo& existing : out) {
      if (existing.identity == r.identity) p = &existing;
    }
    if (!p) {
      out.append(ParticipantInfo{r.identity, r.metadata, false, {}, nameInMetadata(r.metadata)});
      p = &out.back();
    }
    // One talking feed is enough for the participant to count as speaking.
    p->speaking = p->speaking || r.speaking;
    if (r.audio) {
      TrackPublication audio;
      audio.sid = audioSid(r.feed);
      audio.hasTrack = r.peer != nullptr;
      audio.enabled = r.enabled;
      p->tracks.append(audio);
    }
    if (r.video) {
      TrackPublication video;
      video.sid = videoSid(r.feed);
      video.kind = TrackKind::Video;
      video.source = r.videoSource;
      // Video needs more than a peer: until a picture is received the track is listed without
      // content. The videoStarted signal makes listeners ask again.
      video.hasTrack = r.peer != nullptr && r.peer->receivesVideo();
      video.enabled = r.enabled;
      p->tracks.append(video);
    }
  }
  return out;
}

// Pauses or resumes the whole subscription behind the sid, because the request goes to the feed's
// handle: if a feed carries audio and video, both follow.
QCoro::Task<> WebRtcMediaRoom::setPublicationEnabled(QString identity, QString sid, bool enabled) {
  Q_UNUSED(identity);
  Remote* r = remoteBySid(sid);
  if (!r || !signalling_ || r->enabled == enabled) co_return;
  r->enabled = enabled;
  // Paused subscriptions receive nothing at all.
  const qint64 handle = r->handle;
  // Resuming is the same "start" request as the first answer, only without a session description.
  const QJsonObject body = plainRequest(enabled ? "start" : "pause");
  QPointer<JanusSignalling> signalling = signalling_;
  co_await signalling->message(handle, body);
}

// Acts on video sids only; the sid of a feed's audio finds the same Remote and is turned away by
// the comparison below.
QCoro::Task<> WebRtcMediaRoom::setVideoQuality(QString identity, QString sid, VideoQuality quality) {
  Q_UNUSED(identity);
  Remote* r = remoteBySid(sid);
  if (!r || !r->video || sid != videoSid(r->feed) || !signalling_) co_return;
  // The server's simulcast layers count from the lowest; it forwards the
  // nearest one a sender has.
  const int substream = quality == VideoQuality::Low ? 0 : quality == VideoQuality::Medium ? 1 : 2;
  QJsonObject body = plainRequest("configure");
  body.insert(QStringLiteral("substream"), substream);
  const qint64 handle = r->handle;
  QPointer<JanusSignalling> signalling = signalling_;
  co_await signalling->message(handle, body);
}

// False means nothing was set: the sid is no audio track, or no sound of it has been decoded yet.
// The caller has to set the volume again later, also after a new peer has replaced this one.
bool WebRtcMediaRoom::setTrackVolume(QString sid, double volume) {
  Remote* r = remoteBySid(sid);
  if (!r || !r->audio || sid != audioSid(r->feed) || !r->peer || r->peer->decodedBuffers() == 0) return false;
  r->peer->setVolume(volume);
  return true;
}

// Data goes over the audio publisher's channel, so a room joined only to watch cannot send. Both
// failures are thrown, and nothing is queued for later.
QCoro::Task<> WebRtcMediaRoom::publishData(QByteArray payload, QString topic) {
  if (!publisher_) throw std::runtime_error("not publishing");
  const QJsonObject envelope = dataEnvelope(topic, payload);
  if (!publisher_->sendData(QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact)))) {
    throw std::runtime_error("the data channel is not open");
  }
  co_return;
}

qint64 WebRtcMediaRoom::decodedFrom(const QString& identity) const {
  // Summed over the participant's feeds: only its audio feed decodes audio.
  qint64 decoded = 0;
  for (const Remote& r : remotes_) {
    if (r.identity == identity && r.peer) decoded += r.peer->decodedBuffers();
  }
  return decoded;
}

// Clearing signalling_ in reset() also ends a connectTo that is still waiting. disconnected() is
// emitted only if connected() had been reached, so the two stay paired.
QCoro::Task<> WebRtcMediaRoom::leave() {
  const bool was = connected_;
  connected_ = false;
  reset();
  if (was) Q_EMIT disconnected();
  co_return;
}

// The choice is kept even without a publisher, and the next connect uses it.
QCoro::Task<> WebRtcMediaRoom::setAudioInput(MediaDevice device) {
  audioInput_ = std::move(device);
  if (!publisher_ || settings_.testTone) co_return;
  applyInput(listDevices());
  // An input still being opened is no failure yet; its outcome comes later through inputChanged or
  // inputFailed.
  if (!publisher_->hasInput() && !publisher_->inputPending()) throw std::runtime_error(publishProblem_.toStdString());
}

// Applied at once when a mix is running; otherwise startPlayback picks it up on the next connect.
QCoro::Task<> WebRtcMediaRoom::setAudioOutput(MediaDevice device) {
  audioOutput_ = std::move(device);
  if (playback_) playback_->setOutput(outputChoice(listDevices()));
  co_return;
}

// Only remembered: a camera already running goes on, and the next setCameraEnabled uses this one
// unless its options name another.
QCoro::Task<> WebRtcMediaRoom::setVideoInput(MediaDevice device) {
  videoInput_ = std::move(device);
  co_return;
}

}  // namespace tavrune
