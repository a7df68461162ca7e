#include "core/media_webrtc/webrtc_media_room.h"

#include "core/json/json_read.h"
#include "core/media_webrtc/gst_device_watch.h"
#include "core/media_webrtc/gst_runtime.h"
#include "core/media_webrtc/janus_signalling.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <qcoro/qcorosignal.h>

#include <stdexcept>

namespace tavrune {

namespace {

const QString kOwnMicSid = QStringLiteral("local-mic");

QJsonObject publisherJoinBody(qint64 room, const QString& display) {
  return QJsonObject{{"request", "join"}, {"ptype", "publisher"}, {"room", room}, {"display", display}};
}

QJsonObject subscriberJoinBody(qint64 room, qint64 feed) {
  return QJsonObject{{"request", "join"},
                     {"ptype", "subscriber"},
                     {"room", room},
                     {"streams", QJsonArray{QJsonObject{{"feed", feed}}}}};
}

QJsonObject publishBody() { return QJsonObject{{"request", "configure"}, {"audio", true}, {"video", false}, {"data", true}}; }

QJsonObject plainRequest(const char* request) { return QJsonObject{{"request", request}}; }

QJsonObject sessionDescription(const QString& type, const QString& sdp) { return QJsonObject{{"type", type}, {"sdp", sdp}}; }

QJsonObject candidateBody(int mline, const QString& candidate) {
  return QJsonObject{{"sdpMLineIndex", mline}, {"candidate", candidate}};
}

QJsonObject dataEnvelope(const QString& topic, const QByteArray& payload) {
  return QJsonObject{{"topic", topic}, {"data", QString::fromLatin1(payload.toBase64())}};
}

qint64 idOf(const QJsonValue& v) { return static_cast<qint64>(v.toDouble()); }

}  // namespace

WebRtcMediaRoom::WebRtcMediaRoom(RoomOptions options, GstPeerSettings settings, QObject* parent)
    : MediaRoomClient(parent), options_(std::move(options)), settings_(std::move(settings)) {
  if (options_.audio.deviceId) audioInput_ = MediaDevice{*options_.audio.deviceId, QString(), MediaDeviceKind::AudioInput};
}

QList<MediaDevice> WebRtcMediaRoom::listDevices() const {
  if (deviceLister_) return deviceLister_();
  return GstDeviceWatch::instance().devices();
}

std::optional<GstElementChoice> WebRtcMediaRoom::inputChoice(const QList<MediaDevice>& devices) const {
  return audioInputChoice(audioInput_, devices, gstHasElement);
}

GstElementChoice WebRtcMediaRoom::outputChoice(const QList<MediaDevice>& devices) const {
  return audioOutputChoice(audioOutput_, devices, gstHasElement);
}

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

void WebRtcMediaRoom::onDevicesChanged(const QList<MediaDevice>& devices) {
  if (settings_.testTone) return;
  const auto listed = [&devices](const std::optional<MediaDevice>& d, MediaDeviceKind kind) {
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
  if (!listed(audioOutput_, MediaDeviceKind::AudioOutput)) {
    const GstElementChoice output = outputChoice(devices);
    for (Remote& r : remotes_) {
      if (r.peer) r.peer->setOutput(output);
    }
  }
}

WebRtcMediaRoom::~WebRtcMediaRoom() { reset(); }

bool WebRtcMediaRoom::handles(const QString& url) {
  const QUrl parsed(url);
  return (parsed.scheme() == QLatin1String("ws") || parsed.scheme() == QLatin1String("wss")) &&
         QUrlQuery(parsed).hasQueryItem(QStringLiteral("room"));
}

void WebRtcMediaRoom::reset() {
  // A peer may be the sender of the signal that ended the connection; it
  // goes once that signal has returned.
  for (Remote& r : remotes_) {
    if (r.peer) {
      disconnect(r.peer, nullptr, this, nullptr);
      r.peer->deleteLater();
    }
  }
  remotes_.clear();
  if (publisher_) {
    disconnect(publisher_, nullptr, this, nullptr);
    publisher_->deleteLater();
  }
  publisher_ = nullptr;
  if (signalling_) {
    disconnect(signalling_, nullptr, this, nullptr);
    signalling_->close();
    signalling_->deleteLater();
  }
  signalling_.clear();
  publisherHandle_ = 0;
  ownFeed_ = 0;
  ownSpeaking_ = false;
}

void WebRtcMediaRoom::onLost(const QString& reason) {
  if (!connected_) return;
  connected_ = false;
  lossReason_ = reason;
  // The remote participants go with the connection; a reconnect finds them
  // again in the room's publisher list.
  reset();
  Q_EMIT disconnected();
}

void WebRtcMediaRoom::onHangup(qint64 handle, const QString& reason) {
  if (handle != 0 && handle == publisherHandle_) {
    onLost(QStringLiteral("the media server hung up: ") + reason);
    return;
  }
  Remote* r = remoteByHandle(handle);
  if (!r) return;
  if (r->peer) {
    disconnect(r->peer, nullptr, this, nullptr);
    r->peer->deleteLater();
    r->peer = nullptr;
  }
  r->handle = 0;
  if (signalling_) signalling_->detach(handle);
  if (r->resubscribes >= kMaxResubscribes) return;
  ++r->resubscribes;
  attachSubscriber(r->feed);
}

QCoro::Task<> WebRtcMediaRoom::connectTo(QString url, QString token) {
  Q_UNUSED(token);
  reset();
  connected_ = false;
  lossReason_.clear();
  QPointer<WebRtcMediaRoom> self(this);
  const QUrl address(url);
  roomId_ = QUrlQuery(address).queryItemValue(QStringLiteral("room")).toLongLong();
  if (roomId_ == 0) throw std::runtime_error("media address without a room");
  QUrl socketUrl = address;
  socketUrl.setQuery(QString());

  auto* signalling = new JanusSignalling(this, signallingClock_);
  if (keepAliveMs_ > 0) signalling->setKeepAliveInterval(keepAliveMs_);
  signalling_ = signalling;
  connect(signalling, &JanusSignalling::handleEvent, this, &WebRtcMediaRoom::onHandleEvent);
  connect(signalling, &JanusSignalling::handleTrickle, this, [this](qint64 handle, const QJsonObject& c) {
    GstWebRtcPeer* peer = handle == publisherHandle_ ? publisher_ : nullptr;
    if (Remote* r = remoteByHandle(handle)) peer = r->peer;
    if (peer && c.contains(QLatin1String("candidate"))) {
      peer->addRemoteCandidate(static_cast<int>(c.value(QLatin1String("sdpMLineIndex")).toInt()),
                               json::text(c.value(QLatin1String("candidate"))));
    }
  });
  connect(signalling, &JanusSignalling::hangup, this, &WebRtcMediaRoom::onHangup);
  connect(signalling, &JanusSignalling::lost, this, &WebRtcMediaRoom::onLost);

  // A leave or a newer connect while this one waits ends it here.
  QPointer<JanusSignalling> current(signalling);
  const auto superseded = [&] { return !self || !current || current != signalling_; };
  co_await signalling->open(socketUrl);
  if (superseded()) co_return;
  const qint64 handle = co_await signalling->attach();
  if (superseded()) co_return;
  publisherHandle_ = handle;
  const QJsonObject join = publisherJoinBody(roomId_, options_.identity);
  co_await signalling->message(handle, join);
  if (superseded()) co_return;

  // The own audio; a machine without an input device still joins, sending
  // silence, and hears the others.
  if (!deviceLister_) {
    connect(&GstDeviceWatch::instance(), &GstDeviceWatch::devicesChanged, this, &WebRtcMediaRoom::onDevicesChanged,
            Qt::UniqueConnection);
  }
  const QList<MediaDevice> devices = listDevices();
  publishProblem_.clear();
  GstPeerSettings own = settings_;
  own.dataLabel = options_.identity;
  own.input = inputChoice(devices);
  publisher_ = new GstWebRtcPeer(GstWebRtcPeer::Role::Publisher, own, this);
  publisher_->setMuted(true);
  QString why;
  if (publisher_->start(&why)) {
    publishProblem_ = publisher_->inputProblem();
    connect(publisher_, &GstWebRtcPeer::connectionLost, this, &WebRtcMediaRoom::onLost);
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
      [](QPointer<JanusSignalling> s, qint64 h, QJsonObject b, QJsonObject j) -> QCoro::Task<> {
        try {
          if (s) co_await s->message(h, b, j);
        } catch (...) {
        }
      }(signalling_, publisherHandle_, body, jsep);
    });
    publisher_->createOffer();
  } else {
    publishProblem_ = why;
    delete publisher_;
    publisher_ = nullptr;
  }
  connected_ = true;
  Q_EMIT connected();
}

void WebRtcMediaRoom::onHandleEvent(qint64 handle, const QJsonObject& data, const QJsonObject& jsep) {
  const QString kind = json::text(data.value(QLatin1String("videoroom")));
  if (handle == publisherHandle_) {
    if (kind == QLatin1String("joined")) ownFeed_ = idOf(data.value(QLatin1String("id")));
    if (!jsep.isEmpty() && publisher_) {
      publisher_->setRemoteDescription(json::text(jsep.value(QLatin1String("type"))),
                                       json::text(jsep.value(QLatin1String("sdp"))));
    }
    if (data.value(QLatin1String("publishers")).isArray()) onPublishers(data.value(QLatin1String("publishers")).toArray());
    if (data.contains(QLatin1String("unpublished"))) onFeedGone(idOf(data.value(QLatin1String("unpublished"))));
    if (data.contains(QLatin1String("leaving"))) onFeedGone(idOf(data.value(QLatin1String("leaving"))));
    if (kind == QLatin1String("talking") || kind == QLatin1String("stopped-talking")) {
      onTalking(idOf(data.value(QLatin1String("id"))), kind == QLatin1String("talking"));
    }
    return;
  }
  Remote* remote = remoteByHandle(handle);
  if (!remote || !remote->peer || jsep.isEmpty()) return;
  remote->peer->setRemoteDescription(json::text(jsep.value(QLatin1String("type"))),
                                     json::text(jsep.value(QLatin1String("sdp"))));
}

void WebRtcMediaRoom::onPublishers(const QJsonArray& publishers) {
  for (const QJsonValue& v : publishers) {
    const QJsonObject p = v.toObject();
    const qint64 feed = idOf(p.value(QLatin1String("id")));
    if (feed == 0 || feed == ownFeed_) continue;
    bool known = false;
    for (const Remote& r : remotes_) known |= r.feed == feed;
    if (known) continue;
    subscribe(feed, json::text(p.value(QLatin1String("display"))));
  }
}

QCoro::Task<> WebRtcMediaRoom::subscribe(qint64 feed, QString identity) {
  if (!signalling_) co_return;
  Remote remote;
  remote.feed = feed;
  remote.identity = identity;
  remotes_.append(remote);
  Q_EMIT participantConnected(identity, QString());
  co_await attachSubscriber(feed);
}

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
  if (!self || !signalling || signalling != signalling_) co_return;
  Remote* r = nullptr;
  for (Remote& candidate : remotes_) {
    if (candidate.feed == feed) r = &candidate;
  }
  if (!r) {
    signalling->detach(handle);
    co_return;
  }
  r->handle = handle;
  GstPeerSettings theirs = settings_;
  theirs.dataLabel = options_.identity;
  theirs.output = outputChoice(listDevices());
  r->peer = new GstWebRtcPeer(GstWebRtcPeer::Role::Subscriber, theirs, this);
  QString why;
  if (!r->peer->start(&why)) co_return;
  const QString identity = r->identity;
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
  connect(r->peer, &GstWebRtcPeer::dataReceived, this, [this, feed](const QString& text) { onRemoteData(feed, text); });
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
  Q_EMIT trackSubscribed(identity, audioSid(feed));
}

void WebRtcMediaRoom::onFeedGone(qint64 feed) {
  for (qsizetype i = 0; i < remotes_.size(); ++i) {
    if (remotes_[i].feed != feed) continue;
    const Remote gone = remotes_.takeAt(i);
    if (signalling_ && gone.handle) signalling_->detach(gone.handle);
    if (gone.peer) {
      disconnect(gone.peer, nullptr, this, nullptr);
      gone.peer->deleteLater();
    }
    Q_EMIT participantDisconnected(gone.identity, QString());
    return;
  }
}

void WebRtcMediaRoom::onTalking(qint64 feed, bool talking) {
  if (feed == ownFeed_) ownSpeaking_ = talking;
  for (Remote& r : remotes_) {
    if (r.feed == feed) r.speaking = talking;
  }
  Q_EMIT tracksChanged();
}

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

WebRtcMediaRoom::Remote* WebRtcMediaRoom::remoteByHandle(qint64 handle) {
  for (Remote& r : remotes_) {
    if (r.handle == handle && handle != 0) return &r;
  }
  return nullptr;
}

WebRtcMediaRoom::Remote* WebRtcMediaRoom::remoteBySid(const QString& sid) {
  for (Remote& r : remotes_) {
    if (audioSid(r.feed) == sid) return &r;
  }
  return nullptr;
}

QCoro::Task<> WebRtcMediaRoom::setMicrophoneEnabled(bool enabled, AudioCaptureOptions options) {
  Q_UNUSED(options);
  if (enabled && (!publisher_ || !publisher_->hasInput())) {
    throw std::runtime_error(("microphone unavailable: " + publishProblem_).toStdString());
  }
  if (publisher_) publisher_->setMuted(!enabled);
  micEnabled_ = enabled;
  co_return;
}

QCoro::Task<> WebRtcMediaRoom::setCameraEnabled(bool enabled, VideoCaptureOptions options) {
  Q_UNUSED(options);
  if (enabled) throw std::runtime_error("video is not available in this room");
  co_return;
}

QCoro::Task<> WebRtcMediaRoom::setScreenShareEnabled(bool enabled, ScreenShareOptions options) {
  Q_UNUSED(options);
  if (enabled) throw std::runtime_error("screen sharing is not available in this room");
  co_return;
}

QCoro::Task<QList<MediaDevice>> WebRtcMediaRoom::enumerateDevices() { co_return listDevices(); }

std::optional<ParticipantInfo> WebRtcMediaRoom::localParticipant() const {
  if (!connected_) return std::nullopt;
  ParticipantInfo me;
  me.identity = options_.identity;
  me.speaking = ownSpeaking_;
  if (micEnabled_) {
    TrackPublication mic;
    mic.sid = kOwnMicSid;
    me.tracks.append(mic);
  }
  return me;
}

QList<ParticipantInfo> WebRtcMediaRoom::remoteParticipants() const {
  QList<ParticipantInfo> out;
  for (const Remote& r : remotes_) {
    ParticipantInfo p;
    p.identity = r.identity;
    p.speaking = r.speaking;
    TrackPublication audio;
    audio.sid = audioSid(r.feed);
    audio.hasTrack = r.peer != nullptr;
    audio.enabled = r.enabled;
    p.tracks.append(audio);
    out.append(p);
  }
  return out;
}

QCoro::Task<> WebRtcMediaRoom::setPublicationEnabled(QString identity, QString sid, bool enabled) {
  Q_UNUSED(identity);
  Remote* r = remoteBySid(sid);
  if (!r || !signalling_ || r->enabled == enabled) co_return;
  r->enabled = enabled;
  // Paused subscriptions receive nothing at all.
  const qint64 handle = r->handle;
  const QJsonObject body = plainRequest(enabled ? "start" : "pause");
  QPointer<JanusSignalling> signalling = signalling_;
  co_await signalling->message(handle, body);
}

bool WebRtcMediaRoom::setTrackVolume(QString sid, double volume) {
  Remote* r = remoteBySid(sid);
  if (!r || !r->peer || r->peer->decodedBuffers() == 0) return false;
  r->peer->setVolume(volume);
  return true;
}

QCoro::Task<> WebRtcMediaRoom::publishData(QByteArray payload, QString topic) {
  if (!publisher_) throw std::runtime_error("not publishing");
  const QJsonObject envelope = dataEnvelope(topic, payload);
  if (!publisher_->sendData(QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact)))) {
    throw std::runtime_error("the data channel is not open");
  }
  co_return;
}

qint64 WebRtcMediaRoom::decodedFrom(const QString& identity) const {
  for (const Remote& r : remotes_) {
    if (r.identity == identity && r.peer) return r.peer->decodedBuffers();
  }
  return 0;
}

QCoro::Task<> WebRtcMediaRoom::leave() {
  const bool was = connected_;
  connected_ = false;
  reset();
  if (was) Q_EMIT disconnected();
  co_return;
}

QCoro::Task<> WebRtcMediaRoom::setAudioInput(MediaDevice device) {
  audioInput_ = std::move(device);
  if (!publisher_ || settings_.testTone) co_return;
  applyInput(listDevices());
  if (!publisher_->hasInput()) throw std::runtime_error(publishProblem_.toStdString());
}

QCoro::Task<> WebRtcMediaRoom::setAudioOutput(MediaDevice device) {
  audioOutput_ = std::move(device);
  const GstElementChoice output = outputChoice(listDevices());
  for (Remote& r : remotes_) {
    if (r.peer) r.peer->setOutput(output);
  }
  co_return;
}

QCoro::Task<> WebRtcMediaRoom::setVideoInput(MediaDevice device) {
  videoInput_ = std::move(device);
  co_return;
}

}  // namespace tavrune
