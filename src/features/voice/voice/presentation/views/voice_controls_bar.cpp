#include "features/voice/voice/presentation/views/voice_controls_bar.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/error/ignore_errors.h"
#include "core/logging/app_logger.h"
#include "core/overlay/desktop_pointer_service.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/voice/presentation/widgets/voice_control_button.h"
#include "features/voice/voice/presentation/widgets/voice_ptt_button.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/screen_share_picker/screen_share_picker.h"
#include "shared/widgets/snack_bar.h"


#include <QMetaMethod>

#include <exception>

namespace tavrune {

VoiceControlsBar::VoiceControlsBar(VoiceSession& session, QWidget* parent) : QWidget(parent), session_(&session) {
  setObjectName(QStringLiteral("voiceControls"));
  // A wrapping row, centred, 12 apart both ways.
  auto* row = new CenteredFlowLayout(12, this);
  row->setContentsMargins(12, 8, 12, 12);
  using B = VoiceControlButton;
  mic_ = new B(QStringLiteral("voiceMic"), t("microphone"), B::Tone::Normal, this);
  ptt_ = new VoicePttButton(session, this);
  deafen_ = new B(QStringLiteral("voiceDeafen"), t("deafen"), B::Tone::Normal, this);
  camera_ = new B(QStringLiteral("voiceCamera"), t("camera"), B::Tone::Normal, this);
  screen_ = new B(QStringLiteral("voiceScreen"), t("screen_share"), B::Tone::Normal, this);
  pointer_ = new B(QStringLiteral("voicePointer"), t("desktop_pointer"), B::Tone::Normal, this);
  noise_ = new B(QStringLiteral("voiceNoise"), t("noise_supp"), B::Tone::Normal, this);
  soundboard_ = new B(QStringLiteral("voiceSoundboard"), t("soundboard"), B::Tone::Normal, this, B::Press::Opens);
  watch_ = new B(QStringLiteral("voiceWatchTogether"), t("watch_together"), B::Tone::Normal, this, B::Press::Opens);
  activities_ = new B(QStringLiteral("voiceActivities"), t("activities"), B::Tone::Normal, this, B::Press::Opens);
  videoPane_ = new B(QStringLiteral("voiceVideoPane"), t("toggle_video_pane"), B::Tone::Normal, this);
  chatPane_ = new B(QStringLiteral("voiceChatPane"), t("toggle_chat_pane"), B::Tone::Normal, this);
  chat_ = new B(QStringLiteral("voiceChat"), t("chat_l"), B::Tone::Normal, this, B::Press::Opens);
  auto* settings = new B(QStringLiteral("voiceSettings"), t("settings"), B::Tone::Normal, this, B::Press::Opens);
  auto* leave = new B(QStringLiteral("voiceLeave"), t("leave"), B::Tone::Red, this);
  settings->setLook(QStringLiteral("settings"), false);
  leave->setLook(QStringLiteral("call_end"), false);
  for (QWidget* w : std::initializer_list<QWidget*>{mic_, ptt_, deafen_, camera_, screen_, pointer_, noise_, soundboard_,
                                                          watch_, activities_, videoPane_, chatPane_, chat_, settings, leave}) {
    row->addWidget(w);
  }

  connect(mic_, &B::clicked, this, [this] { ignoreErrors(toggleMic()); });
  connect(deafen_, &B::clicked, this, [this] {
    if (session_) ignoreErrors(session_->toggleDeafen());
  });
  connect(camera_, &B::clicked, this, [this] {
    if (session_) ignoreErrors(session_->toggleCam());
  });
  connect(screen_, &B::clicked, this, [this] { ignoreErrors(toggleScreen()); });
  connect(pointer_, &B::clicked, this, &VoiceControlsBar::togglePointer);
  connect(noise_, &B::clicked, this, &VoiceControlsBar::toggleNoise);
  connect(soundboard_, &B::clicked, this, &VoiceControlsBar::soundboardRequested);
  connect(watch_, &B::clicked, this, &VoiceControlsBar::watchTogetherRequested);
  connect(activities_, &B::clicked, this, &VoiceControlsBar::activitiesRequested);
  connect(videoPane_, &B::clicked, this, &VoiceControlsBar::videoPaneToggled);
  connect(chatPane_, &B::clicked, this, &VoiceControlsBar::chatPaneToggled);
  connect(chat_, &B::clicked, this, &VoiceControlsBar::chatSheetRequested);
  connect(settings, &B::clicked, this, &VoiceControlsBar::settingsRequested);
  connect(leave, &B::clicked, this, [this] { ignoreErrors(this->leave()); });
  connect(&session, &VoiceSession::changed, this, &VoiceControlsBar::refresh);
  refresh();
}

void VoiceControlsBar::refresh() {
  if (!session_) return;
  const VoiceSession& s = *session_;
  mic_->setVisible(!AppSettings::ptt);
  ptt_->setVisible(AppSettings::ptt);
  mic_->setLook(s.micOn() ? QStringLiteral("mic") : QStringLiteral("mic_off"), s.micOn());
  // Lit while the room is heard; "deafen" reads on only while deafened.
  deafen_->setLook(s.deafened() ? QStringLiteral("hearing_disabled") : QStringLiteral("headphones"), !s.deafened(),
                   s.deafened());
  camera_->setLook(s.camOn() ? QStringLiteral("videocam") : QStringLiteral("videocam_off"), s.camOn());
  screen_->setLook(s.screenOn() ? QStringLiteral("stop_screen_share") : QStringLiteral("screen_share"), s.screenOn());
  pointer_->setVisible(s.screenOn());
  pointer_->setLook(QStringLiteral("ads_click"), AppSettings::desktopPointer);
  noise_->setLook(QStringLiteral("noise_aware"), AppSettings::noise);
  soundboard_->setVisible(!AppSettings::guildSounds.isEmpty() && pageTakes(&VoiceControlsBar::soundboardRequested));
  soundboard_->setLook(QStringLiteral("surround_sound"), false);
  watch_->setLook(QStringLiteral("smart_display"), s.watchActivity().has_value());
  activities_->setLook(QStringLiteral("sports_esports"), s.gameActivity().has_value());
  watch_->setVisible(pageTakes(&VoiceControlsBar::watchTogetherRequested));
  activities_->setVisible(pageTakes(&VoiceControlsBar::activitiesRequested));
  videoPane_->setVisible(wide_ && pageTakes(&VoiceControlsBar::videoPaneToggled));
  videoPane_->setLook(showVideo_ ? QStringLiteral("grid_view") : QStringLiteral("grid_off"), showVideo_);
  chatPane_->setVisible(wide_ && pageTakes(&VoiceControlsBar::chatPaneToggled));
  chatPane_->setLook(showChat_ ? QStringLiteral("chat") : QStringLiteral("chat_bubble_outline"), showChat_);
  chat_->setVisible(!wide_ && pageTakes(&VoiceControlsBar::chatSheetRequested));
  chat_->setLook(QStringLiteral("chat_bubble_outline"), false);
}

bool VoiceControlsBar::pageTakes(void (VoiceControlsBar::*signal)()) const {
  return isSignalConnected(QMetaMethod::fromSignal(signal));
}

void VoiceControlsBar::connectNotify(const QMetaMethod& signal) {
  QWidget::connectNotify(signal);
  refresh();
}

void VoiceControlsBar::setPanes(bool wide, bool showVideo, bool showChat) {
  if (wide == wide_ && showVideo == showVideo_ && showChat == showChat_) return;
  wide_ = wide;
  showVideo_ = showVideo;
  showChat_ = showChat;
  refresh();
}

QCoro::Task<> VoiceControlsBar::toggleMic() {
  if (!session_) co_return;
  QPointer<VoiceControlsBar> self(this);
  QCoro::Task<std::optional<QString>> toggling = session_->toggleMic();
  const std::optional<QString> refusal = co_await std::move(toggling);
  if (self && refusal) showSnack(this, *refusal);
}

QCoro::Task<> VoiceControlsBar::toggleScreen() {
  if (!session_) co_return;
  QPointer<VoiceControlsBar> self(this);
  QPointer<VoiceSession> session(session_);
  try {
    if (!session_->screenOn()) {
      QCoro::Task<std::optional<ScreenShareChoice>> picking = pickScreenShare(this);
      const std::optional<ScreenShareChoice> choice = co_await std::move(picking);
      if (!self || !session || !choice) co_return;
      if (choice->isWindow) showSnack(this, t("screen_window_game_hint"), std::nullopt, 6000);
      const std::optional<QString> source = choice->sourceId;
      co_await session->setScreenShare(true, source, choice->isWindow);
    } else {
      co_await session->setScreenShare(false);
    }
  } catch (...) {
    QString why = QStringLiteral("unknown failure");
    try {
      throw;
    } catch (const std::exception& e) {
      why = QString::fromUtf8(e.what());
    } catch (...) {
    }
    AppLogger::instance().d(QStringLiteral("screen share error: ") + why);
    if (self) showSnack(this, t("error_short"));
  }
}

void VoiceControlsBar::toggleNoise() {
  AppSettings::noise = !AppSettings::noise;
  Prefs::setBool(QStringLiteral("noise"), AppSettings::noise);
  refresh();
  if (session_) ignoreErrors(session_->reapplyMic());
}

void VoiceControlsBar::togglePointer() {
  AppSettings::desktopPointer = !AppSettings::desktopPointer;
  Prefs::setBool(QStringLiteral("desktopPointer"), AppSettings::desktopPointer);
  refresh();
  DesktopPointerService::instance().applySetting();
}

QCoro::Task<> VoiceControlsBar::leave() {
  if (!session_ || leaving_) co_return;
  leaving_ = true;
  QPointer<VoiceControlsBar> self(this);
  co_await session_->leave();
  if (!self) co_return;
  leaving_ = false;
  Q_EMIT left();
}

}  // namespace tavrune
