#include "shared/game_ui/game_activity_gate.h"

#include "core/app_kernel/l10n.h"
#include "core/game_slot/channel_game_slot.h"
#include "core/game_ui/game_activity_watch.h"
#include "shared/widgets/snack_bar.h"

#include <QVBoxLayout>

namespace tavrune {

GameActivityGate::GameActivityGate(VoiceSession& session, QString channel, QWidget* child, QWidget* parent)
    : QWidget(parent),
      channel_(std::move(channel)),
      child_(child),
      watch_(new GameActivityWatch(session, channel_, this)) {
  setObjectName(QStringLiteral("gameActivityGate"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child) layout->addWidget(child);
  connect(watch_, &GameActivityWatch::ended, this, &GameActivityGate::onEnded);
}

bool GameActivityGate::fired() const { return watch_->fired(); }

void GameActivityGate::onEnded() {
  // Only a gate on screen has a window to tell the user in.
  if (isVisible()) showSnack(this, L10n::t(QStringLiteral("game_closed")));
  // The slot lets go of this gate after the handler has returned.
  closeChannelGame(channel_);
}

}  // namespace tavrune
