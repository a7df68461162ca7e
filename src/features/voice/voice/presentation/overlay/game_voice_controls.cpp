#include "features/voice/voice/presentation/overlay/game_voice_controls.h"

#include "core/app_kernel/l10n.h"
#include "core/error/ignore_errors.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/voice/presentation/widgets/voice_control_button.h"
#include "shared/screen_share_picker/screen_share_picker.h"
#include "shared/widgets/snack_bar.h"

#include <QHBoxLayout>

namespace tavrune {

namespace {

constexpr int kPanelButton = 36;

}  // namespace

GameVoiceControls::GameVoiceControls(VoiceSession& session, bool dock, bool withChat, QWidget* parent)
    : QWidget(parent), session_(&session) {
  setObjectName(dock ? QStringLiteral("gameVoiceDockControls") : QStringLiteral("gameVoiceControls"));
  using B = VoiceControlButton;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 4, 6, 4);
  row->setSpacing(dock ? 8 : 6);
  row->addStretch(1);
  const auto add = [&](B* button) {
    // The dock is for touch; the panel beside the game is denser.
    if (!dock) button->setFixedSize(kPanelButton, kPanelButton);
    row->addWidget(button);
    return button;
  };
  mic_ = add(new B(QStringLiteral("gameVoiceMic"), t("microphone"), B::Tone::Normal, this));
  deafen_ = add(new B(QStringLiteral("gameVoiceDeafen"), t("deafen"), B::Tone::Normal, this));
  camera_ = add(new B(QStringLiteral("gameVoiceCamera"), t("camera"), B::Tone::Normal, this));
  screen_ = add(new B(QStringLiteral("gameVoiceScreen"), t("screen_share"), B::Tone::Normal, this));
  connect(mic_, &B::clicked, this, [this] { ignoreErrors(toggleMic()); });
  connect(deafen_, &B::clicked, this, [this] {
    if (session_) ignoreErrors(session_->toggleDeafen());
  });
  connect(camera_, &B::clicked, this, [this] {
    if (session_) ignoreErrors(session_->toggleCam());
  });
  connect(screen_, &B::clicked, this, [this] { ignoreErrors(toggleScreen()); });
  if (dock && withChat) {
    B* chat = add(new B(QStringLiteral("gameVoiceChat"), t("chat_l"), B::Tone::Normal, this, B::Press::Opens));
    chat->setLook(QStringLiteral("chat_bubble_outline"), false);
    chat->setCheckable(false);
    connect(chat, &B::clicked, this, &GameVoiceControls::chatRequested);
  }
  B* leave = add(new B(QStringLiteral("gameVoiceDisconnect"), t("disconnect"), B::Tone::Red, this));
  leave->setLook(QStringLiteral("call_end"), false);
  connect(leave, &B::clicked, this, [this] {
    if (session_) ignoreErrors(session_->leave());
  });
  if (dock) {
    B* collapse = add(new B(QStringLiteral("gameVoiceCollapse"), t("collapse"), B::Tone::Normal, this, B::Press::Opens));
    collapse->setLook(QStringLiteral("expand_more"), false);
    collapse->setCheckable(false);
    connect(collapse, &B::clicked, this, &GameVoiceControls::collapseRequested);
  }
  row->addStretch(1);
  refresh();
}

void GameVoiceControls::refresh() {
  if (!session_) return;
  mic_->setLook(session_->micOn() ? QStringLiteral("mic") : QStringLiteral("mic_off"), session_->micOn());
  deafen_->setLook(session_->deafened() ? QStringLiteral("hearing_disabled") : QStringLiteral("headphones"),
                   !session_->deafened(), session_->deafened());
  camera_->setLook(session_->camOn() ? QStringLiteral("videocam") : QStringLiteral("videocam_off"), session_->camOn());
  screen_->setLook(session_->screenOn() ? QStringLiteral("stop_screen_share") : QStringLiteral("screen_share"),
                   session_->screenOn());
}

QCoro::Task<> GameVoiceControls::toggleMic() {
  if (!session_) co_return;
  QPointer<GameVoiceControls> self(this);
  QCoro::Task<std::optional<QString>> toggling = session_->toggleMic();
  const std::optional<QString> notice = co_await std::move(toggling);
  if (self && notice) showSnack(this, *notice);
}

QCoro::Task<> GameVoiceControls::toggleScreen() {
  if (!session_) co_return;
  QPointer<GameVoiceControls> self(this);
  QPointer<VoiceSession> session(session_);
  if (session_->screenOn()) {
    QCoro::Task<> stopping = session_->setScreenShare(false);
    co_await stopping;
    co_return;
  }
  QCoro::Task<std::optional<ScreenShareChoice>> picking = pickScreenShare(this);
  const std::optional<ScreenShareChoice> choice = co_await std::move(picking);
  if (!self || !session || !choice) co_return;
  const std::optional<QString> source = choice->sourceId;
  QCoro::Task<> starting = session->setScreenShare(true, source, choice->isWindow);
  co_await starting;
}

}  // namespace tavrune
