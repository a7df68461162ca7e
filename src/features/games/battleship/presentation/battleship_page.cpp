#include "features/games/battleship/presentation/battleship_page.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/battleship/domain/bs_motion.h"
#include "features/games/battleship/presentation/controllers/battleship_controller.h"
#include "shared/a11y/live_line.h"
#include "shared/responsive/responsive_context.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr QRgb kBsAccent = 0xFF3FC98F;
constexpr QRgb kBsReadyGreen = 0xFF2E7D32;
constexpr QRgb kBsSunkRed = 0xFFFF5252;
constexpr QRgb kBsStatusOrange = 0xFFFFAB40;

QLabel* bsLine(const QString& text, int px, QFont::Weight weight, const QString& colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);  // user names from the service
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  QFont f = label->font();
  f.setPixelSize(px);
  f.setWeight(weight);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color:%1;").arg(colour));
  return label;
}

QPushButton* bsButton(const QString& icon, const QString& textKey, const char* name, QWidget* parent) {
  auto* button = new QPushButton(materialIcon(icon, Qt::white, 18), L10n::t(textKey), parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

// Two boards side by side on a short viewport, else one above the other.
QBoxLayout* bsPairLayout(bool sideBySide, int gap) {
  QBoxLayout* pair = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout()) : new QVBoxLayout();
  pair->setContentsMargins(0, 0, 0, 0);
  pair->setSpacing(gap);
  return pair;
}

}  // namespace

BattleshipPage::BattleshipPage(VoiceSession& session, QString channel, QWidget* parent)
    : BattleshipPage(session, std::move(channel), GamePlayer{}, parent) {}

BattleshipPage::BattleshipPage(VoiceSession& session, QString channel, const GamePlayer& player, QWidget* parent)
    : BoardGamePage(BoardGameLook{QStringLiteral("battleship"), QStringLiteral("bs_title"), QStringLiteral("sailing"),
                                  QColor(kBsAccent), QStringLiteral("bs_your_turn"), QStringLiteral("bs_wait_turn"),
                                  QStringLiteral("bs_you_win"), QStringLiteral("bs_you_lose"), QColor(0xFF0B1620)},
                    session, channel, parent),
      controller_(new BattleshipController(session, channel, player.tokens, this)),
      frames_(Clock::instance().createTimer(this)) {
  connect(frames_, &Timer::timeout, this, &BattleshipPage::onFrame);
  controller_->playAs(player.name);
  attach(*controller_);
}

bool BattleshipPage::animating() const { return frames_->isActive(); }

void BattleshipPage::onNewState() {
  const BsState& s = controller_->state();
  ledger_.onState(s, Clock::instance().nowMs());
  placement_.onState(s);
}

int BattleshipPage::boardCap() const {
  const ResponsiveContext context(const_cast<BattleshipPage*>(this));
  return bsBoardCap(context.isShortViewport(), context.screenH());
}

BattleshipBoardView* BattleshipPage::addBoardView(BsBoardPicture picture, bool tappable, QWidget* parent) {
  auto* view = new BattleshipBoardView(std::move(picture), boardCap(), tappable, parent);
  boards_.append(view);
  syncFrames();
  return view;
}

QWidget* BattleshipPage::labeled(const QString& title, const BsBoard* board, bool tappable, bool showShips,
                                 bool enemy, QWidget* parent) {
  const BsState& s = controller_->state();
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(bsLine(title, 14, QFont::DemiBold, QStringLiteral("rgba(255,255,255,179)"), box));
  if (board && !board->sunk.isEmpty()) {
    column->addSpacing(2);
    auto* sunk = bsLine(L10n::t(QStringLiteral("bs_sunk")) + QStringLiteral(": ") +
                            QString::number(board->sunk.size()),
                        11, QFont::Normal, QColor(kBsSunkRed).name(), box);
    sunk->setObjectName(QStringLiteral("bsSunkCount"));
    column->addWidget(sunk);
  }
  column->addSpacing(6);
  BsBoardPicture picture;
  if (board) picture.board = *board;
  if (board && showShips) picture.ships = board->ships;
  picture.showShips = showShips;
  picture.lastX = s.lastX;
  picture.lastY = s.lastY;
  picture.enemy = enemy;
  picture.fx = board ? ledger_.fxOf(board->owner) : QList<BsFx>();
  picture.fleet = s.fleet;
  const bool fires = tappable && controller_->isMyTurn();
  auto* view = addBoardView(std::move(picture), fires, box);
  // Told apart by whose sea it is, so the keyboard stays on it across states.
  if (board) view->setObjectName(QStringLiteral("battleshipBoard-") + board->owner);
  if (fires) connect(view, &BattleshipBoardView::cellTapped, this, &BattleshipPage::fire);
  column->addWidget(view);
  return box;
}

QWidget* BattleshipPage::buildBoard(QWidget* parent) { return buildPlayBody(parent); }

QWidget* BattleshipPage::buildPlayBody(QWidget* parent) {
  const BsState& s = controller_->state();
  auto* content = new QWidget(parent);
  auto* column = new QVBoxLayout(content);
  column->setSpacing(0);
  column->addSpacing(8);
  const bool watcher = s.yourSeat < 0;
  if (watcher) {
    auto* line = bsLine(L10n::t(QStringLiteral("bs_spectating")) + QStringLiteral(" · ") +
                            L10n::t(QStringLiteral("bs_turn_of")) + QStringLiteral(": ") + s.turn,
                        13, QFont::Normal, QStringLiteral("rgba(255,255,255,153)"), content);
    line->setObjectName(QStringLiteral("bsWatchLine"));
    setLiveLine(line, line->text());
    column->addWidget(line);
    column->addSpacing(6);
  }
  const bool sideBySide = ResponsiveContext(this).isShortViewport();
  QBoxLayout* pair = bsPairLayout(sideBySide, sideBySide ? 12 : 14);
  const BsBoard* upper = watcher ? (s.boards.isEmpty() ? nullptr : &s.boards[0]) : controller_->oppBoard();
  const BsBoard* lower = watcher ? (s.boards.size() < 2 ? nullptr : &s.boards[1]) : controller_->myBoard();
  const QString upperTitle = watcher ? (upper ? upper->owner : QString()) : L10n::t(QStringLiteral("bs_enemy_waters"));
  const QString lowerTitle = watcher ? (lower ? lower->owner : QString()) : L10n::t(QStringLiteral("bs_your_fleet"));
  pair->addWidget(labeled(upperTitle, upper, !watcher, false, true, content), 1, Qt::AlignTop);
  pair->addWidget(labeled(lowerTitle, lower, false, !watcher, false, content), 1, Qt::AlignTop);
  column->addLayout(pair);
  column->addStretch(1);
  return content;
}

QWidget* BattleshipPage::buildFinalBoard(QWidget* parent) {
  const BsState& s = controller_->state();
  auto* content = new QWidget(parent);
  const bool both = s.boards.size() >= 2;
  QBoxLayout* pair = bsPairLayout(both && ResponsiveContext(this).isShortViewport(), 12);
  content->setLayout(pair);
  for (int seat = 0; seat < std::min<qsizetype>(s.boards.size(), 2); ++seat)
    pair->addWidget(labeled(s.boards[seat].owner, &s.boards[seat], false, true, false, content), 1, Qt::AlignTop);
  return content;
}

QWidget* BattleshipPage::buildOwnPhaseBody(const QString& phase, QWidget* parent) {
  if (phase != QLatin1String("place")) return nullptr;
  return buildPlaceBody(parent);
}

BsBoardPicture BattleshipPage::placePicture() const {
  BsBoardPicture picture;
  picture.ships = placement_.ships();
  picture.showShips = true;
  picture.selected = placement_.selected();
  picture.fleet = controller_->state().fleet;
  return picture;
}

QWidget* BattleshipPage::buildPlaceBody(QWidget* parent) {
  const BsState& s = controller_->state();
  auto* content = new QWidget(parent);
  auto* outer = new QVBoxLayout(content);
  if (s.yourSeat < 0) {
    outer->addStretch(1);
    auto* note = bsLine(L10n::t(QStringLiteral("bs_players_placing")), 15, QFont::DemiBold,
                        QStringLiteral("rgba(255,255,255,179)"), content);
    note->setObjectName(QStringLiteral("bsPlacingNote"));
    outer->addWidget(note);
    outer->addStretch(1);
    return content;
  }
  const bool ready = s.iAmReady();
  auto* hint = bsLine(L10n::t(ready ? QStringLiteral("bs_wait_opponent") : QStringLiteral("bs_place_hint")), 13,
                      QFont::Normal, QStringLiteral("rgba(255,255,255,179)"), content);
  hint->setObjectName(QStringLiteral("bsPlaceHint"));
  placeBoard_ = addBoardView(placePicture(), !ready, content);
  connect(placeBoard_, &BattleshipBoardView::cellTapped, this, &BattleshipPage::placeTap);

  auto* controls = new QWidget(content);
  auto* row = new QHBoxLayout(controls);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  row->addStretch(1);
  if (!ready) {
    rotateButton_ = bsButton(QStringLiteral("rotate_right"), QStringLiteral("bs_rotate"), "bsRotate", controls);
    rotateButton_->setEnabled(placement_.canRotate());
    connect(rotateButton_, &QPushButton::clicked, this, &BattleshipPage::rotate);
    auto* random = bsButton(QStringLiteral("casino"), QStringLiteral("bs_random"), "bsRandom", controls);
    connect(random, &QPushButton::clicked, this, [this] {
      placement_.randomRequested();
      controller_->randomize();
    });
    auto* go = bsButton(QStringLiteral("check"), QStringLiteral("bs_ready"), "bsReady", controls);
    go->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;"
                                     "padding:6px 14px;}")
                          .arg(QColor(kBsReadyGreen).name()));
    connect(go, &QPushButton::clicked, this, [this] {
      controller_->place(placement_.ships());
      controller_->ready();
    });
    row->addWidget(rotateButton_);
    row->addWidget(random);
    row->addWidget(go);
  } else {
    const BsBoard* opp = controller_->oppBoard();
    const bool starting = opp && opp->ready;
    auto* status = bsLine(L10n::t(starting ? QStringLiteral("bs_starting") : QStringLiteral("bs_wait_opponent")), 14,
                          QFont::DemiBold, QColor(kBsStatusOrange).name(), controls);
    status->setObjectName(QStringLiteral("bsPlaceStatus"));
    setLiveLine(status, status->text());
    row->addWidget(status);
  }
  row->addStretch(1);

  if (ResponsiveContext(this).isShortViewport()) {
    auto* line = new QHBoxLayout();
    line->setSpacing(12);
    line->addWidget(placeBoard_, 1, Qt::AlignTop);
    auto* side = new QVBoxLayout();
    side->addWidget(hint);
    side->addSpacing(12);
    side->addWidget(controls);
    side->addStretch(1);
    line->addLayout(side, 1);
    outer->addLayout(line);
  } else {
    outer->addSpacing(4);
    outer->addWidget(hint);
    outer->addSpacing(10);
    outer->addWidget(placeBoard_);
    outer->addSpacing(12);
    outer->addWidget(controls);
  }
  outer->addStretch(1);
  return content;
}

void BattleshipPage::afterPlacementEdit(const std::optional<QList<BsShip>>& fleet) {
  if (fleet) controller_->place(*fleet);
  // In place: the tap came from this board.
  if (placeBoard_) placeBoard_->setPicture(placePicture());
  if (rotateButton_) rotateButton_->setEnabled(placement_.canRotate());
}

void BattleshipPage::placeTap(int x, int y) { afterPlacementEdit(placement_.tap(x, y)); }

void BattleshipPage::rotate() { afterPlacementEdit(placement_.rotateSelected()); }

void BattleshipPage::fire(int x, int y) {
  const BsBoard* target = controller_->oppBoard();
  // Nothing else guards a shot: the service judges it.
  if (!target || target->shotAt(x, y) != 0) return;
  controller_->fire(x, y);
}

void BattleshipPage::onFrame() {
  boards_.removeIf([](const QPointer<BattleshipBoardView>& b) { return b.isNull(); });
  for (const auto& board : boards_) board->update();
  syncFrames();
}

void BattleshipPage::syncFrames() {
  const bool want = isVisible() && !boards_.isEmpty();
  if (want && !frames_->isActive()) frames_->start(kFrameMs);
  if (!want && frames_->isActive()) frames_->stop();
}

void BattleshipPage::showEvent(QShowEvent* event) {
  BoardGamePage::showEvent(event);
  syncFrames();
}

void BattleshipPage::hideEvent(QHideEvent* event) {
  BoardGamePage::hideEvent(event);
  syncFrames();
}

}  // namespace tavrune
