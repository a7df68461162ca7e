#include "features/games/kamuflaj/presentation/kamuflaj_page.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/drawing/domain/drawing_frame_read.h"
#include "features/games/drawing/presentation/drawing_board.h"
#include "features/games/drawing/presentation/drawing_parts.h"
#include "features/games/drawing/presentation/drawing_toolbar.h"
#include "features/games/kamuflaj/presentation/controllers/kamuflaj_controller.h"
#include "shared/a11y/live_line.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/views/list_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr QRgb kKamOlive = 0xFF6B8E23;
constexpr int kKamBoardWidth = 460;
constexpr int kKamTileBoard = 180;

GameRoomLook kamuflajLook() {
  return GameRoomLook::of(QStringLiteral("game_kamuflaj"), QStringLiteral("visibility_off"), QColor(kKamOlive),
                          QStringLiteral("kam_lobby_prompt"), QStringLiteral("2-8"), 2,
                          QStringLiteral("kam_need_players"))
      .clockIn({QStringLiteral("paint"), QStringLiteral("vote"), QStringLiteral("reveal")});
}

// A vote or reveal tile: a framed picture that reports a click.
class KamTile final : public QFrame {
 public:
  KamTile(const QColor& border, qreal borderWidth, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("kamTile"));
    setStyleSheet(QStringLiteral("QFrame#kamTile{background:rgba(0,0,0,70);border:%1px solid %2;border-radius:10px;}")
                      .arg(borderWidth)
                      .arg(border.name(QColor::HexArgb)));
  }
  std::function<void()> onTap;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && onTap && rect().contains(event->position().toPoint())) onTap();
  }
};

}  // namespace

KamuflajPage::KamuflajPage(VoiceSession& session, const QString& channel, QWidget* parent)
    : GameRoomPage(kamuflajLook(), session, channel, parent), pad_(kKamuflajDrawing, Clock::instance().nowMs()) {
  controller_ = new KamuflajController(session, channel, {}, this);
  attach(*controller_);
}

QString KamuflajPage::roundKey() const {
  const KamuflajController& c = *controller_;
  return QStringLiteral("%1/%2/%3%4").arg(c.state().phase).arg(c.state().round).arg(int(c.canPaint())).arg(int(c.amReady()));
}

void KamuflajPage::onNewState() {
  const KamuflajNetState& s = controller_->state();
  const int opens = controller_->socket().opens();
  const bool newConnection = opens != opensSeen_;
  opensSeen_ = opens;
  for (const DgStroke& lost : pad_.reconcile(s.round, s.phase, s.myStrokes, newConnection)) {
    controller_->commitStroke(lost);
  }
}

QWidget* KamuflajPage::headerRow(QWidget* parent) const {
  const KamuflajNetState& s = controller_->state();
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->addWidget(drawingText(L10n::t(QStringLiteral("trivia_round")) + QLatin1Char(' ') + QString::number(s.round) +
                                  QLatin1Char('/') + QString::number(s.totalRounds),
                              13, true, Qt::white, row));
  line->addStretch(1);
  QString right;
  if (s.phase == QLatin1String("paint")) {
    right = L10n::t(QStringLiteral("kam_ready_count")) + QStringLiteral(": ") + QString::number(s.ready.size()) +
            QLatin1Char('/') + QString::number(s.players.size());
  } else if (s.phase == QLatin1String("vote")) {
    right = L10n::t(QStringLiteral("kam_voted")) + QStringLiteral(": ") + QString::number(s.voted.size());
  }
  if (!right.isEmpty()) {
    QLabel* count = drawingDim(right, row);
    count->setObjectName(QStringLiteral("kamCount"));
    line->addWidget(count);
  }
  return row;
}

QWidget* KamuflajPage::buildPhaseBody(const QString& phase, QWidget* parent) {
  const KamuflajNetState& s = controller_->state();
  if (phase == QLatin1String("done")) {
    KamuflajController* c = controller_;
    return drawingScoreboard(s.scores, channel(), QColor(kKamOlive), [c] { c->restart(); }, parent);
  }
  if (!s.active()) return nullptr;
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("kamuflajRound"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(12, 8, 12, 12);
  column->setSpacing(10);
  header_ = new QVBoxLayout();
  column->addLayout(header_);
  header_->addWidget(headerRow(body));
  if (s.phase == QLatin1String("paint")) {
    buildPaint(column, body);
  } else {
    buildTiles(column, body, s.phase == QLatin1String("reveal"));
  }
  if (!controller_->amPlayer()) {
    column->addWidget(drawingDim(L10n::t(QStringLiteral("game_spectating")), body), 0, Qt::AlignHCenter);
  }
  scores_ = new QVBoxLayout();
  column->addLayout(scores_);
  if (QWidget* strip = drawingScoresStrip(s.scores, body)) scores_->addWidget(strip);
  column->addStretch(1);
  shownKey_ = roundKey();
  return body;
}

void KamuflajPage::buildPaint(QVBoxLayout* column, QWidget* body) {
  const KamuflajNetState& s = controller_->state();
  column->addWidget(drawingPill(L10n::t(QStringLiteral("kam_paint_prompt")), QColor(kKamOlive), body), 0,
                    Qt::AlignHCenter);
  board_ = new KamBoard(s.background(), kKamBoardWidth, body);
  board_->setInteractive(controller_->canPaint());
  connect(board_, &DrawGuessBoard::strokeStarted, this, &KamuflajPage::onStart);
  connect(board_, &DrawGuessBoard::strokeMoved, this, &KamuflajPage::onMove);
  connect(board_, &DrawGuessBoard::strokeEnded, this, &KamuflajPage::onEnd);
  column->addWidget(board_, 0, Qt::AlignHCenter);
  tools_ = new QVBoxLayout();
  column->addLayout(tools_);
  fillPaintTools();
  showStrokes();
  if (controller_->amPlayer()) {
    if (controller_->amReady()) {
      column->addWidget(drawingDim(L10n::t(QStringLiteral("kam_waiting_others")), body), 0, Qt::AlignHCenter);
    } else {
      auto* ready = drawingButton(L10n::t(QStringLiteral("kam_ready")), QStringLiteral("check"), QColor(kKamOlive),
                                  false, body);
      ready->setObjectName(QStringLiteral("kamReady"));
      connect(ready, &QPushButton::clicked, controller_, &KamuflajController::setReady);
      column->addWidget(ready, 0, Qt::AlignHCenter);
    }
  }
}

void KamuflajPage::buildTiles(QVBoxLayout* column, QWidget* body, bool reveal) {
  const KamuflajNetState& s = controller_->state();
  const QStringList top = s.topAuthors();
  if (!reveal) {
    column->addWidget(drawingPill(L10n::t(QStringLiteral("kam_vote_prompt")), QColor(kKamOlive), body), 0,
                      Qt::AlignHCenter);
  } else if (s.subs.isEmpty()) {
    column->addWidget(drawingPill(L10n::t(QStringLiteral("kam_no_paintings")), QColor(kKamOlive), body), 0,
                      Qt::AlignHCenter);
    return;
  } else {
    QLabel* pill = top.isEmpty() ? drawingPill(L10n::t(QStringLiteral("kam_no_votes")), QColor(kKamOlive), body)
                                 : drawingPill(L10n::t(QStringLiteral("kam_best")) + QStringLiteral(": ") +
                                                   top.join(QStringLiteral(", ")),
                                               QColor(kDrawingGreen), body);
    pill->setObjectName(QStringLiteral("kamBest"));
    setLiveLine(pill, pill->text(), LiveLineKind::Result);
    column->addWidget(pill, 0, Qt::AlignHCenter);
  }
  auto* wrap = new QWidget(body);
  auto* flow = new CenteredFlowLayout(10, wrap);
  const QStringList order = s.voteOrder();
  const QString me = controller_->me();
  for (int i = 0; i < order.size(); ++i) {
    const QString& author = order.at(i);
    const bool mine = drawingSameName(author, me);
    const bool best = reveal && drawingHasName(top, author);
    const QColor border = best ? QColor(kDrawingGreen) : mine ? QColor(255, 255, 255, 200) : QColor(255, 255, 255, 50);
    auto* tile = new KamTile(border, best ? 2 : 1, wrap);
    auto* inner = new QVBoxLayout(tile);
    inner->setContentsMargins(6, 6, 6, 6);
    inner->setSpacing(4);
    auto* picture = new KamBoard(s.background(), kKamTileBoard, tile);
    picture->setFixedSize(kKamTileBoard, kKamTileBoard * 3 / 4);
    picture->setStrokes(s.paintingOf(author));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(picture);
    QLabel* label = nullptr;
    if (!reveal) {
      label = drawingDim(mine ? L10n::t(QStringLiteral("kam_yours")) : QStringLiteral("#%1").arg(i + 1), tile);
      KamuflajController* c = controller_;
      if (c->canVote(author)) {
        tile->setCursor(Qt::PointingHandCursor);
        tile->onTap = [c, author] {
          if (c->canVote(author)) c->vote(author);
        };
      }
    } else {
      const QString line = author + QStringLiteral(" — ") + QString::number(s.votesOf(author)) + QLatin1Char(' ') +
                           L10n::t(QStringLiteral("kam_votes"));
      label = best ? drawingText(line, 12, true, QColor(kDrawingGreen), tile) : drawingDim(line, tile);
      label->setMaximumWidth(kKamTileBoard);
    }
    label->setObjectName(QStringLiteral("kamTileLabel"));
    label->setAlignment(Qt::AlignHCenter);
    inner->addWidget(label);
    flow->addWidget(tile);
  }
  column->addWidget(wrap);
}

bool KamuflajPage::refreshPhaseBody(const QString& phase) {
  if (phase != QLatin1String("paint") || !board_ || roundKey() != shownKey_) return false;
  clearListRows(header_, OldRows::goNextTurn);
  header_->addWidget(headerRow(board_->parentWidget()));
  board_->setBackground(controller_->state().background());
  showStrokes();
  clearListRows(scores_, OldRows::goNextTurn);
  if (QWidget* strip = drawingScoresStrip(controller_->state().scores, board_->parentWidget())) scores_->addWidget(strip);
  return true;
}

void KamuflajPage::fillPaintTools() {
  clearListRows(tools_, OldRows::goNextTurn);
  if (!controller_->canPaint() || !board_) return;
  auto* bar = new DrawGuessToolbar(pad_.colour, pad_.width, L10n::t(QStringLiteral("dg_undo")),
                                   L10n::t(QStringLiteral("dg_clear")), board_->parentWidget());
  bar->setMaximumWidth(kKamBoardWidth);
  connect(bar, &DrawGuessToolbar::colourPicked, this, [this](int i) {
    pad_.colour = i;
    fillPaintTools();
  });
  connect(bar, &DrawGuessToolbar::widthPicked, this, [this](int i) {
    pad_.width = i;
    fillPaintTools();
  });
  connect(bar, &DrawGuessToolbar::undoPressed, this, &KamuflajPage::undo);
  connect(bar, &DrawGuessToolbar::clearPressed, this, &KamuflajPage::clear);
  tools_->addWidget(bar, 0, Qt::AlignHCenter);
}

void KamuflajPage::showStrokes() {
  if (!board_) return;
  std::optional<qint64> live;
  if (pad_.live()) live = pad_.live()->id;
  board_->setStrokes(pad_.shown(controller_->state().myStrokes), live);
}

void KamuflajPage::onStart(int x, int y) {
  if (pad_.start(x, y, controller_->canPaint(), controller_->state().myStrokes)) showStrokes();
}

void KamuflajPage::onMove(int x, int y) {
  if (pad_.move(x, y, Clock::instance().nowMs()).redraw) showStrokes();
}

void KamuflajPage::onEnd() {
  if (const std::optional<DgStroke> done = pad_.end()) {
    controller_->commitStroke(*done);
    showStrokes();
  }
}

void KamuflajPage::undo() {
  if (!controller_->canPaint()) return;
  pad_.dropNewestPending();
  controller_->undo();
  showStrokes();
}

void KamuflajPage::clear() {
  if (!controller_->canPaint()) return;
  pad_.dropPending();
  controller_->clear();
  showStrokes();
}

}  // namespace tavrune
