#pragma once

#include "features/home/settings/presentation/sections/settings_widgets.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tavrune {

class AssistantConsentController;
class DeviceSettingsController;
class VoiceControlController;

// The audio and video category: devices, input mode and push-to-talk
// binding, then the voice, privacy and sharing options.
class AudioSection : public SettingsSection {
  Q_OBJECT
 public:
  // Records one push-to-talk chord natively; none when nothing was pressed.
  using PttRecorder = std::function<QCoro::Task<std::optional<QVariantMap>>()>;
  // Picks one audio file: its name and contents; none when cancelled.
  using SoundFilePicker = std::function<QCoro::Task<std::optional<QPair<QString, QByteArray>>>(QWidget*)>;

  AudioSection(DeviceSettingsController& devices, AssistantConsentController* consent,
               std::shared_ptr<VoiceControlController> voiceControls, QString token, QWidget* parent = nullptr);
  ~AudioSection() override;

  void setPttRecorderForTesting(PttRecorder recorder) { recorder_ = std::move(recorder); }
  void setSoundFilePickerForTesting(SoundFilePicker picker) { soundPicker_ = std::move(picker); }

  QCoro::Task<> recordPttBinding();
  QCoro::Task<> chooseEntranceSound(QString kind);
  QCoro::Task<> setEntranceSound(QString kind, QString value);

 protected:
  void build(QVBoxLayout* column) override;

 private:
  void buildDevices(QVBoxLayout* column);
  void buildInputMode(QVBoxLayout* column);
  void buildVoiceOptions(QVBoxLayout* column);
  QWidget* entranceSoundTile(const QString& kind);

  QPointer<DeviceSettingsController> devices_;
  QPointer<AssistantConsentController> consent_;
  std::shared_ptr<VoiceControlController> voiceControls_;
  QString token_;
  PttRecorder recorder_;
  SoundFilePicker soundPicker_;
};

}  // namespace tavrune
