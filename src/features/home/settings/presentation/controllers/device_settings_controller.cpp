/*
 * Finds the microphones, speakers and cameras through the functions of DeviceSource and applies
 * the user's choice among them. load() gathers the lists, falls back on the audio lists
 * AppSettings keeps, and asks for access when one of those is still empty. A selection is stored
 * in AppSettings first and then passed to the connected room, if there is one. The functions of
 * the source may be unset, so they are tested before a call.
 */
#include "features/home/settings/presentation/controllers/device_settings_controller.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"

#include <QPointer>

#include <exception>

namespace tavrune {

namespace {

// The type of a stored exception can only be reached by throwing it again. One not derived from
// std::exception carries no text to show and becomes "?".
QString deviceErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("?");
}

}  // namespace

DeviceSettingsController::DeviceSettingsController(DeviceSource source, QObject* parent)
    : QObject(parent), source_(std::move(source)) {}

// Leaves `loading` alone, because load() goes on after a refused access and clears it itself.
void DeviceSettingsController::setFailure(const QString& error) {
  deviceError = t(QStringLiteral("devices_failed")) + QStringLiteral(": ") + error;
  Q_EMIT changed();
}

QCoro::Task<> DeviceSettingsController::load() {
  QPointer<DeviceSettingsController> self(this);
  const auto list = [this](MediaDeviceKind kind) {
    return source_.listDevices ? source_.listDevices(kind) : QList<MediaDevice>{};
  };
  try {
    QList<MediaDevice> inputs = list(MediaDeviceKind::AudioInput);
    QList<MediaDevice> outputs = list(MediaDeviceKind::AudioOutput);
    QList<MediaDevice> videos = list(MediaDeviceKind::VideoInput);
    // An empty live listing is replaced by the remembered one, so the access step below is skipped
    // when both audio lists can be filled that way. Cameras have no such fallback.
    if (inputs.isEmpty() && !AppSettings::micList.isEmpty()) inputs = AppSettings::micList;
    if (outputs.isEmpty() && !AppSettings::spkList.isEmpty()) outputs = AppSettings::spkList;
    if (inputs.isEmpty() || outputs.isEmpty()) {
      std::exception_ptr accessError;
      std::function<void()> release;
      try {
        if (source_.requestAccess) release = source_.requestAccess();
        // Listings may fill only some time after access is given, so they are read again after
        // each pause, at most 6 times 200 ms, or 1.2 seconds of waiting. The loop ends early once
        // both lists have entries.
        for (int i = 0; i < kAccessRetries; ++i) {
          if (!inputs.isEmpty() && !outputs.isEmpty()) break;
          co_await Clock::instance().sleep(kAccessRetryMs);
          if (!self) co_return;
          inputs = list(MediaDeviceKind::AudioInput);
          outputs = list(MediaDeviceKind::AudioOutput);
        }
      } catch (...) {
        accessError = std::current_exception();
      }
      if (release) release();
      // A failed access request is shown but does not end the load: the lists found so far are
      // still published below.
      if (accessError && self) setFailure(deviceErrorText(accessError));
    }
    AppSettings::cacheAudio(inputs, outputs);
    if (!self) co_return;
    // Runs before the lists are published, so the saved choices are already matched against them
    // when changed() reaches the page.
    AppSettings::resolveSavedDevices(inputs, outputs, videos);
    mics = inputs;
    speakers = outputs;
    cameras = videos;
    loading = false;
    Q_EMIT changed();
  } catch (...) {
    if (!self) co_return;
    deviceError = t(QStringLiteral("devices_failed")) + QStringLiteral(": ") + deviceErrorText(std::current_exception());
    // Cleared on failure too, or the page would stay on its progress indicator.
    loading = false;
    Q_EMIT changed();
  }
}

QCoro::Task<> DeviceSettingsController::selectMic(MediaDevice device) {
  QPointer<DeviceSettingsController> self(this);
  AppSettings::selectedMic = device;
  AppSettings::saveDevice(QStringLiteral("mic"), device);
  try {
    // Sets the default device first, which works without a room; the room is switched only when
    // one is connected.
    if (source_.useAudioInput) source_.useAudioInput(device);
    if (RoomDeviceControl* room = source_.connectedRoom ? source_.connectedRoom() : nullptr) {
      co_await room->setAudioInput(device);
    }
  } catch (...) {
    // The choice is stored; a live room that cannot switch keeps its device.
  }
  if (self) Q_EMIT changed();
}

QCoro::Task<> DeviceSettingsController::selectSpeaker(MediaDevice device) {
  QPointer<DeviceSettingsController> self(this);
  AppSettings::selectedSpeaker = device;
  AppSettings::saveDevice(QStringLiteral("spk"), device);
  try {
    if (source_.useAudioOutput) source_.useAudioOutput(device);
    if (RoomDeviceControl* room = source_.connectedRoom ? source_.connectedRoom() : nullptr) {
      co_await room->setAudioOutput(device);
    }
  } catch (...) {
  }
  // Emitted even when the switch above threw, since the stored selection has changed either way.
  if (self) Q_EMIT changed();
}

QCoro::Task<> DeviceSettingsController::selectCamera(MediaDevice device) {
  QPointer<DeviceSettingsController> self(this);
  AppSettings::selectedCamera = device;
  AppSettings::saveDevice(QStringLiteral("cam"), device);
  try {
    // DeviceSource has no default hook for cameras, so only a connected room is told.
    if (RoomDeviceControl* room = source_.connectedRoom ? source_.connectedRoom() : nullptr) {
      co_await room->setVideoInput(device);
    }
  } catch (...) {
  }
  if (self) Q_EMIT changed();
}

}  // namespace tavrune
