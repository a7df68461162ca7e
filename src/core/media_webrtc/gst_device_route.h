#pragma once

#include "core/app_kernel/media_device.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tavrune {

// One GStreamer element and the device it is bound to (its "device"
// property); an empty device leaves the element on the system's default.
struct GstElementChoice {
  QString factory;
  QString device;
  bool operator==(const GstElementChoice&) const = default;
};

using GstFactoryCheck = std::function<bool(const char* factory)>;

// The names the settings use for "whatever the system picks".
bool isSystemDefaultDevice(const QString& deviceId);

// What captures the microphone: the chosen device when it is listed, else
// the system default; none when no input device is listed at all (the room
// then joins listen-only). Device ids are the sound server's source names,
// which is what the platform's device list reports.
std::optional<GstElementChoice> audioInputChoice(const std::optional<MediaDevice>& wanted,
                                                 const QList<MediaDevice>& listed, const GstFactoryCheck& hasFactory);
// What plays the received audio, likewise; without a listed output the
// automatic sink finds what there is.
GstElementChoice audioOutputChoice(const std::optional<MediaDevice>& wanted, const QList<MediaDevice>& listed,
                                   const GstFactoryCheck& hasFactory);
// What captures the camera: the chosen or the first listed video device;
// none without one.
std::optional<GstElementChoice> cameraChoice(const std::optional<MediaDevice>& wanted, const QList<MediaDevice>& listed,
                                             const GstFactoryCheck& hasFactory);

// A device as GStreamer's device monitor reports it (its class such as
// "Audio/Source", its "internal-name" or "device-path", its display name);
// none for classes the rooms do not use.
std::optional<MediaDevice> mediaDeviceOf(const QString& deviceClass, const QString& id, const QString& displayName);

}  // namespace tavrune
