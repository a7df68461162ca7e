#include "core/voice_session/loopback_media_room.h"

#include <QUrl>

#include <stdexcept>
#include <utility>

namespace tavrune {

LoopbackMediaRoom::LoopbackMediaRoom(RoomOptions options, QObject* parent)
    : MediaRoomClient(parent), options_(std::move(options)) {}

bool LoopbackMediaRoom::handles(const QString& url) { return QUrl(url).scheme() == QLatin1String("loopback"); }

QCoro::Task<> LoopbackMediaRoom::connectTo(QString url, QString token) {
  ++connectCount_;
  if (!connectError_.isEmpty()) throw std::runtime_error(std::exchange(connectError_, QString()).toStdString());
  url_ = std::move(url);
  token_ = std::move(token);
  // The stand-in service's tokens read "<identity>:<room>", as a media
  // server's token names its holder; a room given no identity takes it.
  if (local_.identity.isEmpty() && token_.contains(QLatin1Char(':'))) local_.identity = token_.section(QLatin1Char(':'), 0, 0);
  connected_ = true;
  left_ = false;
  Q_EMIT connected();
  co_return;
}

QCoro::Task<> LoopbackMediaRoom::setMicrophoneEnabled(bool enabled, AudioCaptureOptions options) {
  if (micFails_) throw std::runtime_error("microphone unavailable");
  micChanges_.append(MicChange{enabled, options});
  micEnabled_ = enabled;
  setLocalTrack(TrackSource::Microphone, TrackKind::Audio, enabled);
  co_return;
}

QCoro::Task<> LoopbackMediaRoom::setCameraEnabled(bool enabled, VideoCaptureOptions options) {
  cameraOptions_ = enabled ? std::optional<VideoCaptureOptions>(options) : std::nullopt;
  setLocalTrack(TrackSource::Camera, TrackKind::Video, enabled);
  co_return;
}

QCoro::Task<> LoopbackMediaRoom::setScreenShareEnabled(bool enabled, ScreenShareOptions options) {
  ++screenShareChanges_;
  screenOptions_ = enabled ? std::optional<ScreenShareOptions>(options) : std::nullopt;
  setLocalTrack(TrackSource::ScreenShare, TrackKind::Video, enabled);
  co_return;
}

TrackPublication* LoopbackMediaRoom::findLocal(TrackSource source) {
  for (TrackPublication& t : local_.tracks) {
    if (t.source == source) return &t;
  }
  return nullptr;
}

void LoopbackMediaRoom::setLocalTrack(TrackSource source, TrackKind kind, bool on) {
  TrackPublication* existing = findLocal(source);
  if (on && !existing) {
    TrackPublication t;
    t.sid = QStringLiteral("local-%1").arg(static_cast<int>(source));
    t.kind = kind;
    t.source = source;
    local_.tracks.append(t);
  } else if (!on && existing) {
    local_.tracks.removeIf([source](const TrackPublication& t) { return t.source == source; });
  }
}

QCoro::Task<QList<MediaDevice>> LoopbackMediaRoom::enumerateDevices() { co_return devices_; }

std::optional<ParticipantInfo> LoopbackMediaRoom::localParticipant() const {
  if (!connected_ && connectCount_ == 0) return std::nullopt;
  return local_;
}

QCoro::Task<> LoopbackMediaRoom::setPublicationEnabled(QString identity, QString sid, bool enabled) {
  for (ParticipantInfo& p : remotes_) {
    if (p.identity != identity) continue;
    for (TrackPublication& t : p.tracks) {
      if (t.sid == sid) t.enabled = enabled;
    }
  }
  co_return;
}

bool LoopbackMediaRoom::setTrackVolume(QString sid, double volume) {
  if (volumeRefusals_ > 0) {
    --volumeRefusals_;
    return false;
  }
  volumes_.insert(sid, volume);
  return true;
}

std::optional<double> LoopbackMediaRoom::trackVolume(const QString& sid) const {
  auto it = volumes_.constFind(sid);
  if (it == volumes_.constEnd()) return std::nullopt;
  return *it;
}

QCoro::Task<> LoopbackMediaRoom::publishData(QByteArray payload, QString topic) {
  sent_.append(SentData{std::move(payload), std::move(topic)});
  co_return;
}

QCoro::Task<> LoopbackMediaRoom::leave() {
  const bool wasConnected = connected_;
  connected_ = false;
  left_ = true;
  if (wasConnected) Q_EMIT disconnected();
  co_return;
}

QCoro::Task<> LoopbackMediaRoom::setAudioInput(MediaDevice device) {
  audioInput_ = std::move(device);
  co_return;
}

QCoro::Task<> LoopbackMediaRoom::setAudioOutput(MediaDevice device) {
  audioOutput_ = std::move(device);
  co_return;
}

QCoro::Task<> LoopbackMediaRoom::setVideoInput(MediaDevice device) {
  videoInput_ = std::move(device);
  co_return;
}

void LoopbackMediaRoom::setLocalIdentity(QString identity, QString metadata) {
  local_.identity = std::move(identity);
  local_.metadata = std::move(metadata);
}

void LoopbackMediaRoom::addRemote(ParticipantInfo participant) {
  const QString identity = participant.identity;
  const QString metadata = participant.metadata;
  QStringList sids;
  for (const TrackPublication& t : participant.tracks) {
    if (t.hasTrack) sids.append(t.sid);
  }
  remotes_.append(std::move(participant));
  Q_EMIT participantConnected(identity, metadata);
  for (const QString& sid : sids) Q_EMIT trackSubscribed(identity, sid);
}

void LoopbackMediaRoom::removeRemote(const QString& identity) {
  for (qsizetype i = 0; i < remotes_.size(); ++i) {
    if (remotes_[i].identity != identity) continue;
    const QString metadata = remotes_[i].metadata;
    remotes_.removeAt(i);
    Q_EMIT participantDisconnected(identity, metadata);
    return;
  }
}

void LoopbackMediaRoom::setSpeaking(const QString& identity, bool speaking) {
  if (identity == local_.identity) local_.speaking = speaking;
  for (ParticipantInfo& p : remotes_) {
    if (p.identity == identity) p.speaking = speaking;
  }
  Q_EMIT tracksChanged();
}

void LoopbackMediaRoom::receiveData(const QByteArray& payload, const QString& topic, const QString& sender) {
  Q_EMIT dataReceived(payload, topic, sender);
}

void LoopbackMediaRoom::signalReconnected() {
  connected_ = true;
  Q_EMIT reconnected();
}

void LoopbackMediaRoom::dropConnection() {
  if (!connected_) return;
  connected_ = false;
  Q_EMIT disconnected();
}

}  // namespace tavrune
