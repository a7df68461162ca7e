#include "core/voice_session/loopback_media_room.h"

#include <stdexcept>
#include <utility>

namespace tavrune {

QCoro::Task<> LoopbackMediaRoom::connectTo(QString url, QString token) {
  if (!connectError_.isEmpty()) throw std::runtime_error(std::exchange(connectError_, QString()).toStdString());
  url_ = std::move(url);
  token_ = std::move(token);
  connected_ = true;
  left_ = false;
  Q_EMIT connected();
  co_return;
}

QCoro::Task<> LoopbackMediaRoom::setMicrophoneEnabled(bool enabled, AudioCaptureOptions options) {
  if (micFails_) throw std::runtime_error("microphone unavailable");
  micChanges_.append(MicChange{enabled, options});
  micEnabled_ = enabled;
  co_return;
}

QCoro::Task<QList<MediaDevice>> LoopbackMediaRoom::enumerateDevices() { co_return devices_; }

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

void LoopbackMediaRoom::dropConnection() {
  if (!connected_) return;
  connected_ = false;
  Q_EMIT disconnected();
}

}  // namespace tavrune
