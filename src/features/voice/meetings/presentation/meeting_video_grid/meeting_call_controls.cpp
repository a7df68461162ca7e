/*
 * Builds the row of call buttons and redraws its toggles. The maker only creates and styles the
 * buttons; the caller connects them and later passes each toggle's state to showMeetingToggle, as
 * nothing here remembers it.
 */
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_call_controls.h"

#include "core/app_kernel/l10n.h"
#include "features/voice/voice/presentation/widgets/voice_control_button.h"
#include "shared/status/app_layer.h"

#include <QHBoxLayout>
#include <QWidget>

namespace tavrune {

MeetingCallControls makeMeetingCallControls(const QString& prefix, int spacing, QWidget* parent) {
  MeetingCallControls c;
  c.bar = new QWidget(parent);
  const QString barName = prefix + QStringLiteral("_controls");
  c.bar->setObjectName(barName);
  // The rule is tied to the bar's own name so that the buttons inside do not inherit the
  // background: the prefix "meeting" gives #meeting_controls.
  c.bar->setStyleSheet(QStringLiteral("#%1{background:#111214;}").arg(barName));
  c.bar->setAttribute(Qt::WA_StyledBackground);
  markKeptClear(c.bar);
  auto* line = new QHBoxLayout(c.bar);
  line->setContentsMargins(12, 10, 12, 10);
  line->setSpacing(spacing);
  // Together with the stretch after the last button this keeps the row centred.
  line->addStretch(1);
  const auto button = [&](const char* name, const char* key, VoiceControlButton::Tone tone) {
    auto* b = new VoiceControlButton(prefix + QLatin1Char('_') + QLatin1String(name), L10n::t(QString::fromLatin1(key)),
                                     tone, c.bar);
    // Applies to the three toggles only; the leave button has no off state.
    b->setRedWhileOff(tone == VoiceControlButton::Tone::Normal);
    line->addWidget(b);
    return b;
  };
  c.mic = button("mic", "microphone", VoiceControlButton::Tone::Normal);
  c.cam = button("cam", "camera", VoiceControlButton::Tone::Normal);
  c.screen = button("screen", "screen_share", VoiceControlButton::Tone::Normal);
  c.leave = button("leave", "meet_leave_title", VoiceControlButton::Tone::Red);
  c.leave->setLook(QStringLiteral("call_end"), false);
  line->addStretch(1);
  return c;
}

void showMeetingToggle(VoiceControlButton* button, bool on, const QString& onIcon, const QString& offIcon) {
  button->setLook(on ? onIcon : offIcon, false, on);
}

}  // namespace tavrune
