#include "features/games/pool/presentation/pool_page.h"


#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "core/voice_session/voice_session.h"
#include "features/games/platform/presentation/board_game_page.h"
#include "features/games/platform/presentation/game_room_key.h"
#include "features/games/platform/presentation/game_top_bar.h"
#include "features/games/pool/presentation/controllers/pool_controller.h"
#include "features/games/pool/presentation/pool_hud.h"
#include "features/games/pool/presentation/pool_palette.h"
#include "features/games/pool/presentation/pool_view.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/game_ui/game_challenge_lobby.h"
#include "shared/game_ui/game_confirm_reset.h"
#include "shared/game_ui/game_error_view.h"
#include "shared/game_ui/game_result_actions.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/dark_surface.h"
#include "shared/widgets/material_icon.h"

namespace tavrune {

namespace {

// Keeps `child` over `over`: filling it, or centred on it.
class PoolKeptOver final : public QObject {
 public:
  PoolKeptOver(QWidget* child, QWidget* over, bool fill) : QObject(child), child_(child), fill_(fill) {
    over->installEventFilter(this);
    follow(over);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) follow(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  void follow(QWidget* over) {
    if (fill_) {
      child_->setGeometry(over->rect());
      return;
    }
    child_->adjustSize();
    child_->move((over->width() - child_->width()) / 2, (over->height() - child_->height()) / 2);
  }
  QWidget* child_;
  bool fill_;
};

}  // namespace

PoolPage::PoolPage(VoiceSession& session, QString room, QWidget* parent)
    : QWidget(parent), session_(&session), room_(std::move(room)) {
  setObjectName(QStringLiteral("poolPage"));
  setProperty(kGameRoomKeyProperty, QStringLiteral("pool"));
  setLayoutDirection(L10n::lang() == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
  setAttribute(Qt::WA_StyledBackground, true);
  markDarkSurface(this);
  setStyleSheet(QStringLiteral("QWidget#poolPage{background:%1;}QWidget#poolPage QLabel{color:white;}"
                               "QToolButton#poolClose,QToolButton#poolNewGame{background:transparent;"
                               "border:none;border-radius:6px;padding:2px;}"
                               "QToolButton#poolClose:hover,QToolButton#poolNewGame:hover{"
                               "background:rgba(255,255,255,30);}")
                    .arg(QColor::fromRgba(pool::kPageColour).name()));

  controller_ = new PoolController(session, room_, {}, this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(8);
  const GameTopBar bar = buildGameTopBar(
      this, room_, QStringLiteral("sports_bar"), QColor::fromRgba(pool::kGo),
      {"poolClose", "poolTitle", "poolPill", "poolNewGame"}, QFont::DemiBold,
      [&session, this] { return makeGameBarParts(session, room_, this); }, [this] { askNewGame(); });
  bar.title->setText(L10n::t(QStringLiteral("pool_title")));
  barParts_ = std::make_unique<MatchBarParts>(bar.parts, this);
  column->addLayout(bar.row);
  bodyHost_ = new QVBoxLayout();
  bodyHost_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(bodyHost_, 1);

  view_ = new PoolView(*controller_, this);
  view_->hide();
  hud_ = new PoolHud(view_);
  // The table never mirrors; the HUD's texts follow the language.
  hud_->setLayoutDirection(layoutDirection());
  new PoolKeptOver(hud_, view_, true);
  view_->setPointerTaken([hud = hud_](QPointF at) { return hud->takesPointer(at); });
  bodyHost_->addWidget(view_, 1);

  connect(controller_, &NotifierBase::changed, this, &PoolPage::onChanged);
  controller_->start();
  onChanged();
}

PoolPage::~PoolPage() {
  disconnect(controller_, nullptr, this, nullptr);
  delete view_;
  controller_->dispose();
}

void PoolPage::onChanged() {
  refreshBarParts();
  const PoolState& s = controller_->state();
  if (controller_->hasError()) {
    if (shownError_ != controller_->error() || !body_) {
      shownError_ = controller_->error();
      showBody(new GameErrorView(
          shownError_, room_, [c = controller_] { c->retry(); }, this));
    }
    return;
  }
  shownError_.clear();
  if (s.phase == QLatin1String("play") || s.phase == QLatin1String("end")) {
    showTable();
    return;
  }
  const QString me = controller_->me();
  QStringList members = s.joined;
  std::sort(members.begin(), members.end());  // by character codes
  PoolController* c = controller_;
  GameChallengeLobbyArgs args{L10n::t(QStringLiteral("pool_title")),
                              L10n::t(QStringLiteral("pool_tagline")),
                              QColor::fromRgba(pool::kFeltGreen),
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
  lobby_->setMaximumWidth(460);
  lobby_->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
  showBody(lobby_);
}

void PoolPage::showBody(QWidget* body) {
  if (body_ && body_ != view_) {
    // Later, not now: the press that led here may come from the old body.
    body_->hide();
    body_->deleteLater();
  }
  view_->hide();
  body_ = body;
  bodyHost_->addWidget(body_, 1, Qt::AlignHCenter);
  body_->show();
}

void PoolPage::showTable() {
  if (body_ != view_) {
    if (body_) {
      body_->hide();
      body_->deleteLater();
    }
    body_ = view_;
    view_->show();
  }
  const bool play = controller_->state().phase == QLatin1String("play");
  hud_->setVisible(play);
  if (play) {
    hud_->show(poolHudLook(*controller_));
    delete result_;
    resultFor_.clear();
    return;
  }
  showResult();
}

void PoolPage::showResult() {
  const PoolState& s = controller_->state();
  const QString me = controller_->me();
  const bool player = controller_->amPlayer();
  const QString key = s.winner + QLatin1Char('|') + (player ? QLatin1Char('p') : QLatin1Char('w'));
  if (result_ && resultFor_ == key) return;
  delete result_;
  resultFor_ = key;
  auto* card = new QFrame(view_);
  card->setObjectName(QStringLiteral("poolResult"));
  card->setStyleSheet(QStringLiteral("#poolResult{background:rgba(16,19,24,230);border-radius:16px;}"));
  card->setFixedWidth(320);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(20, 20, 20, 20);
  col->setSpacing(16);
  const bool won = !me.isEmpty() && sameGameUser(s.winner, me);
  auto* headline = new QLabel(player ? L10n::t(won ? QStringLiteral("pool_you_win") : QStringLiteral("pool_you_lose"))
                                     : s.winner + QStringLiteral(" 🏆"),
                              card);
  headline->setObjectName(QStringLiteral("poolResultLine"));
  headline->setTextFormat(Qt::PlainText);
  headline->setAlignment(Qt::AlignCenter);
  headline->setWordWrap(true);
  QFont f = headline->font();
  f.setPixelSize(24);
  f.setWeight(QFont::Black);
  headline->setFont(f);
  headline->setStyleSheet(
      QStringLiteral("color:%1;").arg(won ? QColor::fromRgba(pool::kGo).name() : QStringLiteral("white")));
  col->addWidget(headline);
  PoolController* c = controller_;
  col->addLayout(gameResultActions(card, this, room_, QStringLiteral("pool"), QColor::fromRgba(pool::kGo), [c] { c->restart(); }));
  result_ = card;
  new PoolKeptOver(card, view_, false);
  card->show();
  card->raise();
}

void PoolPage::refreshBarParts() {
  const PoolState& s = controller_->state();
  barParts_->update(QStringLiteral("pool"), room_, s.players, spectatorsOf(s.joined, s.players), controller_->me(),
                    controller_->amPlayer(), ResponsiveContext(this).isCompact());
}

void PoolPage::askNewGame() {
  PoolController* c = controller_;
  // The page owns the controller: the question closes with the page.
  [](QWidget* page, PoolController* c) -> QCoro::Task<> {
    auto confirm = gameConfirmReset(page, [c] { c->restart(); });
    co_await std::move(confirm);
  }(this, c);
}

}  // namespace tavrune
