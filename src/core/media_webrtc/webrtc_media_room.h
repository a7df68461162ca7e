#pragma once

#include "core/media_webrtc/gst_webrtc_peer.h"
#include "core/media_webrtc/media_identity.h"
#include "core/voice_session/media_room_client.h"

#include <QHash>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace tavrune {

class Clock;
class JanusSignalling;

// The own voice's processing and encoding for a room's options and the
// microphone's capture switches.
GstAudioProcessing audioProcessingFor(const RoomOptions& room, const AudioCaptureOptions& capture);

// A media room on the media server's VideoRoom: one publisher connection for
// the own microphone and data channel, one subscriber connection per remote
// publisher. The room address is the server's WebSocket URL with the query
// "room" naming the room. The media token's secret goes with every request;
// its claim, signed by the service (media_identity.h), is what the own feeds
// show as their display, under its feed ids, and another publisher counts as
// a participant only under the name its own signed claim gives for its feed.
class WebRtcMediaRoom : public MediaRoomClient {
  Q_OBJECT
 public:
  WebRtcMediaRoom(RoomOptions options, GstPeerSettings settings, QObject* parent = nullptr);
  ~WebRtcMediaRoom() override;

  // Whether `url` names a room of this backend.
  static bool handles(const QString& url);

  QCoro::Task<> connectTo(QString url, QString token) override;
  bool isConnected() const override { return connected_; }
  QCoro::Task<> setMicrophoneEnabled(bool enabled, AudioCaptureOptions options) override;
  bool microphoneEnabled() const override { return micEnabled_; }
  QCoro::Task<> setCameraEnabled(bool enabled, VideoCaptureOptions options) override;
  QCoro::Task<> setScreenShareEnabled(bool enabled, ScreenShareOptions options) override;
  QCoro::Task<QList<MediaDevice>> enumerateDevices() override;
  std::optional<ParticipantInfo> localParticipant() const override;
  QList<ParticipantInfo> remoteParticipants() const override;
  QCoro::Task<> setPublicationEnabled(QString identity, QString sid, bool enabled) override;
  bool setTrackVolume(QString sid, double volume) override;
  QCoro::Task<> setVideoQuality(QString identity, QString sid, VideoQuality quality) override;
  QCoro::Task<> publishData(QByteArray payload, QString topic) override;
  std::optional<VideoFrame> latestFrame(const QString& sid) const override;
  QCoro::Task<> leave() override;

  QCoro::Task<> setAudioInput(MediaDevice device) override;
  QCoro::Task<> setAudioOutput(MediaDevice device) override;
  QCoro::Task<> setVideoInput(MediaDevice device) override;

  // The clock of the signalling's keep-alive (null: the process clock) and
  // its interval; both apply from the next connect.
  void setSignallingClock(Clock* clock) { signallingClock_ = clock; }
  void setKeepAliveInterval(qint64 ms) { keepAliveMs_ = ms; }
  // Where the devices come from (default: GStreamer's device monitor).
  using DeviceLister = std::function<QList<MediaDevice>()>;
  void setDeviceLister(DeviceLister lister) { deviceLister_ = std::move(lister); }
  // Devices came or went: a microphone or speaker in use that vanished
  // gives way to the default, and a room without a microphone takes one
  // that appeared.
  void onDevicesChanged(const QList<MediaDevice>& devices);

  // Why the connection was last lost, empty while it holds.
  const QString& lossReason() const { return lossReason_; }

  // Decoded pictures received from one participant's camera or screen.
  qint64 framesFrom(const QString& identity) const;

  // Decoded audio buffers received from one participant so far.
  qint64 decodedFrom(const QString& identity) const;
  // Why the own audio is not sent (no input device), empty when it is.
  const QString& publishProblem() const { return publishProblem_; }
  // What the own voice's chain applies now; none before it runs.
  std::optional<GstAudioProcessing> ownAudioProcessing() const;
  // Where the remote voices play, null outside a connection.
  const GstPlaybackMix* playbackMix() const { return playback_.get(); }

 private:
  struct Remote {
    qint64 feed = 0;
    qint64 handle = 0;
    QString identity;
    // What the service signed for the participant, from its claim.
    QString metadata;
    bool speaking = false;
    bool enabled = true;
    // Fresh subscriptions after the server hung one up.
    int resubscribes = 0;
    // What the feed carries.
    bool audio = true;
    bool video = false;
    TrackSource videoSource = TrackSource::Camera;
    GstWebRtcPeer* peer = nullptr;
  };
  // A camera or screen the user sends, on a publisher handle of its own.
  struct OwnVideo {
    qint64 handle = 0;
    qint64 feed = 0;
    GstWebRtcPeer* peer = nullptr;
  };
  static constexpr int kMaxResubscribes = 3;

  // What the user asked of a camera or screen, kept across reconnects so it
  // goes out again; `request` counts the asks, so a start that finishes
  // after a newer ask knows it is no longer wanted.
  struct WantedVideo {
    std::optional<GstVideoSettings> settings;
    quint64 request = 0;
  };

  void reset();
  void startPlayback();
  void onLost(const QString& reason);
  OwnVideo& ownVideo(TrackSource source) { return source == TrackSource::ScreenShare ? screen_ : camera_; }
  WantedVideo& wantedVideo(TrackSource source) {
    return source == TrackSource::ScreenShare ? screenWanted_ : cameraWanted_;
  }
  bool stillWanted(TrackSource source, quint64 request) {
    const WantedVideo& wanted = wantedVideo(source);
    return wanted.request == request && wanted.settings.has_value();
  }
  OwnVideo* ownVideoByHandle(qint64 handle);
  // The one way the own camera or screen goes on (settings) or off (none).
  QCoro::Task<> setOwnVideo(TrackSource source, std::optional<GstVideoSettings> video);
  QCoro::Task<> startOwnVideo(TrackSource source, GstVideoSettings video, quint64 request);
  void stopOwnVideo(TrackSource source);
  void wireOwnVideo(TrackSource source, qint64 handle);
  void republishWantedVideo();
  void onHangup(qint64 handle, const QString& reason);
  QCoro::Task<> attachSubscriber(qint64 feed);
  void onHandleEvent(qint64 handle, const QJsonObject& data, const QJsonObject& jsep);
  void onPublishers(const QJsonArray& publishers);
  void onFeedGone(qint64 feed);
  void onTalking(qint64 feed, bool talking);
  QCoro::Task<> subscribe(qint64 feed, QString identity, QString metadata, bool audio, bool video,
                          TrackSource videoSource);
  bool hasOtherFeed(const QString& identity, qint64 feed) const;
  void onRemoteData(qint64 feed, const QString& text);
  Remote* remoteByHandle(qint64 handle);
  Remote* remoteBySid(const QString& sid);
  static QString audioSid(qint64 feed) { return QStringLiteral("feed-%1-audio").arg(feed); }
  static QString videoSid(qint64 feed) { return QStringLiteral("feed-%1-video").arg(feed); }
  QList<MediaDevice> listDevices() const;
  std::optional<GstElementChoice> inputChoice(const QList<MediaDevice>& devices) const;
  GstElementChoice outputChoice(const QList<MediaDevice>& devices) const;
  void applyInput(const QList<MediaDevice>& devices);

  // Who the room's own feeds are: the claim's user, else the options' name.
  QString ownIdentity() const { return claim_ ? claim_->identity : options_.identity; }
  // What the own feeds join with: the claim, else the options' name.
  QString ownDisplay() const { return claim_ ? claim_->claimText : options_.identity; }
  // The feed id of the own microphone, camera or screen feed (0: the
  // server picks one).
  qint64 ownFeedId(TrackSource source) const;
  bool isOwnFeed(qint64 feed) const;

  RoomOptions options_;
  GstPeerSettings settings_;
  std::optional<MediaIdentityClaim> claim_;
  QPointer<JanusSignalling> signalling_;
  Clock* signallingClock_ = nullptr;
  qint64 keepAliveMs_ = 0;
  QString lossReason_;
  GstWebRtcPeer* publisher_ = nullptr;
  std::shared_ptr<GstPlaybackMix> playback_;
  qint64 roomId_ = 0;
  qint64 publisherHandle_ = 0;
  qint64 ownFeed_ = 0;
  bool connected_ = false;
  bool micEnabled_ = false;
  bool ownSpeaking_ = false;
  QString publishProblem_;
  DeviceLister deviceLister_;
  std::optional<MediaDevice> audioInput_;
  std::optional<MediaDevice> audioOutput_;
  std::optional<MediaDevice> videoInput_;
  QList<Remote> remotes_;
  OwnVideo camera_;
  OwnVideo screen_;
  WantedVideo cameraWanted_;
  WantedVideo screenWanted_;
};

}  // namespace tavrune
