/*
 * Ties one room's controller, game object, view and HUD together on the shared field page. Every
 * change the controller signals runs through onChanged(), which picks the error, the field or the
 * lobby from the latest state. While the field shows, showPlay() turns that state into the HUD's
 * look and puts up or hides the result card. The game object reads the controller, and the view
 * and HUD use the game object, so they are built in that order and the view is deleted first.
 */
#include "features/games/headball/presentation/headball_page.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "features/games/headball/domain/headball_game.h"
#include "features/games/headball/presentation/controllers/headball_controller.h"
#include "features/games/headball/presentation/headball_hud.h"
#include "features/games/headball/presentation/headball_palette.h"
#include "features/games/headball/presentation/headball_view.h"
#include "shared/game_ui/game_reconnecting_veil.h"

#include <algorithm>

namespace tavrune {

namespace {

FieldGameLook headballLook() {
  FieldGameLook look;
  look.prefix = QStringLiteral("headball");
  look.icon = QStringLiteral("sports_soccer");
  look.accent = QColor::fromRgba(hb::kSeat1Blue);
  look.pageColour = QColor::fromRgba(hb::kBackgroundColour);
  look.titleKey = QStringLiteral("hb_title");
  look.resultFill = QColor(11, 16, 26, 225);
  look.won = QColor::fromRgba(hb::kJumpGreen);
  look.headlinePx = 26;
  look.headlineWeight = QFont::ExtraBold;
  return look;
}

}  // namespace

HeadballPage::HeadballPage(VoiceSession& session, QString room, QWidget* parent)
    : FieldGamePage(session, std::move(room), headballLook(), parent) {
  // The room argument has been moved into the base class by now, so the name is read back through
  // this->room().
  controller_ = new HeadballController(session, this->room(), {}, this);
  new GameReconnectingVeil(controller_->socket(), this);
  game_ = std::make_unique<HeadballGame>(*controller_);
  view_ = new HeadballView(*game_, this);
  hud_ = new HeadballHud(*game_, view_);
  // The view asks the HUD for its margins through this callback, so a changed look or size counts
  // without being pushed to it.
  view_->setKeptClear([hud = hud_] { return hud->keptClear(); });
  setField(view_, hud_);
  setRestart([c = controller_] { c->restart(); });

  connect(controller_, &NotifierBase::changed, this, &HeadballPage::onChanged);
  controller_->start();
  // Shows the state as it stands, without waiting for a first change signal.
  onChanged();
}

HeadballPage::~HeadballPage() {
  // Cut first, so that a change signalled during the teardown below can't run onChanged() on a
  // page that is going away.
  disconnect(controller_, nullptr, this, nullptr);
  // The field reads the game object, which goes with this page's members.
  delete view_;
  controller_->dispose();
}

void HeadballPage::onChanged() {
  const HbState& s = controller_->state();
  refreshBar(s.playerIds(), s.joined, controller_->me(), controller_->amPlayer());
  // An error wins over every phase; whatever the page showed before is not refreshed until a
  // change arrives without one.
  if (controller_->hasError()) {
    showError(controller_->error(), [c = controller_] { c->retry(); });
    return;
  }
  if (s.phase == QLatin1String("play") || s.phase == QLatin1String("end")) {
    showPlay();
    return;
  }
  // Sorted in a copy, so the lobby's order doesn't depend on who joined first.
  QStringList members = s.joined;
  std::sort(members.begin(), members.end());  // by character codes
  HeadballController* c = controller_;
  showLobby(GameChallengeLobbyArgs{L10n::t(QStringLiteral("hb_title")),
                                   L10n::t(QStringLiteral("hb_tagline")) + QStringLiteral(" · ") +
                                       L10n::t(QStringLiteral("hb_controls_hint")),
                                   QColor::fromRgba(hb::kSeat1Blue),
                                   members,
                                   controller_->me(),
                                   s.chFrom,
                                   s.chTo,
                                   [c](const QString& user) { c->challenge(user); },
                                   [c] { c->accept(); },
                                   [c] { c->decline(); }});
}

void HeadballPage::showPlay() {
  showField();
  const HbState& s = controller_->state();
  const QString me = controller_->me();
  const int seat = controller_->myIndex();
  const bool play = s.phase == QLatin1String("play");
  HeadballHudLook look;
  // A player reads their own score on the left whatever their seat: in seat 1, with seat 0 on 2
  // and seat 1 on 5, the bar says 5 : 2 and the left dot is blue. A watcher sees seat 0 on the
  // left.
  if (seat >= 0) {
    look.leftName = L10n::t(QStringLiteral("hb_you"));
    look.rightName = L10n::t(QStringLiteral("hb_opp"));
    look.leftScore = s.scoreOf(seat);
    look.rightScore = s.scoreOf(1 - seat);
    look.leftBlue = seat == 1;
  } else {
    look.leftName = s.players.size() > 0 ? s.players.at(0).id : QString();
    look.rightName = s.players.size() > 1 ? s.players.at(1).id : QString();
    look.leftScore = s.scoreOf(0);
    look.rightScore = s.scoreOf(1);
  }
  look.kickOff = play && s.freeze;
  // At the end of a match the buttons go but `seated` holds, so their band stays kept and the
  // field doesn't change size under the result.
  look.controls = play && seat >= 0;
  look.seated = seat >= 0;
  hud_->show(look);
  if (play) {
    hideResult();
    return;
  }
  // The check for an empty name keeps a user without one from matching an empty winner.
  const bool won = sameGameUser(s.winner, me) && !me.isEmpty();
  showResult(s.winner + QLatin1Char('|') + QString::number(seat),
             seat < 0 ? s.winner + QStringLiteral(" 🏆")
                      : L10n::t(won ? QStringLiteral("hb_you_win") : QStringLiteral("hb_you_lose")),
             won);
}

}  // namespace tavrune
