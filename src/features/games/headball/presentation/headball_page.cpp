#include "features/games/headball/presentation/headball_page.h"


#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "core/voice_session/voice_session.h"
#include "features/games/headball/domain/headball_game.h"
#include "features/games/headball/presentation/controllers/headball_controller.h"
#include "features/games/headball/presentation/headball_hud.h"
#include "features/games/headball/presentation/headball_palette.h"
#include "features/games/headball/presentation/headball_view.h"
#include "features/games/platform/presentation/board_game_page.h"
#include "features/games/platform/presentation/game_room_key.h"
#include "features/games/platform/presentation/game_top_bar.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/game_ui/game_challenge_lobby.h"
#include "shared/game_ui/game_confirm_reset.h"
#include "shared/game_ui/game_error_view.h"
#include "shared/game_ui/game_result_actions.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/dark_surface.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

// Keeps the result card centred over the field.
class HeadballCentredOver final : public QObject {
 public:
  HeadballCentredOver(QWidget* child, QWidget* over) : QObject(child), child_(child) {
    over->installEventFilter(this);
    centre(over);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) centre(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  void centre(QWidget* over) {
    child_->adjustSize();
    child_->move((over->width() - child_->width()) / 2, (over->height() - child_->height()) / 2);
  }
  QWidget* child_;
};

// Fills the field with the HUD.
class HeadballFillOver final : public QObject {
 public:
  HeadballFillOver(QWidget* child, QWidget* over) : QObject(child), child_(child) {
    over->installEventFilter(this);
    child_->setGeometry(over->rect());
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) child_->setGeometry(static_cast<QWidget*>(watched)->rect());
    return false;
  }

 private:
  QWidget* child_;
};

}  // namespace

HeadballPage::HeadballPage(VoiceSession& session, QString room, QWidget* parent)
    : QWidget(parent), session_(&session), room_(std::move(room)) {
  setObjectName(QStringLiteral("headballPage"));
  setProperty(kGameRoomKeyProperty, QStringLiteral("headball"));
  setLayoutDirection(L10n::lang() == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
  setAttribute(Qt::WA_StyledBackground, true);
  markDarkSurface(this);
  setStyleSheet(QStringLiteral("QWidget#headballPage{background:%1;}QWidget#headballPage QLabel{color:white;}"
                               "QToolButton#headballClose,QToolButton#headballNewGame{background:transparent;"
                               "border:none;border-radius:6px;padding:2px;}"
                               "QToolButton#headballClose:hover,QToolButton#headballNewGame:hover{"
                               "background:rgba(255,255,255,30);}")
                    .arg(QColor::fromRgba(hb::kBackgroundColour).name()));

  controller_ = new HeadballController(session, room_, {}, this);
  game_ = std::make_unique<HeadballGame>(*controller_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(8);
  const GameTopBar bar = buildGameTopBar(
      this, room_, QStringLiteral("sports_soccer"), QColor::fromRgba(hb::kSeat1Blue),
      {"headballClose", "headballTitle", "headballPill", "headballNewGame"}, QFont::DemiBold,
      [&session, this] { return makeGameBarParts(session, room_, this); }, [this] { askNewGame(); });
  bar.title->setText(L10n::t(QStringLiteral("hb_title")));
  barParts_ = std::make_unique<MatchBarParts>(bar.parts, this);
  column->addLayout(bar.row);
  bodyHost_ = new QVBoxLayout();
  bodyHost_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(bodyHost_, 1);

  view_ = new HeadballView(*game_, this);
  view_->hide();
  hud_ = new HeadballHud(*game_, view_);
  // The field never mirrors; its buttons follow the language.
  hud_->setLayoutDirection(layoutDirection());
  new HeadballFillOver(hud_, view_);
  bodyHost_->addWidget(view_, 1);

  connect(controller_, &NotifierBase::changed, this, &HeadballPage::onChanged);
  controller_->start();
  onChanged();
}

HeadballPage::~HeadballPage() {
  disconnect(controller_, nullptr, this, nullptr);
  // The field reads the game object, which goes with this page's members.
  delete view_;
  controller_->dispose();
}

void HeadballPage::onChanged() {
  refreshBarParts();
  const HbState& s = controller_->state();
  if (controller_->hasError()) {
    if (shownError_ != controller_->error() || !body_) {
      shownError_ = controller_->error();
      showBody(new GameErrorView(shownError_, room_, [c = controller_] { c->retry(); }, this));
    }
    return;
  }
  shownError_.clear();
  if (s.phase == QLatin1String("play") || s.phase == QLatin1String("end")) {
    showField();
    return;
  }
  const QString me = controller_->me();
  QStringList members = s.joined;
  std::sort(members.begin(), members.end());  // by character codes
  HeadballController* c = controller_;
  GameChallengeLobbyArgs args{L10n::t(QStringLiteral("hb_title")),
                              L10n::t(QStringLiteral("hb_tagline")) + QStringLiteral(" · ") +
                                  L10n::t(QStringLiteral("hb_controls_hint")),
                              QColor::fromRgba(hb::kSeat1Blue),
                              members,
                              me,
                              s.chFrom,
                              s.chTo,
                              [c](const QString& user) { c->challenge(user); },
                              [c] { c->accept(); },
                              [c] { c->decline(); }};
  if (lobby_ && lobby_ == body_) {
    lobby_->update(std::move(args));
    return;
  }
  lobby_ = new GameChallengeLobby(std::move(args), this);
  lobby_->setStyleSheet(
      QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
  showBody(lobby_);
}

void HeadballPage::showBody(QWidget* body) {
  if (body_ && body_ != view_) {
    // Later, not now: the press that led here may come from the old body.
    body_->hide();
    body_->deleteLater();
  }
  view_->hide();
  body_ = body;
  bodyHost_->addWidget(body_, 1);
  body_->show();
}

void HeadballPage::showField() {
  if (body_ != view_) {
    if (body_) {
      body_->hide();
      body_->deleteLater();
    }
    body_ = view_;
    view_->show();
  }
  const HbState& s = controller_->state();
  const QString me = controller_->me();
  const int seat = controller_->myIndex();
  const bool play = s.phase == QLatin1String("play");
  HeadballHudLook look;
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
  look.controls = play && seat >= 0;
  hud_->show(look);

  if (play) {
    delete result_;
    resultFor_.clear();
    return;
  }
  // The result card, once per result.
  const QString key = s.winner + QLatin1Char('|') + QString::number(seat);
  if (result_ && resultFor_ == key) return;
  delete result_;
  resultFor_ = key;
  auto* card = new QFrame(view_);
  card->setObjectName(QStringLiteral("headballResult"));
  card->setStyleSheet(QStringLiteral("#headballResult{background:rgba(11,16,26,225);border-radius:16px;}"));
  card->setFixedWidth(320);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(20, 20, 20, 20);
  col->setSpacing(16);
  const bool won = sameGameUser(s.winner, me) && !me.isEmpty();
  auto* headline = new QLabel(seat < 0 ? s.winner + QStringLiteral(" 🏆")
                                       : L10n::t(won ? QStringLiteral("hb_you_win") : QStringLiteral("hb_you_lose")),
                              card);
  headline->setObjectName(QStringLiteral("headballResultLine"));
  headline->setTextFormat(Qt::PlainText);
  headline->setAlignment(Qt::AlignCenter);
  headline->setWordWrap(true);
  QFont f = headline->font();
  f.setPixelSize(26);
  f.setWeight(QFont::ExtraBold);
  headline->setFont(f);
  headline->setStyleSheet(QStringLiteral("color:%1;").arg(won ? QColor::fromRgba(hb::kJumpGreen).name() : QStringLiteral("white")));
  col->addWidget(headline);
  HeadballController* c = controller_;
  col->addLayout(gameResultActions(card, this, room_, QStringLiteral("headball"), QColor::fromRgba(hb::kJumpGreen), [c] { c->restart(); }));
  result_ = card;
  new HeadballCentredOver(card, view_);
  card->show();
  card->raise();
}

void HeadballPage::refreshBarParts() {
  const HbState& s = controller_->state();
  const QStringList ids = s.playerIds();
  barParts_->update(QStringLiteral("headball"), room_, ids, spectatorsOf(s.joined, ids), controller_->me(),
                    controller_->amPlayer(), ResponsiveContext(this).isCompact());
}

void HeadballPage::askNewGame() {
  HeadballController* c = controller_;
  QPointer<HeadballView> view = view_;
  // The page owns the controller: the question closes with the page.
  [](QWidget* page, HeadballController* c, QPointer<HeadballView> view) -> QCoro::Task<> {
    auto confirm = gameConfirmReset(page, [c] { c->restart(); });
    co_await std::move(confirm);
    if (view && view->isVisible()) view->setFocus(Qt::OtherFocusReason);
  }(this, c, view);
}

}  // namespace tavrune
