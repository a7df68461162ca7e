/*
 * Keeps the selected devices in step with the lists the system reports, and hands the selection to
 * a room or to the capture options. The saved id and label express the user's wish, while
 * selectedMic, selectedSpeaker and selectedCamera hold what is in use now. saveDevice() changes
 * only the saved pair; the selection follows when resolveSavedDevices() runs and the current
 * device is gone or unset.
 */
#include "core/app_kernel/app_settings.h"

#include "core/app_kernel/prefs.h"

namespace tavrune {

namespace {

// The result points into the list, so it is valid only while that list lives unchanged; pick()
// copies the device at once.
const MediaDevice* findBy(const QList<MediaDevice>& list, const std::function<bool(const MediaDevice&)>& match) {
  for (const MediaDevice& d : list) {
    if (match(d)) return &d;
  }
  return nullptr;
}

// The choice for one kind of device, after the system's list has changed.
std::optional<MediaDevice> pick(const QList<MediaDevice>& list, const std::optional<MediaDevice>& current,
                                const QString& savedId, const QString& savedLabel) {
  // An empty list says nothing about which device to use, so the selection survives it.
  if (list.isEmpty()) return current;
  // A device still present stays chosen, even if the saved one came back.
  if (current && findBy(list, [&](const MediaDevice& d) { return d.deviceId == current->deviceId; })) return current;
  if (!savedId.isEmpty()) {
    if (auto* d = findBy(list, [&](const MediaDevice& d) { return d.deviceId == savedId; })) return *d;
  }
  // The label is the second try, for a device that is listed under another id than the saved one.
  if (!savedLabel.isEmpty()) {
    if (auto* d = findBy(list, [&](const MediaDevice& d) { return d.label == savedLabel; })) return *d;
  }
  // Nothing was chosen or saved, so no device is forced. Past this line a choice existed but its
  // device is missing, and a substitute is picked: "default", then "communications", then the
  // first entry.
  if (!current && savedId.isEmpty() && savedLabel.isEmpty()) return std::nullopt;
  for (const char* id : {"default", "communications"}) {
    const QString wanted = QLatin1String(id);
    if (auto* d = findBy(list, [&](const MediaDevice& d) { return d.deviceId == wanted; })) return *d;
  }
  return list.first();
}

}  // namespace

void AppSettings::resolveSavedDevices(const QList<MediaDevice>& mics, const QList<MediaDevice>& speakers,
                                      const QList<MediaDevice>& cameras) {
  selectedMic = pick(mics, selectedMic, micId, micLabel);
  selectedSpeaker = pick(speakers, selectedSpeaker, spkId, spkLabel);
  selectedCamera = pick(cameras, selectedCamera, camId, camLabel);
}

// An empty list leaves the cached one standing, separately for microphones and speakers.
void AppSettings::cacheAudio(const QList<MediaDevice>& mics, const QList<MediaDevice>& speakers) {
  if (!mics.isEmpty()) micList = mics;
  if (!speakers.isEmpty()) spkList = speakers;
}

void AppSettings::saveDevice(const QString& kind, const MediaDevice& device) {
  if (kind == QLatin1String("mic")) {
    micId = device.deviceId;
    micLabel = device.label;
  } else if (kind == QLatin1String("spk")) {
    spkId = device.deviceId;
    spkLabel = device.label;
  } else if (kind == QLatin1String("cam")) {
    camId = device.deviceId;
    camLabel = device.label;
  } else {
    // An unknown kind changes nothing and so skips the write below.
    return;
  }
  Prefs::saveDevices();
}

QCoro::Task<> AppSettings::applyToRoom(RoomDeviceControl& room) {
  // Copies: the selection may change while the room switches.
  const std::optional<MediaDevice> mic = selectedMic;
  const std::optional<MediaDevice> speaker = selectedSpeaker;
  // Each switch has its own try block, so a microphone that fails does not keep the speaker from
  // being set.
  if (mic) {
    try {
      co_await room.setAudioInput(*mic);
    } catch (...) {
    }
  }
  if (speaker) {
    try {
      co_await room.setAudioOutput(*speaker);
    } catch (...) {
    }
  }
}

AudioCaptureOptions AppSettings::audioOptions() {
  AudioCaptureOptions o;
  if (selectedMic) o.deviceId = selectedMic->deviceId;
  o.noiseSuppression = noise;
  o.echoCancellation = echo;
  o.autoGainControl = true;
  // The high-pass filter needs both switches: noiseHigh has no effect while noise is off.
  o.highPassFilter = noise && noiseHigh;
  o.typingNoiseDetection = true;
  o.voiceIsolation = noise;
  o.stopMicTrackOnMute = true;
  return o;
}

}  // namespace tavrune
