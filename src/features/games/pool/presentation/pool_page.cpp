/*
 * Runs one pool room's screen from the controller's state. The controller's change signal leads to
 * onChanged(), which refreshes the bar and then picks a screen: an error goes before the phase,
 * the phases play and end go to showPlay(), and any other phase gets the lobby. What the user does
 * travels the other way, through lambdas that call the controller. The page and the view share
 * that one controller, so it is made before the view and disposed after it.
 */
#include "features/games/pool/presentation/pool_page.h"

#include <algorithm>

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "features/games/pool/presentation/controllers/pool_controller.h"
#include "features/games/pool/presentation/pool_hud.h"
#include "features/games/pool/presentation/pool_palette.h"
#include "features/games/pool/presentation/pool_view.h"
#include "shared/game_ui/game_reconnecting_veil.h"

namespace tavrune {

namespace {

FieldGameLook poolLook() {
  FieldGameLook look;
  look.prefix = QStringLiteral("pool");
  look.icon = QStringLiteral("sports_bar");
  look.accent = QColor::fromRgba(pool::kGo);
  look.pageColour = QColor::fromRgba(pool::kPageColour);
  look.titleKey = QStringLiteral("pool_title");
  look.resultFill = QColor(16, 19, 24, 230);
  look.won = QColor::fromRgba(pool::kGo);
  look.headlinePx = 24;
  look.headlineWeight = QFont::Black;
  return look;
}

}  // namespace

PoolPage::PoolPage(VoiceSession& session, QString room, QWidget* parent)
    : FieldGamePage(session, std::move(room), poolLook(), parent) {
  controller_ = new PoolController(session, this->room(), {}, this);
  new GameReconnectingVeil(controller_->socket(), this);
  view_ = new PoolView(*controller_, this);
  hud_ = new PoolHud(view_);
  view_->setPointerTaken([hud = hud_](QPointF at) { return hud->takesPointer(at); });
  view_->setKeptClear([hud = hud_] { return hud->keptClear(); });
  setField(view_, hud_);
  setRestart([c = controller_] { c->restart(); });

  // Connected before start() so that a change signalled while starting is not missed; the direct
  // call below draws the first screen even if none was.
  connect(controller_, &NotifierBase::changed, this, &PoolPage::onChanged);
  controller_->start();
  onChanged();
}

PoolPage::~PoolPage() {
  // The signal is cut first so that nothing emitted during teardown runs onChanged() on a page
  // being destroyed. The view goes next, while the controller it was built on still exists.
  disconnect(controller_, nullptr, this, nullptr);
  delete view_;
  controller_->dispose();
}

void PoolPage::onChanged() {
  const PoolState& s = controller_->state();
  refreshBar(s.players, s.joined, controller_->me(), controller_->amPlayer());
  if (controller_->hasError()) {
    showError(controller_->error(), [c = controller_] { c->retry(); });
    return;
  }
  if (s.phase == QLatin1String("play") || s.phase == QLatin1String("end")) {
    showPlay();
    return;
  }
  QStringList members = s.joined;
  std::sort(members.begin(), members.end());  // by character codes
  PoolController* c = controller_;
  showLobby(GameChallengeLobbyArgs{L10n::t(QStringLiteral("pool_title")),
                                   L10n::t(QStringLiteral("pool_tagline")),
                                   QColor::fromRgba(pool::kFeltGreen),
                                   members,
                                   controller_->me(),
                                   s.chFrom,
                                   s.chTo,
                                   [c](const QString& user) { c->challenge(user); },
                                   [c] { c->accept(); },
                                   [c] { c->decline(); }});
}

void PoolPage::showPlay() {
  showField();
  const PoolState& s = controller_->state();
  const bool play = s.phase == QLatin1String("play");
  hud_->setVisible(play);
  if (play) {
    hud_->show(poolHudLook(*controller_));
    hideResult();
    return;
  }
  const QString me = controller_->me();
  const bool player = controller_->amPlayer();
  // An empty own name counts as not having won, without being compared.
  const bool won = !me.isEmpty() && sameGameUser(s.winner, me);
  // The first argument joins the winner and the viewer's role: for a winner `ann` it is `ann|p` to
  // a player and `ann|w` to a watcher.
  showResult(s.winner + QLatin1Char('|') + (player ? QLatin1Char('p') : QLatin1Char('w')),
             player ? L10n::t(won ? QStringLiteral("pool_you_win") : QStringLiteral("pool_you_lose"))
                    : s.winner + QStringLiteral(" 🏆"),
             won);
}

}  // namespace tavrune
