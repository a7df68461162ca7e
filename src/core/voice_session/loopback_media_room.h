#pragma once

#include "core/voice_session/media_room_client.h"

#include <optional>

namespace tavrune {

// An in-process media room: connects at once, keeps the microphone and device
// state, and lets tests script failures and connection drops.
class LoopbackMediaRoom : public MediaRoomClient {
  Q_OBJECT
 public:
  using MediaRoomClient::MediaRoomClient;

  QCoro::Task<> connectTo(QString url, QString token) override;
  bool isConnected() const override { return connected_; }
  QCoro::Task<> setMicrophoneEnabled(bool enabled, AudioCaptureOptions options) override;
  bool microphoneEnabled() const override { return micEnabled_; }
  QCoro::Task<QList<MediaDevice>> enumerateDevices() override;
  QCoro::Task<> leave() override;

  QCoro::Task<> setAudioInput(MediaDevice device) override;
  QCoro::Task<> setAudioOutput(MediaDevice device) override;
  QCoro::Task<> setVideoInput(MediaDevice device) override;

  // --- What a test reads and scripts ---
  const QString& url() const { return url_; }
  const QString& token() const { return token_; }
  bool hasLeft() const { return left_; }
  // Every microphone change, in order, with the options it got.
  struct MicChange {
    bool enabled;
    AudioCaptureOptions options;
  };
  const QList<MicChange>& micChanges() const { return micChanges_; }
  const std::optional<MediaDevice>& audioInput() const { return audioInput_; }
  const std::optional<MediaDevice>& audioOutput() const { return audioOutput_; }

  void setDevices(QList<MediaDevice> devices) { devices_ = std::move(devices); }
  // A non-empty text makes the next connect throw with it.
  void failConnect(QString error) { connectError_ = std::move(error); }
  // Makes every microphone change throw.
  void failMicrophone(bool fail) { micFails_ = fail; }
  // The server drops the connection.
  void dropConnection();

 private:
  QString url_;
  QString token_;
  bool connected_ = false;
  bool left_ = false;
  bool micEnabled_ = false;
  bool micFails_ = false;
  QString connectError_;
  QList<MicChange> micChanges_;
  QList<MediaDevice> devices_;
  std::optional<MediaDevice> audioInput_;
  std::optional<MediaDevice> audioOutput_;
  std::optional<MediaDevice> videoInput_;
};

}  // namespace tavrune
