/*
 * Simulates a media room inside one process, with no network or capture device. Rooms connected to
 * the same "loopback" address find each other in a static list and call one another directly: each
 * copies its local participant into the others' remotes, and data goes straight to their receive
 * method. Changes to local tracks are published again as a whole record, from which the receiver
 * works out what is new and emits the signals. Requests such as device choices, volumes and sent
 * data are recorded. Leaving, being dropped or destruction takes the room off the list.
 */
#include "core/voice_session/loopback_media_room.h"

#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <stdexcept>
#include <utility>

namespace tavrune {

namespace {

// The connected rooms of each "loopback://" address, in the order they came.
QHash<QString, QList<QPointer<LoopbackMediaRoom>>>& loopbackSharedRooms() {
  // The whole address text is the key, so two rooms with different queries do not meet. The weak
  // pointers turn null when a room is destroyed.
  static QHash<QString, QList<QPointer<LoopbackMediaRoom>>> rooms;
  return rooms;
}

// What the in-process media server signed into each way in it gave out.
QHash<QString, QString>& vouchedMetadata() {
  // Keyed by token: vouch() fills it and connectTo() looks its own token up.
  static QHash<QString, QString> metadata;
  return metadata;
}

// What a shared room's camera or screen shows: eight upright colour bars.
VideoFrame loopbackTestPattern() {
  static const unsigned char bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                          {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  constexpr int w = 64;
  constexpr int h = 36;
  // Left uninitialized because the loops write all 64 * 36 * 4 = 9216 bytes.
  VideoFrame frame{w, h, QByteArray(w * h * 4, Qt::Uninitialized)};
  char* out = frame.rgba.data();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Each bar is 8 pixels wide: x = 7 gives 56 / 64 = 0, x = 8 gives 1 and x = 63 gives 7.
      const unsigned char* c = bars[x * 8 / w];
      *out++ = static_cast<char>(c[0]);
      *out++ = static_cast<char>(c[1]);
      *out++ = static_cast<char>(c[2]);
      *out++ = static_cast<char>(0xFF);
    }
  }
  return frame;
}

}  // namespace

LoopbackMediaRoom::LoopbackMediaRoom(RoomOptions options, QObject* parent)
    : MediaRoomClient(parent), options_(std::move(options)) {}

// Peers must drop this participant even when leave() was not called first.
LoopbackMediaRoom::~LoopbackMediaRoom() { leaveShared(); }

bool LoopbackMediaRoom::handles(const QString& url) { return QUrl(url).scheme() == QLatin1String("loopback"); }

QCoro::Task<> LoopbackMediaRoom::connectTo(QString url, QString token) {
  // Counted before the error check, so localParticipant() has an answer even after a failed
  // attempt.
  ++connectCount_;
  // Taking the error out clears it, so one set error fails one attempt and the next goes through.
  if (!connectError_.isEmpty()) throw std::runtime_error(std::exchange(connectError_, QString()).toStdString());
  url_ = std::move(url);
  token_ = std::move(token);
  // The stand-in service's tokens read "<identity>:<room>", as a media
  // server's token names its holder; a room given no identity takes it.
  if (local_.identity.isEmpty() && token_.contains(QLatin1Char(':'))) local_.identity = token_.section(QLatin1Char(':'), 0, 0);
  // What the server signed for the holder is what the others see, whatever
  // the client says of itself.
  if (const auto signedIn = vouchedMetadata().constFind(token_); signedIn != vouchedMetadata().constEnd()) {
    local_.metadata = *signedIn;
    local_.name = nameInMetadata(local_.metadata);
  }
  connected_ = true;
  left_ = false;
  // Goes out before members are added, so listeners hear of the connection before any participant.
  Q_EMIT connected();
  if (handles(url_)) {
    addDemoMembers();
    enterShared();
  }
  co_return;
}

// A room alone (no other client of the stand-in in it) still shows a room:
// the address may name members ("?demo=ayse,mehmet"); the first talks, the
// second shows a camera.
void LoopbackMediaRoom::addDemoMembers() {
  const QStringList names =
      QUrlQuery(QUrl(url_)).queryItemValue(QStringLiteral("demo")).split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString& name = names[i];
    // Skips the room's own identity and members already present, so connecting again does not list
    // a name twice.
    bool known = name == local_.identity;
    for (const ParticipantInfo& p : remotes_) known = known || p.identity == name;
    if (known) continue;
    // Position in the address decides the role: index 0 talks, and index 1 gets a camera below.
    ParticipantInfo member{name, QString(), i == 0, {}};
    TrackPublication mic;
    mic.sid = name + QStringLiteral("/mic");
    member.tracks.append(mic);
    if (i == 1) {
      TrackPublication camera;
      camera.sid = name + QStringLiteral("/camera");
      camera.kind = TrackKind::Video;
      camera.source = TrackSource::Camera;
      member.tracks.append(camera);
    }
    // Going through takePeer() registers the camera as peer video, which is what makes
    // latestFrame() return a picture for it.
    takePeer(member);
  }
}

QCoro::Task<> LoopbackMediaRoom::setMicrophoneEnabled(bool enabled, AudioCaptureOptions options) {
  // Thrown before anything is recorded, so a refused change leaves the history, the state and the
  // tracks as they were.
  if (micFails_) throw std::runtime_error("microphone unavailable");
  micChanges_.append(MicChange{enabled, options});
  micEnabled_ = enabled;
  setLocalTrack(TrackSource::Microphone, TrackKind::Audio, enabled);
  co_return;
}

QCoro::Task<> LoopbackMediaRoom::setCameraEnabled(bool enabled, VideoCaptureOptions options) {
  // The options are kept only while the camera is on; switching it off empties them.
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

// The pointer leads into the track list and must not be used after tracks are added or removed.
TrackPublication* LoopbackMediaRoom::findLocal(TrackSource source) {
  for (TrackPublication& t : local_.tracks) {
    if (t.source == source) return &t;
  }
  return nullptr;
}

// Keeps at most one local track per source. Switching on what is already on adds no track and
// signals no frame, but the record still goes to the peers.
void LoopbackMediaRoom::setLocalTrack(TrackSource source, TrackKind kind, bool on) {
  TrackPublication* existing = findLocal(source);
  if (on && !existing) {
    TrackPublication t;
    // Built from the source's number, so a source switched off and on again returns under the same
    // sid.
    t.sid = QStringLiteral("local-%1").arg(static_cast<int>(source));
    t.kind = kind;
    t.source = source;
    local_.tracks.append(t);
    publishToPeers();
    // The own camera or screen shows what it captures at once.
    if (kind == TrackKind::Video) Q_EMIT videoFrameReady(t.sid);
    return;
  }
  if (!on && existing) {
    local_.tracks.removeIf([source](const TrackPublication& t) { return t.source == source; });
  }
  publishToPeers();
}

QCoro::Task<QList<MediaDevice>> LoopbackMediaRoom::enumerateDevices() { co_return std::as_const(devices_); }

std::optional<ParticipantInfo> LoopbackMediaRoom::localParticipant() const {
  // None only before the first connect attempt; after leaving, the participant can still be read.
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
  // Each pending refusal uses up one call: with 2 set, two calls return false and the third stores
  // its volume.
  if (volumeRefusals_ > 0) {
    --volumeRefusals_;
    return false;
  }
  volumes_.insert(sid, volume);
  return true;
}

QCoro::Task<> LoopbackMediaRoom::setVideoQuality(QString identity, QString sid, VideoQuality quality) {
  for (const ParticipantInfo& p : remotes_) {
    if (p.identity != identity) continue;
    for (const TrackPublication& t : p.tracks) {
      // Recorded only for a video track of that participant, so for an audio or unknown sid
      // videoQuality() stays none.
      if (t.sid == sid && t.kind == TrackKind::Video) qualities_.insert(sid, quality);
    }
  }
  co_return;
}

std::optional<VideoQuality> LoopbackMediaRoom::videoQuality(const QString& sid) const {
  auto it = qualities_.constFind(sid);
  if (it == qualities_.constEnd()) return std::nullopt;
  return *it;
}

std::optional<double> LoopbackMediaRoom::trackVolume(const QString& sid) const {
  auto it = volumes_.constFind(sid);
  if (it == volumes_.constEnd()) return std::nullopt;
  return *it;
}

QCoro::Task<> LoopbackMediaRoom::publishData(QByteArray payload, QString topic) {
  // Recorded even when no shared room is joined and nobody receives it.
  sent_.append(SentData{payload, topic});
  if (!sharedUrl_.isEmpty()) {
    // A copy, because a receiver's handler may join or leave and so change the shared list during
    // the loop.
    const QList<QPointer<LoopbackMediaRoom>> peers = loopbackSharedRooms().value(sharedUrl_);
    for (const QPointer<LoopbackMediaRoom>& peer : peers) {
      if (peer && peer != this) peer->receiveData(payload, topic, local_.identity);
    }
  }
  co_return;
}

std::optional<VideoFrame> LoopbackMediaRoom::latestFrame(const QString& sid) const {
  // A picture set through showPicture() wins over the test pattern, for peer and own tracks alike.
  if (auto it = pictures_.constFind(sid); it != pictures_.constEnd()) return *it;
  if (peerVideo_.contains(sid)) return loopbackTestPattern();
  for (const TrackPublication& t : local_.tracks) {
    if (t.sid == sid && t.kind == TrackKind::Video) return loopbackTestPattern();
  }
  return std::nullopt;
}

void LoopbackMediaRoom::enterShared() {
  // Already entered: a second connect must not add this room to the list again.
  if (!sharedUrl_.isEmpty()) return;
  // Kept apart from url_, which a later connect may change, so that leaveShared() still finds the
  // list this room is in.
  sharedUrl_ = url_;
  QList<QPointer<LoopbackMediaRoom>>& rooms = loopbackSharedRooms()[sharedUrl_];
  rooms.removeIf([](const QPointer<LoopbackMediaRoom>& r) { return r.isNull(); });
  // Copied before this room is appended, so it does not meet itself, and signals sent below cannot
  // disturb the loop.
  const QList<QPointer<LoopbackMediaRoom>> peers = rooms;
  rooms.append(this);
  const ParticipantInfo me = asPeer();
  for (const QPointer<LoopbackMediaRoom>& peer : peers) {
    if (!peer) continue;
    // The introduction goes both ways: this room learns of the peer, then the peer of this room.
    takePeer(peer->asPeer());
    peer->takePeer(me);
  }
}

void LoopbackMediaRoom::leaveShared() {
  if (sharedUrl_.isEmpty()) return;
  // Cleared first, so a call that comes back here from a peer's signal ends at the check above.
  const QString url = std::exchange(sharedUrl_, QString());
  auto it = loopbackSharedRooms().find(url);
  if (it == loopbackSharedRooms().end()) return;
  it->removeIf([this](const QPointer<LoopbackMediaRoom>& r) { return r.isNull() || r == this; });
  const QList<QPointer<LoopbackMediaRoom>> peers = *it;
  // An address without rooms is removed; the iterator is invalid from here on, which is why the
  // peers were copied before.
  if (it->isEmpty()) loopbackSharedRooms().erase(it);
  for (const QPointer<LoopbackMediaRoom>& peer : peers) {
    if (peer) peer->removeRemote(local_.identity);
  }
}

ParticipantInfo LoopbackMediaRoom::asPeer() const {
  ParticipantInfo me = local_;
  // Local sids are the same in every room, so the identity goes in front: "local-N" of ayse
  // becomes "ayse/local-N" for the others.
  for (TrackPublication& t : me.tracks) t.sid = local_.identity + QLatin1Char('/') + t.sid;
  return me;
}

void LoopbackMediaRoom::publishToPeers() {
  if (sharedUrl_.isEmpty()) return;
  // The whole participant is sent each time; takePeer() compares it with what the peer already
  // knows.
  const ParticipantInfo me = asPeer();
  const QList<QPointer<LoopbackMediaRoom>> peers = loopbackSharedRooms().value(sharedUrl_);
  for (const QPointer<LoopbackMediaRoom>& peer : peers) {
    if (peer && peer != this) peer->takePeer(me);
  }
}

void LoopbackMediaRoom::takePeer(const ParticipantInfo& peer) {
  // Registered before any signal, because a listener may ask latestFrame() for the sid at once.
  for (const TrackPublication& t : peer.tracks) {
    if (t.kind == TrackKind::Video) peerVideo_.insert(t.sid);
  }
  for (ParticipantInfo& known : remotes_) {
    if (known.identity != peer.identity) continue;
    // The old sids are noted before the record is replaced, so only new tracks are announced. If a
    // camera joins a known microphone, one trackSubscribed and one videoFrameReady go out for the
    // camera, then one tracksChanged.
    QSet<QString> before;
    for (const TrackPublication& t : known.tracks) before.insert(t.sid);
    known = peer;
    for (const TrackPublication& t : peer.tracks) {
      if (before.contains(t.sid)) continue;
      Q_EMIT trackSubscribed(peer.identity, t.sid);
      if (t.kind == TrackKind::Video) Q_EMIT videoFrameReady(t.sid);
    }
    Q_EMIT tracksChanged();
    return;
  }
  // An unknown identity is a newcomer: addRemote() announces the participant and the tracks,
  // leaving only the frames to signal here.
  addRemote(peer);
  for (const TrackPublication& t : peer.tracks) {
    if (t.kind == TrackKind::Video) Q_EMIT videoFrameReady(t.sid);
  }
}

QCoro::Task<> LoopbackMediaRoom::leave() {
  leaveShared();
  // Remembered so that leaving twice, or leaving after a drop, does not emit disconnected again.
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

// Metadata vouched for the token replaces this metadata and name on connect.
void LoopbackMediaRoom::setLocalIdentity(QString identity, QString metadata) {
  local_.identity = std::move(identity);
  local_.metadata = std::move(metadata);
  local_.name = nameInMetadata(local_.metadata);
}

void LoopbackMediaRoom::addRemote(ParticipantInfo participant) {
  // Identity, metadata and sids are copied out because the participant is moved into the list
  // before the signals need them.
  const QString identity = participant.identity;
  const QString metadata = participant.metadata;
  if (participant.name.isEmpty()) participant.name = nameInMetadata(metadata);
  QStringList sids;
  for (const TrackPublication& t : participant.tracks) {
    // A publication without a track is listed but not announced as subscribed.
    if (t.hasTrack) sids.append(t.sid);
  }
  remotes_.append(std::move(participant));
  Q_EMIT participantConnected(identity, metadata);
  for (const QString& sid : sids) Q_EMIT trackSubscribed(identity, sid);
}

void LoopbackMediaRoom::removeRemote(const QString& identity) {
  for (qsizetype i = 0; i < remotes_.size(); ++i) {
    if (remotes_[i].identity != identity) continue;
    // Saved before removal, since the signal still carries it. The return then ends the loop,
    // whose list has changed.
    const QString metadata = remotes_[i].metadata;
    remotes_.removeAt(i);
    Q_EMIT participantDisconnected(identity, metadata);
    return;
  }
}

void LoopbackMediaRoom::setSpeaking(const QString& identity, bool speaking) {
  // The own state also travels to the peers; for a remote participant only this room's copy
  // changes.
  if (identity == local_.identity) {
    local_.speaking = speaking;
    publishToPeers();
  }
  for (ParticipantInfo& p : remotes_) {
    if (p.identity == identity) p.speaking = speaking;
  }
  Q_EMIT tracksChanged();
}

void LoopbackMediaRoom::receiveData(const QByteArray& payload, const QString& topic, const QString& sender) {
  Q_EMIT dataReceived(payload, topic, sender);
}

void LoopbackMediaRoom::showPicture(const QString& sid, VideoFrame frame) {
  // Stored before the signal, so a listener that fetches the frame at once gets this one.
  pictures_.insert(sid, std::move(frame));
  Q_EMIT videoFrameReady(sid);
}

void LoopbackMediaRoom::signalReconnected() {
  connected_ = true;
  Q_EMIT reconnected();
}

void LoopbackMediaRoom::vouch(const QString& token, const QString& metadata) {
  // Empty metadata withdraws the entry for the token; a room already connected keeps what it took
  // on connecting.
  if (metadata.isEmpty()) {
    vouchedMetadata().remove(token);
  } else {
    vouchedMetadata().insert(token, metadata);
  }
}

void LoopbackMediaRoom::putOut(const QString& url, const QString& identity) {
  // A copy, because dropConnection() takes the room out of the shared list while this loop runs.
  const QList<QPointer<LoopbackMediaRoom>> rooms = loopbackSharedRooms().value(url);
  for (const QPointer<LoopbackMediaRoom>& room : rooms) {
    if (room && room->local_.identity == identity) room->dropConnection();
  }
}

// Ends the connection from the server's side: unlike leave() it does not set left_, so the two
// endings can be told apart.
void LoopbackMediaRoom::dropConnection() {
  if (!connected_) return;
  leaveShared();
  connected_ = false;
  Q_EMIT disconnected();
}

}  // namespace tavrune
