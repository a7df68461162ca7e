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

// `spacing` lies between the buttons (the member's bar and the guest's differ).
MeetingCallControls makeMeetingCallControls(const QString& prefix, int spacing, QWidget* parent);

// What the microphone, camera and screen buttons show: dark grey with the
// first icon while on, red with the second while off, and the state told to
// assistive technology.
void showMeetingToggle(VoiceControlButton* button, bool on, const QString& onIcon, const QString& offIcon);

}  // namespace tavrune
