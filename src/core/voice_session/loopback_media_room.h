#pragma once

#include "core/voice_session/media_room_client.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace tavrune {

// An in-process media room: connects at once, keeps the microphone, camera,
// screen and device state, and lets tests script remote participants,
// failures and connection drops. Rooms of one process connected to the same
// "loopback://" address share it, as clients of one media-server room do:
// each sees the others with their microphone, camera and screen tracks
// (a camera or screen shows a test pattern, the own ones too), who speaks,
// and their data messages. The address may name demo members ("?demo=a,b"):
// the first talks, the second shows a camera.
class LoopbackMediaRoom : public MediaRoomClient {
  Q_OBJECT
 public:
  explicit LoopbackMediaRoom(RoomOptions options = {}, QObject* parent = nullptr);
  ~LoopbackMediaRoom() override;

  // Whether `url` names an in-process room ("loopback://...", what the
  // stand-in service hands out when no media server is given).
  static bool handles(const QString& url);
  // The in-process media server puts `identity` out of the shared room at
  // `url` (kicked, the meeting over): its connection drops, the others see
  // it go.
  static void putOut(const QString& url, const QString& identity);
  // The in-process media server signs `metadata` (the holder's name and
  // marks, as a media server's token carries them) into the way in
  // `token`: a room that connects with it shows the others that metadata.
  static void vouch(const QString& token, const QString& metadata);

  QCoro::Task<> connectTo(QString url, QString token) override;
  bool isConnected() const override { return connected_; }
  QCoro::Task<> setMicrophoneEnabled(bool enabled, AudioCaptureOptions options) override;
  bool microphoneEnabled() const override { return micEnabled_; }
  QCoro::Task<> setCameraEnabled(bool enabled, VideoCaptureOptions options) override;
  QCoro::Task<> setScreenShareEnabled(bool enabled, ScreenShareOptions options) override;
  QCoro::Task<QList<MediaDevice>> enumerateDevices() override;
  std::optional<ParticipantInfo> localParticipant() const override;
  QList<ParticipantInfo> remoteParticipants() const override { return remotes_; }
  QCoro::Task<> setPublicationEnabled(QString identity, QString sid, bool enabled) override;
  bool setTrackVolume(QString sid, double volume) override;
  QCoro::Task<> setVideoQuality(QString identity, QString sid, VideoQuality quality) override;
  QCoro::Task<> publishData(QByteArray payload, QString topic) override;
  std::optional<VideoFrame> latestFrame(const QString& sid) const override;
  QCoro::Task<> leave() override;

  QCoro::Task<> setAudioInput(MediaDevice device) override;
  QCoro::Task<> setAudioOutput(MediaDevice device) override;
  QCoro::Task<> setVideoInput(MediaDevice device) override;

  // --- What a test reads and scripts ---
  const RoomOptions& options() const { return options_; }
  const QString& url() const { return url_; }
  const QString& token() const { return token_; }
  int connectCount() const { return connectCount_; }
  bool hasLeft() const { return left_; }
  // Every microphone change, in order, with the options it got.
  struct MicChange {
    bool enabled;
    AudioCaptureOptions options;
  };
  const QList<MicChange>& micChanges() const { return micChanges_; }
  const std::optional<MediaDevice>& audioInput() const { return audioInput_; }
  const std::optional<MediaDevice>& audioOutput() const { return audioOutput_; }
  const std::optional<VideoCaptureOptions>& cameraOptions() const { return cameraOptions_; }
  const std::optional<ScreenShareOptions>& screenOptions() const { return screenOptions_; }
  int screenShareChanges() const { return screenShareChanges_; }
  // The volume last set on a track, if any.
  std::optional<double> trackVolume(const QString& sid) const;
  // The layer last asked for of a remote video; none before any ask.
  std::optional<VideoQuality> videoQuality(const QString& sid) const;
  struct SentData {
    QByteArray payload;
    QString topic;
  };
  const QList<SentData>& sentData() const { return sent_; }

  void setLocalIdentity(QString identity, QString metadata = {});
  void setDevices(QList<MediaDevice> devices) { devices_ = std::move(devices); }
  // A non-empty text makes the next connect throw with it.
  void failConnect(QString error) { connectError_ = std::move(error); }
  // Makes every microphone change throw.
  void failMicrophone(bool fail) { micFails_ = fail; }
  // A track refuses its volume this many times before it takes it.
  void refuseVolumeTimes(int times) { volumeRefusals_ = times; }
  // A remote participant arrives; each of its tracks is reported subscribed.
  void addRemote(ParticipantInfo participant);
  void removeRemote(const QString& identity);
  void setSpeaking(const QString& identity, bool speaking);
  void receiveData(const QByteArray& payload, const QString& topic, const QString& sender);
  // A track's newest picture is this one (in place of the test pattern).
  void showPicture(const QString& sid, VideoFrame frame);
  // The media client repairs the connection itself.
  void signalReconnecting() { Q_EMIT reconnecting(); }
  void signalReconnected();
  // The server drops the connection.
  void dropConnection();

 private:
  TrackPublication* findLocal(TrackSource source);
  void setLocalTrack(TrackSource source, TrackKind kind, bool on);
  void addDemoMembers();
  // --- The shared room of a "loopback://" address ---
  void enterShared();
  void leaveShared();
  // Tells the others in the shared room what this one now publishes.
  void publishToPeers();
  // The local participant as the others see it (track ids made unique).
  ParticipantInfo asPeer() const;
  // A peer arrived or changed what it publishes.
  void takePeer(const ParticipantInfo& peer);

  RoomOptions options_;
  QString url_;
  QString token_;
  int connectCount_ = 0;
  bool connected_ = false;
  bool left_ = false;
  bool micEnabled_ = false;
  bool micFails_ = false;
  int volumeRefusals_ = 0;
  int screenShareChanges_ = 0;
  QString connectError_;
  QList<MicChange> micChanges_;
  QList<MediaDevice> devices_;
  std::optional<MediaDevice> audioInput_;
  std::optional<MediaDevice> audioOutput_;
  std::optional<MediaDevice> videoInput_;
  std::optional<VideoCaptureOptions> cameraOptions_;
  std::optional<ScreenShareOptions> screenOptions_;
  ParticipantInfo local_;
  QList<ParticipantInfo> remotes_;
  QHash<QString, double> volumes_;
  QHash<QString, VideoQuality> qualities_;
  QList<SentData> sent_;
  QString sharedUrl_;
  QSet<QString> peerVideo_;
  QHash<QString, VideoFrame> pictures_;
};

}  // namespace tavrune
