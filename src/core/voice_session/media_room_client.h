#pragma once

#include "core/app_kernel/media_device.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

enum class TrackKind { Audio, Video };
enum class TrackSource { Microphone, Camera, ScreenShare, ScreenShareAudio, Unknown };

// One published track as a participant's list shows it. `sid` names the
// publication and its track alike; views render a video track by its sid.
struct TrackPublication {
  QString sid;
  TrackKind kind = TrackKind::Audio;
  TrackSource source = TrackSource::Microphone;
  bool muted = false;
  bool hasTrack = true;
  // The service allows this client to subscribe (remote tracks only).
  bool subscriptionAllowed = true;
  // Remote: the client receives it; switched off while deafened.
  bool enabled = true;
};

// Whether the room's video view shows a track mirrored: the own camera, as a
// mirror shows the user to themself; screens and what others send read as
// they are.
inline bool mirroredInView(const TrackPublication& track, bool local) {
  return local && track.kind == TrackKind::Video && track.source == TrackSource::Camera;
}

struct ParticipantInfo {
  QString identity;
  // A JSON object text the service sets; may be empty.
  QString metadata;
  bool speaking = false;
  QList<TrackPublication> tracks;
  // The name people see; empty when the service gave none (the identity
  // stands in).
  QString name;
};

// The "name" the service put in a participant's metadata, else "".
inline QString nameInMetadata(const QString& metadata) {
  if (metadata.isEmpty()) return {};
  const QJsonValue name = QJsonDocument::fromJson(metadata.toUtf8()).object().value(QStringLiteral("name"));
  return name.isString() ? name.toString() : QString();
}

// What a list or a tile calls the participant.
inline QString displayNameOf(const ParticipantInfo& p) { return p.name.isEmpty() ? p.identity : p.name; }

// One decoded picture of a video track: RGBA, four bytes a pixel, rows
// packed. Views wrap it in an image of their toolkit.
struct VideoFrame {
  int width = 0;
  int height = 0;
  QByteArray rgba;
};

struct VideoCaptureOptions {
  int width = 1280;
  int height = 720;
  int fps = 30;
  int maxBitrate = 1'700'000;
  int maxFramerate = 0;  // 0: no cap
  std::optional<QString> deviceId;
  bool frontFacing = true;
  bool autoFocusAndExposure = true;
  bool operator==(const VideoCaptureOptions&) const = default;
};

struct ScreenShareOptions {
  VideoCaptureOptions capture;
  bool captureAudio = false;
  // The display-capture constraint "cursor": "always" or "never".
  QString cursor = QStringLiteral("always");
  bool sourceIsWindow = false;
  bool operator==(const ScreenShareOptions&) const = default;
};

// What the session asks of a room when it creates one.
struct RoomOptions {
  // The name the user is known by in the room (media servers whose tokens
  // carry no identity use it).
  QString identity;
  VideoCaptureOptions camera;
  VideoCaptureOptions screen;
  bool screenAudio = false;
  AudioCaptureOptions audio;
  QString videoCodec = QStringLiteral("vp8");
  QString backupCodec = QStringLiteral("vp8");
  bool simulcast = true;
  bool maintainFramerate = true;
  int screenShareFps = 30;
  int screenShareBitrate = 3'000'000;
  int audioMaxBitrate = 48'000;
  bool dtx = true;
  bool red = true;
  bool preConnectBuffer = false;
  bool adaptiveStream = true;
  bool dynacast = true;
  // False: the room is joined to receive only, with nothing published, not
  // even a muted microphone, so the user is no feed the others receive (a
  // broadcast's viewer).
  bool publish = true;
};

// Which simulcast layer of a remote video a subscriber asks for.
enum class VideoQuality { Low, Medium, High };

// One media room of the media server, as the voice session uses it. An
// implementation may throw from any operation; the session decides which
// failures matter. The device switches come from RoomDeviceControl.
class MediaRoomClient : public QObject, public RoomDeviceControl {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~MediaRoomClient() override = default;

  // Joins the room at `url` with the media token; called again on the same
  // object to reconnect.
  virtual QCoro::Task<> connectTo(QString url, QString token) = 0;
  virtual bool isConnected() const = 0;

  virtual QCoro::Task<> setMicrophoneEnabled(bool enabled, AudioCaptureOptions options) = 0;
  virtual bool microphoneEnabled() const = 0;
  virtual QCoro::Task<> setCameraEnabled(bool enabled, VideoCaptureOptions options) = 0;
  virtual QCoro::Task<> setScreenShareEnabled(bool enabled, ScreenShareOptions options) = 0;

  // The devices the platform offers, every kind.
  virtual QCoro::Task<QList<MediaDevice>> enumerateDevices() = 0;

  // None before connecting.
  virtual std::optional<ParticipantInfo> localParticipant() const = 0;
  // In the room's order.
  virtual QList<ParticipantInfo> remoteParticipants() const = 0;
  // Starts or stops receiving one remote publication.
  virtual QCoro::Task<> setPublicationEnabled(QString identity, QString sid, bool enabled) = 0;
  // Playback volume of one remote audio track; false while the track cannot
  // take it yet.
  virtual bool setTrackVolume(QString sid, double volume) = 0;
  // Asks the server for one layer of a subscribed remote video; a sender
  // without simulcast keeps sending its one layer.
  virtual QCoro::Task<> setVideoQuality(QString identity, QString sid, VideoQuality quality) = 0;
  // A reliable data message.
  virtual QCoro::Task<> publishData(QByteArray payload, QString topic) = 0;
  // The newest picture of a video track (by the sid its tile names): what a
  // remote participant sends, or for the own camera and screen what is
  // captured; none before the first one and for backends that draw nothing.
  virtual std::optional<VideoFrame> latestFrame(const QString& sid) const {
    Q_UNUSED(sid);
    return std::nullopt;
  }

  virtual QCoro::Task<> leave() = 0;

 Q_SIGNALS:
  void connected();
  void reconnecting();
  void reconnected();
  void disconnected();
  // `metadata` is the participant's as it was when it left.
  void participantConnected(const QString& identity, const QString& metadata);
  void participantDisconnected(const QString& identity, const QString& metadata);
  void trackSubscribed(const QString& identity, const QString& sid);
  // Unsubscribed, muted, unmuted, published, unpublished, speakers changed.
  void tracksChanged();
  // `sender` is empty when the service itself sent it.
  void dataReceived(const QByteArray& payload, const QString& topic, const QString& sender);
  // A new picture of that track is ready (latestFrame).
  void videoFrameReady(const QString& sid);
};

}  // namespace tavrune
