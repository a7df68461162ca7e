/*
 * Links the device controller to the media module through two function pointers kept in one
 * process-wide record. Listing and watching both load the module first and do nothing more if that
 * fails or the pointer is null.
 */
#include "features/home/settings/presentation/controllers/media_devices_port.h"

#include "core/media_module/media_module.h"
#include "core/voice_session/voice_session.h"

namespace tavrune {

namespace {

// A function-local static is built at the first call, so registration does not depend on the order
// of static initialisation.
MediaDeviceParts& parts() {
  static MediaDeviceParts registered;
  return registered;
}

// Loading comes before the pointer test, so parts registered while the module loads are used at
// once.
QList<MediaDevice> listed(MediaDeviceKind kind) {
  if (!loadMediaModule(MediaModule::QtMedia) || !parts().list) return {};
  return parts().list(kind);
}

}  // namespace

void setMediaDeviceParts(MediaDeviceParts registered) { parts() = registered; }

QList<MediaDevice> allMediaStackDevices() {
  return listed(MediaDeviceKind::AudioInput) + listed(MediaDeviceKind::AudioOutput) +
         listed(MediaDeviceKind::VideoInput);
}

DeviceSource mediaDeviceSource() {
  DeviceSource source;
  source.listDevices = listed;
  // The desktop media stack lists devices without a permission prompt.
  source.requestAccess = [] { return std::function<void()>(); };
  // Asks the session at each call, so a room joined after the source was built is found.
  source.connectedRoom = []() -> RoomDeviceControl* { return VoiceSession::instance().connectedRoom(); };
  return source;
}

void watchMediaDevices(QObject* owner, std::function<void()> changed) {
  if (!owner || !loadMediaModule(MediaModule::QtMedia) || !parts().watch) return;
  parts().watch(owner, std::move(changed));
}

}  // namespace tavrune
