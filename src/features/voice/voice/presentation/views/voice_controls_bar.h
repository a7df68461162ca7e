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
// noise suppression, the soundboard (when the guild has sounds), watch
// together, the shared whiteboard, the channel's games, the pane toggles of a wide page or the chat of a narrow one,
// settings and leave. They drive the session directly; what opens on the
// page goes to the page, and shows only on a page that takes it.
class VoiceControlsBar : public QWidget {
  Q_OBJECT
 public:
  explicit VoiceControlsBar(VoiceSession& session, QWidget* parent = nullptr);

  // Re-reads the session and the settings (the push-to-talk mode may change).
  void refresh();
  // The page's panes: a wide page toggles them, a narrow one opens the chat.
  void setPanes(bool wide, bool showVideo, bool showChat);

 Q_SIGNALS:
  void settingsRequested();
  void soundboardRequested();
  void watchTogetherRequested();
  void whiteboardRequested();
  void activitiesRequested();
  void videoPaneToggled();
  void chatPaneToggled();
  void chatSheetRequested();
  // The room was left through the leave control.
  void left();

 protected:
  // A page that takes one of the requests below shows its control.
  void connectNotify(const QMetaMethod& signal) override;

 private:
  // Whether the page that holds the bar takes `signal`: a control whose
  // request nothing takes (a call has no watch-together, games or text chat) is hidden.
  bool pageTakes(void (VoiceControlsBar::*signal)()) const;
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
  VoiceControlButton* soundboard_;
  VoiceControlButton* watch_;
  VoiceControlButton* whiteboard_;
  VoiceControlButton* activities_;
  VoiceControlButton* videoPane_;
  VoiceControlButton* chatPane_;
  VoiceControlButton* chat_;
  bool wide_ = false;
  bool showVideo_ = true;
  bool showChat_ = true;
  bool leaving_ = false;
};

}  // namespace tavrune
