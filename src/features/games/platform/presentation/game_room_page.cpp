#include "features/games/platform/presentation/game_room_page.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "core/voice_session/voice_session.h"
#include "features/games/platform/presentation/board_game_page.h"
#include "features/games/platform/presentation/controllers/game_room_controller.h"
#include "features/games/platform/presentation/game_room_lobby.h"
#include "features/games/platform/presentation/game_top_bar.h"
#include "shared/a11y/live_line.h"
#include "shared/game_ui/game_confirm_reset.h"
#include "shared/game_ui/game_error_view.h"
#include "shared/game_ui/game_reconnecting_veil.h"
#include "shared/game_ui/game_watch_chips.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/dark_surface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr QRgb kRoomPageSurface = 0xFF1E1F22;
constexpr QRgb kRoomPillMine = 0xFF2E7D32;
constexpr QRgb kRoomPillTheirs = 0xFF33414E;

// The body's ground: the card games' green felt, lit a little above the
// middle, or the plain dark page.
class GameRoomFeltSurface final : public QWidget {
 public:
  GameRoomFeltSurface(QList<QColor> stops, QWidget* parent) : QWidget(parent), stops_(std::move(stops)) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (stops_.size() < 3) return;
    // A radial fill of the whole page is the dearest thing on it: drawn once
    // per size, then copied.
    if (cache_.size() != size()) {
      cache_ = QPixmap(size());
      QPainter fill(&cache_);
      const QPointF centre(width() / 2.0, height() / 2.0 - 0.3 * height() / 2.0);
      const qreal radius = 1.3 * std::max(width(), height()) / 2.0;
      QRadialGradient felt(centre, radius);
      felt.setColorAt(0, stops_.at(0));
      felt.setColorAt(0.65, stops_.at(1));
      felt.setColorAt(1, stops_.at(2));
      fill.fillRect(rect(), felt);
    }
    QPainter p(this);
    p.drawPixmap(e->rect(), cache_, e->rect());
  }

 private:
  QList<QColor> stops_;
  QPixmap cache_;
};

QScrollArea* roomScrollingBody(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // Bodies are centred columns that fit the width; only the height scrolls.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  content->setParent(scroll);
  scroll->setWidget(content);
  scroll->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
  return scroll;
}

}  // namespace

QString gameRoomMinutesText(qint64 seconds) {
  const qint64 s = std::max<qint64>(0, seconds);
  return QString::number(s / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

GameRoomLook GameRoomLook::of(QString titleKey, QString icon, QColor accent, QString lobbyPromptKey, QString rangeText,
                              int minPlayers, QString needKey) {
  GameRoomLook look;
  look.titleKey = std::move(titleKey);
  look.icon = std::move(icon);
  look.accent = accent;
  look.lobbyPromptKey = std::move(lobbyPromptKey);
  look.rangeText = std::move(rangeText);
  look.minPlayers = minPlayers;
  look.needKey = std::move(needKey);
  return look;
}

GameRoomLook& GameRoomLook::clockIn(QStringList phases, bool minutes) {
  pill = Pill::Clock;
  clockPhases = std::move(phases);
  clockMinutes = minutes;
  return *this;
}

GameRoomLook& GameRoomLook::turns(QString turnKey, QString waitKey) {
  pill = Pill::Turn;
  this->turnKey = std::move(turnKey);
  this->waitKey = std::move(waitKey);
  return *this;
}

GameRoomPill gameRoomPillFor(const GameRoomLook& look, const QString& phase, bool myTurn, qint64 deadlineMs,
                             qint64 secondsLeft) {
  GameRoomPill pill;
  if (look.pill == GameRoomLook::Pill::Turn) {
    if (phase != QLatin1String("play")) return pill;
    pill.shown = true;
    pill.mine = myTurn;
    pill.text = myTurn ? L10n::t(look.turnKey) + QStringLiteral(" · ") + QString::number(secondsLeft) + QLatin1Char('s')
                       : L10n::t(look.waitKey);
    return pill;
  }
  if (!look.clockPhases.contains(phase) || deadlineMs <= 0) return pill;
  pill.shown = true;
  pill.text = QStringLiteral("⏱ ") + (look.clockMinutes ? gameRoomMinutesText(secondsLeft)
                                                         : QString::number(secondsLeft) + QLatin1Char('s'));
  return pill;
}

GameRoomPage::GameRoomPage(GameRoomLook look, VoiceSession& session, QString channel, QWidget* parent)
    : QWidget(parent), look_(std::move(look)), session_(&session), channel_(std::move(channel)) {
  setObjectName(QStringLiteral("gameRoomPage"));
  setAttribute(Qt::WA_StyledBackground, true);
  markDarkSurface(this);
  const QColor page = look_.felt.size() >= 3 ? look_.felt.at(1) : QColor(kRoomPageSurface);
  // Dark in both themes: labels and the bar's chips write in white.
  setStyleSheet(QStringLiteral("QWidget#gameRoomPage{background:%1;}QWidget#gameRoomPage QLabel{color:white;}"
                               "QWidget#gameRoomPage QToolButton{color:white;}"
                               // The light theme's button face would show behind the bar's white icons.
                               "QToolButton#gameRoomClose,QToolButton#gameRoomNewGame{background:transparent;"
                               "border:none;border-radius:6px;padding:2px;}"
                               "QToolButton#gameRoomClose:hover,QToolButton#gameRoomNewGame:hover{"
                               "background:rgba(255,255,255,30);}")
                    .arg(page.name()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  const GameTopBar bar = buildGameTopBar(
      this, channel_, look_.icon, look_.accent, {"gameRoomClose", "gameRoomTitle", "gameRoomPill", "gameRoomNewGame"},
      QFont::Bold, [&session, this] { return makeGameBarParts(session, channel_, this); }, [this] { askNewGame(); });
  bar.row->setContentsMargins(8, 8, 8, 4);
  title_ = bar.title;
  pill_ = bar.pill;
  chipsHost_ = bar.parts;
  column->addLayout(bar.row);

  surface_ = new GameRoomFeltSurface(look_.felt, this);
  bodyHost_ = new QVBoxLayout(surface_);
  bodyHost_->setContentsMargins(8, 4, 8, 8);
  column->addWidget(surface_, 1);
}

GameRoomPage::~GameRoomPage() {
  if (controller_) {
    disconnect(controller_, nullptr, this, nullptr);
    controller_->dispose();
  }
}

VoiceSession* GameRoomPage::session() const { return session_.data(); }

QString GameRoomPage::gameKey() const { return controller_ ? controller_->row().gameKey : QString(); }

void GameRoomPage::attach(GameRoomController& controller) {
  controller_ = &controller;
  new GameReconnectingVeil(controller.socket(), surface_);
  connect(controller_, &NotifierBase::changed, this, &GameRoomPage::onChanged);
  controller_->start();
  rebuildBody();
}

void GameRoomPage::onChanged() {
  if (controller_->stateRevision() != shownRevision_ || controller_->error() != shownError_) {
    const bool newState = controller_->stateRevision() != shownRevision_;
    if (newState) onNewState();
    const QString& phase = controller_->room().phase;
    if (newState && controller_->error() == shownError_ && !shownPhase_.isEmpty() && shownPhase_ == phase &&
        refreshPhaseBody(phase)) {
      shownRevision_ = controller_->stateRevision();
      refreshPill();
      refreshChips();
      return;
    }
    rebuildBody();
    return;
  }
  refreshPill();
  onTick();
}

void GameRoomPage::refreshTitle() { title_->setText(L10n::t(titleKey())); }

void GameRoomPage::refreshPill() {
  const GameRoomState& s = controller_->room();
  const GameRoomPill pill = controller_->hasError()
                                ? GameRoomPill{}
                                : gameRoomPillFor(look_, s.phase, controller_->isMyTurn(), s.deadlineMs,
                                                  controller_->secondsLeft());
  pill_->setVisible(pill.shown);
  if (!pill.shown) return;
  pill_->setText(pill.text);
  // Whose turn it is is told as it changes; the seconds going down are not.
  if (look_.pill == GameRoomLook::Pill::Turn) {
    setLiveLine(pill_, L10n::t(pill.mine ? look_.turnKey : look_.waitKey));
  }
  const QColor fill = look_.pill == GameRoomLook::Pill::Clock ? QColor(0, 0, 0, 90)
                                                              : QColor(pill.mine ? kRoomPillMine : kRoomPillTheirs);
  const QColor edge = look_.pill == GameRoomLook::Pill::Clock ? look_.accent : fill.lighter(130);
  pill_->setStyleSheet(QStringLiteral("QLabel{background:%1;color:white;border:1px solid %2;border-radius:11px;"
                                      "padding:3px 10px;}")
                           .arg(fill.name(QColor::HexArgb), edge.name()));
}

void GameRoomPage::refreshChips() {
  const GameRoomState& s = controller_->room();
  const bool compact = ResponsiveContext(this).isCompact();
  if (chips_) {
    chips_->setPeople(s.players, s.joined.without(s.players), compact);
    return;
  }
  chips_ = new GameWatchChips(s.players, s.joined.without(s.players), controller_->me(), compact, this);
  chipsHost_->addWidget(chips_);
}

void GameRoomPage::rebuildBody() {
  shownRevision_ = controller_->stateRevision();
  shownError_ = controller_->error();
  refreshTitle();
  refreshPill();
  refreshChips();
  QWidget* phaseBody = controller_->hasError() ? nullptr : buildPhaseBody(controller_->room().phase, nullptr);
  if (!controller_->hasError() && !phaseBody && lobby_ && body_) {
    // The lobby shown follows the frame in place.
    shownPhase_.clear();
    lobby_->update(lobbyArgs());
    return;
  }
  // Later, not now: the press that led here may come from the old body.
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  lobby_.clear();
  shownPhase_.clear();
  if (controller_->hasError()) {
    GameRoomController* c = controller_;
    body_ = new GameErrorView(controller_->error(), channel_, [c] { c->retry(); }, surface_);
  } else {
    shownPhase_ = phaseBody ? controller_->room().phase : QString();
    if (!phaseBody) {
      lobby_ = new GameRoomLobby(lobbyArgs(), nullptr);
      phaseBody = lobby_;
    }
    body_ = roomScrollingBody(phaseBody, surface_);
  }
  bodyHost_->addWidget(body_);
  onBodyPlaced();
}

GameRoomLobbyArgs GameRoomPage::lobbyArgs() {
  GameRoomController* c = controller_;
  GameRoomLobbyArgs args;
  args.title = L10n::t(titleKey());
  args.prompt = L10n::t(lobbyPromptKey());
  args.rangeText = look_.rangeText;
  args.minPlayers = look_.minPlayers;
  args.needText = L10n::t(look_.needKey);
  args.accent = look_.accent;
  args.darkOnAccent = look_.darkOnAccent;
  args.joined = c->room().joined;
  args.me = c->me();
  args.startInMs = c->room().startInMs;
  args.nameColour = [this](const QString& name) { return lobbyNameColour(name); };
  args.onJoin = [c] { c->joinLobby(); };
  args.onLeave = [c] { c->leaveLobby(); };
  args.onStart = [c] { c->requestStart(); };
  args.art = [this](QWidget* host) { return lobbyArt(host); };
  args.bar = [this](QWidget* host) { return lobbyBar(host); };
  args.joinedSection = [this](QWidget* host) { return lobbyJoinedSection(host); };
  args.joinedSectionKey = [this] { return lobbyJoinedSectionKey(); };
  return args;
}

void GameRoomPage::askNewGame() {
  GameRoomController* c = controller_;
  // The page owns the controller: the question closes with the page, so a
  // late answer never reaches a controller that is gone.
  gameConfirmReset(this, [c] { c->restart(); });
}

}  // namespace tavrune
