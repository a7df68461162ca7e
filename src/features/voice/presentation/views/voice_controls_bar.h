#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QHBoxLayout;

namespace tavrune {

class VoiceControlButton;
class VoicePttButton;
class VoiceSession;

// The controls at the foot of the voice page: microphone (or push-to-talk),
// deafen, camera, screen share with the desktop pointer while sharing,
// noise suppression, settings and leave. They drive the session directly;
// leaving and settings go to the page.
class VoiceControlsBar : public QWidget {
  Q_OBJECT
 public:
  explicit VoiceControlsBar(VoiceSession& session, QWidget* parent = nullptr);

  // Re-reads the session and the settings (the push-to-talk mode may change).
  void refresh();

 Q_SIGNALS:
  void settingsRequested();
  // The room was left through the leave control.
  void left();

 private:
  QCoro::Task<> toggleMic();
  QCoro::Task<> toggleScreen();
  QCoro::Task<> leave();
  void toggleNoise();
  void togglePointer();

  QPointer<VoiceSession> session_;
  VoiceControlButton* mic_;
  VoicePttButton* ptt_;
  VoiceControlButton* deafen_;
  VoiceControlButton* camera_;
  VoiceControlButton* screen_;
  VoiceControlButton* pointer_;
  VoiceControlButton* noise_;
  bool leaving_ = false;
};

}  // namespace tavrune
