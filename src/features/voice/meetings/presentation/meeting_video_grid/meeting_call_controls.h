#pragma once

#include <QString>

class QWidget;

namespace tavrune {

class VoiceControlButton;

// The bar under a meeting's grid: microphone, camera, screen share and leave,
// centred on the dark strip. The buttons are named `<prefix>_mic`,
// `<prefix>_cam`, `<prefix>_screen` and `<prefix>_leave`; the bar
// `<prefix>_controls`.
struct MeetingCallControls {
  QWidget* bar = nullptr;
  VoiceControlButton* mic = nullptr;
  VoiceControlButton* cam = nullptr;
  VoiceControlButton* screen = nullptr;
  VoiceControlButton* leave = nullptr;
};

MeetingCallControls makeMeetingCallControls(const QString& prefix, QWidget* parent);

}  // namespace tavrune
