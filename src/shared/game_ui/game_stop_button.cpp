/*
 * Shows the button while the session reports the user as game host, and asks the session to stop
 * the activity on a click. Visibility is read again at each change signal, starting with the
 * constructor's own call. The stop is a coroutine, so the button may be gone when the answer
 * arrives.
 */
#include "shared/game_ui/game_stop_button.h"

#include "core/app_kernel/l10n.h"
#include "core/error/ignore_errors.h"
#include "core/voice_session/voice_session.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"

namespace tavrune {

namespace {

const QColor kStopRed(0xFFED4245);

}  // namespace

GameStopButton::GameStopButton(VoiceSession& session, QWidget* parent) : QToolButton(parent), session_(&session) {
  setObjectName(QStringLiteral("gameStopButton"));
  setIcon(materialIcon(QStringLiteral("stop_circle"), kStopRed, 22));
  setIconSize(QSize(22, 22));
  setAutoRaise(true);
  setToolTip(L10n::t(QStringLiteral("game_stop")));
  setAccessibleName(L10n::t(QStringLiteral("game_stop")));
  setCursor(Qt::PointingHandCursor);
  connect(&session, &VoiceSession::changed, this, &GameStopButton::refresh);
  connect(this, &QToolButton::clicked, this, [this] { ignoreErrors(stop()); });
  refresh();
}

void GameStopButton::refresh() { setVisible(session_ && session_->amGameHost()); }

QCoro::Task<> GameStopButton::stop() {
  if (!session_) co_return;
  // Taken before the await, because afterwards `this` may be dangling; the check on `self` comes
  // before any use of the widget.
  QPointer<GameStopButton> self(this);
  QCoro::Task<bool> request = session_->stopActivity();
  const bool stopped = co_await std::move(request);
  if (!self || stopped) co_return;
  showSnack(self, L10n::t(QStringLiteral("error_short")));
}

}  // namespace tavrune
