#include "features/games/platform/presentation/board_game_page.h"


#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_controller.h"
#include "core/game_ui/game_room_people.h"
#include "core/voice_session/voice_session.h"
#include "features/games/platform/presentation/controllers/board_game_room.h"
#include "features/games/platform/presentation/game_room_key.h"
#include "features/games/platform/presentation/game_top_bar.h"
#include "features/games/replays/presentation/replay_share_button.h"
#include "shared/a11y/live_line.h"
#include "shared/game_ui/board_cells.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/game_ui/game_challenge_lobby.h"
#include "shared/game_ui/game_confirm_reset.h"
#include "shared/game_ui/game_error_view.h"
#include "shared/game_ui/game_reconnecting_veil.h"
#include "shared/game_ui/rematch_button.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/dark_surface.h"
#include "shared/theme/button_variant.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// By name: a second registration of a name replaces the first.
QList<QPair<QString, GameBarPart>>& gameBarParts() {
  static QList<QPair<QString, GameBarPart>> parts;
  return parts;
}

constexpr QRgb kTurnPillMine = 0xFF2E7D32;
constexpr QRgb kTurnPillTheirs = 0xFF33414E;
constexpr QRgb kWinGreen = 0xFF3BD17F;

QLabel* boardText(const QString& text, int px, QFont::Weight weight, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);  // user names from the service
  label->setWordWrap(true);
  QFont f = label->font();
  f.setPixelSize(px);
  f.setWeight(weight);
  label->setFont(f);
  return label;
}

// The page is dark in both themes: a scrolling body shows it through.
void onBoardGameSurface(QScrollArea* scroll) {
  scroll->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
}

// A body that scrolls when the page is shorter than it.
QScrollArea* scrollingBody(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  content->setParent(scroll);
  scroll->setWidget(content);
  onBoardGameSurface(scroll);
  return scroll;
}

}  // namespace

void registerGameBarPart(const QString& name, GameBarPart part) {
  for (auto& known : gameBarParts()) {
    if (known.first == name) {
      known.second = std::move(part);
      return;
    }
  }
  gameBarParts().append({name, std::move(part)});
}

QList<QWidget*> makeGameBarParts(VoiceSession& session, const QString& room, QWidget* parent) {
  QList<QWidget*> made;
  for (const auto& part : gameBarParts()) {
    if (QWidget* widget = part.second(session, room, parent)) made.append(widget);
  }
  return made;
}

BoardGamePage::BoardGamePage(BoardGameLook look, VoiceSession& session, QString channel, QWidget* parent)
    : QWidget(parent), look_(std::move(look)), session_(&session), channel_(std::move(channel)) {
  setObjectName(QStringLiteral("boardGamePage"));
  // Joining the same game of the channel again keeps this page.
  setProperty(kGameRoomKeyProperty, look_.gameKey);
  setAttribute(Qt::WA_StyledBackground, true);
  markDarkSurface(this);
  // The light theme's button face would show behind the bar's white icons.
  setStyleSheet(QStringLiteral("QWidget#boardGamePage{background:%1;}QWidget#boardGamePage QLabel{color:white;}"
                               "QToolButton#boardGameClose,QToolButton#boardGameNewGame{background:transparent;"
                               "border:none;border-radius:6px;padding:2px;}"
                               "QToolButton#boardGameClose:hover,QToolButton#boardGameNewGame:hover{"
                               "background:rgba(255,255,255,30);}")
                    .arg(look_.surface.name()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(8);

  const GameTopBar bar = buildGameTopBar(
      this, channel_, look_.icon, look_.accent,
      {"boardGameClose", "boardGameTitle", "boardGameTurnPill", "boardGameNewGame"}, QFont::DemiBold,
      [&session, this] { return makeGameBarParts(session, channel_, this); }, [this] { askNewGame(); });
  bar.title->setText(L10n::t(look_.titleKey));
  pill_ = bar.pill;
  barParts_ = std::make_unique<MatchBarParts>(bar.parts, this);
  column->addLayout(bar.row);

  bodyHost_ = new QVBoxLayout();
  bodyHost_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(bodyHost_, 1);
}

BoardGamePage::~BoardGamePage() {
  if (room_) {
    disconnect(&room_->controller(), nullptr, this, nullptr);
    room_->controller().dispose();
  }
}

void BoardGamePage::attach(BoardGameRoom& room) {
  room_ = &room;
  new GameReconnectingVeil(room.controller().socket(), this);
  connect(&room.controller(), &NotifierBase::changed, this, &BoardGamePage::onChanged);
  room.controller().start();
  rebuildBody();
}

void BoardGamePage::onChanged() {
  GameController& c = room_->controller();
  if (c.stateRevision() != shownRevision_ || c.error() != shownError_) {
    if (c.stateRevision() != shownRevision_) onNewState();
    rebuildBody();
  } else {
    refreshPill();
  }
}

void BoardGamePage::refreshPill() {
  const BoardGameState& s = room_->common();
  const bool play = s.phase == QLatin1String("play") && !room_->controller().hasError();
  pill_->setVisible(play);
  if (!play) return;
  const bool mine = s.isMyTurn(room_->me());
  pill_->setText(mine ? L10n::t(look_.yourTurnKey) + QStringLiteral(" · ") + QString::number(room_->secondsLeft()) +
                            QStringLiteral("s")
                      : L10n::t(look_.waitTurnKey));
  pill_->setStyleSheet(QStringLiteral("QLabel{background:%1;color:white;border-radius:10px;padding:3px 10px;}")
                           .arg(QColor(mine ? kTurnPillMine : kTurnPillTheirs).name()));
}

void BoardGamePage::refreshBarParts() {
  const BoardGameState& s = room_->common();
  const QString me = room_->me();
  barParts_->update(look_.gameKey, channel_, s.players, s.joined.without(s.players), me, s.seated(me),
                    ResponsiveContext(this).isCompact());
}

void BoardGamePage::rebuildBody() {
  GameController& c = room_->controller();
  shownRevision_ = c.stateRevision();
  shownError_ = c.error();
  refreshPill();
  refreshBarParts();
  QWidget* next = nullptr;
  if (c.hasError()) {
    next = new GameErrorView(c.error(), channel_, [this] { room_->controller().retry(); }, this);
  } else {
    const QString& phase = room_->common().phase;
    if (phase == QLatin1String("play")) {
      next = scrollingBody(buildPlayBody(nullptr), this);
    } else if (phase == QLatin1String("end")) {
      next = scrollingBody(buildEnd(nullptr), this);
    } else if (QWidget* own = buildOwnPhaseBody(phase, nullptr)) {
      next = scrollingBody(own, this);
    } else if (lobby_ && lobby_ == body_) {
      // Frames come every few seconds while people come and go: the lobby
      // shown takes them in place.
      lobby_->update(lobbyArgs());
      return;
    } else {
      lobby_ = new GameChallengeLobby(lobbyArgs(), this);
      onBoardGameSurface(lobby_);
      next = lobby_;
    }
  }
  bodyHost_->addWidget(next);
  keepBoardKeyboard(body_, next);
  // Later, not now: the press that led here may come from the old body.
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  body_ = next;
}

GameChallengeLobbyArgs BoardGamePage::lobbyArgs() const {
  const BoardGameState& s = room_->common();
  BoardGameRoom* room = room_;
  return GameChallengeLobbyArgs{L10n::t(look_.titleKey), L10n::t(QStringLiteral("bs_pick_rival")), look_.accent, s.joined,
                                room_->me(), s.chFrom, s.chTo, [room](const QString& user) { room->challenge(user); },
                                [room] { room->accept(); }, [room] { room->decline(); }};
}

QWidget* BoardGamePage::buildEnd(QWidget* parent) {
  const BoardGameState& s = room_->common();
  const QString me = room_->me();
  auto* content = new QWidget(parent);
  auto* column = new QVBoxLayout(content);
  column->setSpacing(0);
  column->addSpacing(10);
  QString line;
  bool won = false;
  if (s.result == QLatin1String("draw")) {
    line = L10n::t(QStringLiteral("game_draw"));
  } else if (s.seated(me)) {
    won = sameGameUser(s.winner, me);
    line = L10n::t(won ? look_.winKey : look_.loseKey);
  } else {
    line = L10n::t(QStringLiteral("game_winner")) + QStringLiteral(": ") + s.winner;
  }
  auto* result = boardText(line, 24, QFont::ExtraBold, content);
  result->setObjectName(QStringLiteral("boardGameResult"));
  setLiveLine(result, line, LiveLineKind::Result);
  result->setAlignment(Qt::AlignCenter);
  result->setStyleSheet(QStringLiteral("color:%1;").arg(won ? QColor(kWinGreen).name() : QStringLiteral("white")));
  column->addWidget(result);
  column->addSpacing(16);
  column->addWidget(buildFinalBoard(content), 0, Qt::AlignHCenter);
  column->addSpacing(20);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* close = new QPushButton(L10n::t(QStringLiteral("cv_close")), content);
  close->setObjectName(QStringLiteral("boardGameEndClose"));
  setButtonVariant(close, ButtonVariant::outlined);
  connect(close, &QPushButton::clicked, this, [this] { closeGameSurface(this, channel_); });
  row->addWidget(close);
  row->addSpacing(12);
  BoardGameRoom* room = room_;
  row->addWidget(new RematchButton(s.players, s.you, s.rematchBy, s.joined, [room] { room->rematch(); }, content));
  row->addStretch(1);
  column->addLayout(row);
  if (look_.sharesReplay && s.seated(me)) {
    column->addSpacing(8);
    column->addWidget(new ReplayShareButton(look_.gameKey, content), 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
  return content;
}

QWidget* BoardGamePage::buildPlayBody(QWidget* parent) {
  auto* content = new QWidget(parent);
  auto* column = new QVBoxLayout(content);
  column->setSpacing(0);
  column->addSpacing(8);
  column->addWidget(statusLine(content), 0, Qt::AlignHCenter);
  column->addSpacing(16);
  column->addWidget(buildBoard(content), 0, Qt::AlignHCenter);
  column->addStretch(1);
  return content;
}

QLabel* BoardGamePage::statusLine(QWidget* parent) const {
  const BoardGameState& s = room_->common();
  const QString me = room_->me();
  QString text;
  if (!s.seated(me)) {
    text = L10n::t(QStringLiteral("game_spectating")) + QStringLiteral(" · ") + s.turn;
  } else {
    text = L10n::t(s.isMyTurn(me) ? QStringLiteral("game_your_turn") : QStringLiteral("game_waiting_turn"));
  }
  auto* label = boardText(text, 16, QFont::DemiBold, parent);
  label->setObjectName(QStringLiteral("boardGameStatus"));
  setLiveLine(label, text);
  label->setStyleSheet(QStringLiteral("color:rgba(255,255,255,179);"));
  return label;
}

void BoardGamePage::askNewGame() {
  BoardGameRoom* room = room_;
  // The page owns the controller: the question closes with the page, so a
  // late answer never reaches a controller that is gone.
  gameConfirmReset(this, [room] { room->restart(); });
}

}  // namespace tavrune
