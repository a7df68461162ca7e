/*
 * Turns a wanted device and the list of present devices into the name of a GStreamer element and
 * the device id to set on it. The audio choices first require a listed device of their kind, then
 * narrow the wish to a listed id and pick the element by what hasFactory reports. The camera
 * choice has one possible element and falls back to the first listed camera. mediaDeviceOf works
 * the other way, sorting what the device monitor reports into the kinds these choices compare.
 * Nothing here creates an element or keeps state.
 */
#include "core/media_webrtc/gst_device_route.h"

namespace tavrune {

namespace {

bool isListed(const QString& id, MediaDeviceKind kind, const QList<MediaDevice>& listed) {
  for (const MediaDevice& d : listed) {
    if (d.kind == kind && d.deviceId == id) return true;
  }
  return false;
}

bool anyOf(MediaDeviceKind kind, const QList<MediaDevice>& listed) {
  for (const MediaDevice& d : listed) {
    if (d.kind == kind) return true;
  }
  return false;
}

// The sound server's element addresses its devices by name; the bare
// hardware element takes the same kind of id when there is no server.
GstElementChoice audioElement(const std::optional<QString>& device, const char* server, const char* hardware,
                              const char* automatic, const GstFactoryCheck& hasFactory) {
  // The server element wins even without a chosen device: its device is then empty, which means
  // the default. With "mic1" chosen and pulsesrc present the result is pulsesrc with "mic1".
  if (hasFactory(server)) return GstElementChoice{QString::fromLatin1(server), device.value_or(QString())};
  // Needs a definite device; without one the automatic element is used even if the hardware
  // element exists.
  if (device && hasFactory(hardware)) return GstElementChoice{QString::fromLatin1(hardware), *device};
  return GstElementChoice{QString::fromLatin1(automatic), QString()};
}

// Empty when nothing is wanted, a default name is wanted, or the device is gone or listed under
// another kind, so an unplugged choice acts like no choice.
std::optional<QString> listedId(const std::optional<MediaDevice>& wanted, MediaDeviceKind kind,
                                const QList<MediaDevice>& listed) {
  if (!wanted || isSystemDefaultDevice(wanted->deviceId) || !isListed(wanted->deviceId, kind, listed)) return std::nullopt;
  return wanted->deviceId;
}

}  // namespace

bool isSystemDefaultDevice(const QString& deviceId) {
  return deviceId.isEmpty() || deviceId == QLatin1String("default") || deviceId == QLatin1String("communications");
}

std::optional<GstElementChoice> audioInputChoice(const std::optional<MediaDevice>& wanted,
                                                 const QList<MediaDevice>& listed, const GstFactoryCheck& hasFactory) {
  if (!anyOf(MediaDeviceKind::AudioInput, listed)) return std::nullopt;
  return audioElement(listedId(wanted, MediaDeviceKind::AudioInput, listed), "pulsesrc", "alsasrc", "autoaudiosrc",
                      hasFactory);
}

GstElementChoice audioOutputChoice(const std::optional<MediaDevice>& wanted, const QList<MediaDevice>& listed,
                                   const GstFactoryCheck& hasFactory) {
  if (!anyOf(MediaDeviceKind::AudioOutput, listed)) return GstElementChoice{QStringLiteral("autoaudiosink"), QString()};
  return audioElement(listedId(wanted, MediaDeviceKind::AudioOutput, listed), "pulsesink", "alsasink", "autoaudiosink",
                      hasFactory);
}

std::optional<GstElementChoice> cameraChoice(const std::optional<MediaDevice>& wanted, const QList<MediaDevice>& listed,
                                             const GstFactoryCheck& hasFactory) {
  if (!hasFactory("v4l2src")) return std::nullopt;
  std::optional<QString> id = listedId(wanted, MediaDeviceKind::VideoInput, listed);
  if (!id) {
    for (const MediaDevice& d : listed) {
      if (d.kind == MediaDeviceKind::VideoInput) {
        id = d.deviceId;
        break;
      }
    }
  }
  // Still empty only when no camera is listed.
  if (!id) return std::nullopt;
  return GstElementChoice{QStringLiteral("v4l2src"), *id};
}

std::optional<MediaDevice> mediaDeviceOf(const QString& deviceClass, const QString& id, const QString& displayName) {
  if (id.isEmpty()) return std::nullopt;
  // Whole segments are compared, so their order and extra ones do not matter; "Video/Sink" matches
  // no case and gives none.
  const QStringList parts = deviceClass.split(QLatin1Char('/'));
  const bool audio = parts.contains(QLatin1String("Audio"));
  const bool video = parts.contains(QLatin1String("Video"));
  // Monitors of an output are listed as sources too; they are no microphone.
  if (parts.contains(QLatin1String("Monitor"))) return std::nullopt;
  if (audio && parts.contains(QLatin1String("Source"))) return MediaDevice{id, displayName, MediaDeviceKind::AudioInput};
  if (audio && parts.contains(QLatin1String("Sink"))) return MediaDevice{id, displayName, MediaDeviceKind::AudioOutput};
  if (video && parts.contains(QLatin1String("Source"))) return MediaDevice{id, displayName, MediaDeviceKind::VideoInput};
  return std::nullopt;
}

}  // namespace tavrune
