#include "features/games/drawguess/presentation/drawguess_page.h"

#include "features/games/contentpacks/presentation/content_pack_lobby_bar.h"
#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/drawing/domain/drawing_frame_read.h"
#include "features/games/drawing/presentation/drawing_board.h"
#include "features/games/drawing/presentation/drawing_parts.h"
#include "features/games/drawing/presentation/drawing_toolbar.h"
#include "features/games/drawguess/presentation/controllers/drawguess_controller.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/views/list_state.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr QRgb kDrawguessPink = 0xFFE0559B;
constexpr QRgb kDrawguessDrawerGreen = 0xFF248046;
constexpr int kDrawguessBoardWidth = 460;

GameRoomLook drawguessLook() {
  return GameRoomLook::of(QStringLiteral("game_drawguess"), QStringLiteral("brush"), QColor(kDrawguessPink),
                          QStringLiteral("dg_lobby_prompt"), QStringLiteral("2-8"), 2,
                          QStringLiteral("dg_need_players"))
      .clockIn({QStringLiteral("pick"), QStringLiteral("draw"), QStringLiteral("reveal")});
}

QVBoxLayout* drawguessSection(QVBoxLayout* column) {
  auto* section = new QVBoxLayout();
  section->setSpacing(6);
  section->setAlignment(Qt::AlignHCenter);
  column->addLayout(section);
  return section;
}

}  // namespace

DrawguessPage::DrawguessPage(VoiceSession& session, const QString& channel, QWidget* parent)
    : GameRoomPage(drawguessLook(), session, channel, parent), pad_(kDrawguessDrawing, Clock::instance().nowMs()) {
  controller_ = new DrawguessController(session, channel, {}, this);
  attach(*controller_);
}

QString DrawguessPage::roundKey() const {
  const DrawguessController& c = *controller_;
  return QStringLiteral("%1/%2/%3%4%5%6")
      .arg(c.state().phase)
      .arg(c.state().round)
      .arg(int(c.canDraw()))
      .arg(int(c.canGuess()))
      .arg(int(c.canPick()))
      .arg(int(c.amPlayer()));
}

void DrawguessPage::onNewState() {
  const DrawguessNetState& s = controller_->state();
  const int opens = controller_->socket().opens();
  const bool newConnection = opens != opensSeen_;
  opensSeen_ = opens;
  for (const DgStroke& lost : pad_.reconcile(s.round, s.phase, s.strokes, newConnection)) controller_->commitStroke(lost);
}

// The channel's own words to draw, switched on from the lobby.
QWidget* DrawguessPage::lobbyBar(QWidget* parent) { return new ContentPackLobbyBar(channel(), QStringLiteral("word"), parent); }

QWidget* DrawguessPage::buildPhaseBody(const QString& phase, QWidget* parent) {
  const DrawguessNetState& s = controller_->state();
  if (phase == QLatin1String("done")) {
    DrawguessController* c = controller_;
    return drawingScoreboard(s.scores, channel(), QColor(kDrawguessPink), [c] { c->restart(); }, parent);
  }
  if (!s.active()) return nullptr;
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("drawguessRound"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(12, 8, 12, 12);
  column->setSpacing(10);
  header_ = drawguessSection(column);
  banner_ = drawguessSection(column);
  board_ = new DrawGuessBoard(kDrawguessBoardWidth, body);
  board_->setInteractive(controller_->canDraw());
  connect(board_, &DrawGuessBoard::strokeStarted, this, &DrawguessPage::onStart);
  connect(board_, &DrawGuessBoard::strokeMoved, this, &DrawguessPage::onMove);
  connect(board_, &DrawGuessBoard::strokeEnded, this, &DrawguessPage::onEnd);
  column->addWidget(board_, 0, Qt::AlignHCenter);
  tools_ = drawguessSection(column);
  if (controller_->canGuess()) {
    auto* row = new QWidget(body);
    row->setFixedWidth(kDrawguessBoardWidth);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    guessField_ = new QLineEdit(row);
    guessField_->setObjectName(QStringLiteral("drawguessGuess"));
    guessField_->setPlaceholderText(L10n::t(QStringLiteral("dg_guess_hint")));
    guessField_->setMaxLength(64);
    connect(guessField_, &QLineEdit::returnPressed, this, &DrawguessPage::submitGuess);
    line->addWidget(guessField_, 1);
    auto* send = new QToolButton(row);
    send->setObjectName(QStringLiteral("drawguessSend"));
    send->setIcon(materialIcon(QStringLiteral("send"), QColor(kDrawguessPink), 22));
    send->setToolTip(L10n::t(QStringLiteral("send")));
    send->setAutoRaise(true);
    connect(send, &QToolButton::clicked, this, &DrawguessPage::submitGuess);
    line->addWidget(send);
    column->addWidget(row, 0, Qt::AlignHCenter);
  }
  if (!controller_->amPlayer()) {
    column->addWidget(drawingDim(L10n::t(QStringLiteral("game_spectating")), body), 0, Qt::AlignHCenter);
  }
  feed_ = drawguessSection(column);
  scores_ = drawguessSection(column);
  column->addStretch(1);
  shownKey_ = roundKey();
  fillSections();
  return body;
}

bool DrawguessPage::refreshPhaseBody(const QString& phase) {
  if (!controller_->state().active() || phase == QLatin1String("done") || !board_ || roundKey() != shownKey_) {
    return false;
  }
  fillSections();
  return true;
}

void DrawguessPage::fillSections() {
  const DrawguessNetState& s = controller_->state();
  QWidget* body = board_->parentWidget();
  clearListRows(header_, OldRows::goNextTurn);
  auto* head = new QHBoxLayout();
  head->setSpacing(6);
  head->addWidget(drawingText(L10n::t(QStringLiteral("trivia_round")) + QLatin1Char(' ') + QString::number(s.round) +
                                  QLatin1Char('/') + QString::number(s.totalRounds),
                              13, true, Qt::white, body));
  head->addStretch(1);
  head->addWidget(materialIconLabel(QStringLiteral("brush"), 14, QColor(kDrawguessPink), body));
  QLabel* drawer = drawingText(s.drawer, 13, false, Qt::white, body);
  drawer->setObjectName(QStringLiteral("drawguessDrawer"));
  drawer->setMaximumWidth(220);
  head->addWidget(drawer);
  header_->addLayout(head);

  clearListRows(banner_, OldRows::goNextTurn);
  if (s.phase == QLatin1String("pick")) {
    if (controller_->canPick()) {
      banner_->addWidget(drawingText(L10n::t(QStringLiteral("dg_pick_word")), 15, true, Qt::white, body), 0,
                         Qt::AlignHCenter);
      auto* choices = new QWidget(body);
      auto* flow = new CenteredFlowLayout(8, choices);
      for (int i = 0; i < s.choices.size(); ++i) {
        auto* b = drawingButton(s.choices.at(i), {}, QColor(kDrawguessPink), false, choices);
        b->setObjectName(QStringLiteral("drawguessChoice%1").arg(i));
        DrawguessController* c = controller_;
        connect(b, &QPushButton::clicked, this, [c, i] { c->pick(i); });
        flow->addWidget(b);
      }
      banner_->addWidget(choices);
    } else {
      banner_->addWidget(drawingDim(s.drawer + QLatin1Char(' ') + L10n::t(QStringLiteral("dg_picking")), body), 0,
                         Qt::AlignHCenter);
    }
  } else if (s.phase == QLatin1String("draw")) {
    if (controller_->amDrawer()) {
      const QString word = s.word.isEmpty() ? QStringLiteral("…") : s.word.toUpper();
      QLabel* pill = drawingPill(L10n::t(QStringLiteral("dg_you_draw")) + QLatin1Char(' ') + word,
                                 QColor(kDrawguessDrawerGreen), body);
      pill->setObjectName(QStringLiteral("drawguessWord"));
      banner_->addWidget(pill, 0, Qt::AlignHCenter);
    } else {
      QLabel* mask = drawingText(s.maskLine(L10n::t(QStringLiteral("dg_letters"))), 18, true, Qt::white, body);
      mask->setObjectName(QStringLiteral("drawguessMask"));
      // The blanks read left to right in every language.
      mask->setLayoutDirection(Qt::LeftToRight);
      mask->setText(QChar(0x202A) + mask->text() + QChar(0x202C));
      QFont f = mask->font();
      f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
      mask->setFont(f);
      banner_->addWidget(mask, 0, Qt::AlignHCenter);
    }
  } else if (s.phase == QLatin1String("reveal")) {
    const QString text = s.revealedWord.isEmpty()
                             ? L10n::t(QStringLiteral("dg_round_skipped"))
                             : L10n::t(QStringLiteral("dg_word_was")) + QLatin1Char(' ') + s.revealedWord.toUpper();
    QLabel* pill = drawingPill(text, QColor(kDrawguessPink), body);
    pill->setObjectName(QStringLiteral("drawguessReveal"));
    banner_->addWidget(pill, 0, Qt::AlignHCenter);
    banner_->addWidget(s.winner.isEmpty() ? drawingDim(L10n::t(QStringLiteral("dg_nobody")), body)
                                          : drawingText(s.winner + QLatin1Char(' ') + L10n::t(QStringLiteral("dg_guessed")),
                                                        13, true, QColor::fromRgba(kDrawingGreen), body),
                       0, Qt::AlignHCenter);
  }

  board_->setInteractive(controller_->canDraw());
  showStrokes();

  clearListRows(tools_, OldRows::goNextTurn);
  if (controller_->canDraw()) {
    auto* bar = new DrawGuessToolbar(pad_.colour, pad_.width, L10n::t(QStringLiteral("dg_undo")),
                                     L10n::t(QStringLiteral("dg_clear")), body);
    bar->setMaximumWidth(kDrawguessBoardWidth);
    connect(bar, &DrawGuessToolbar::colourPicked, this, [this](int i) {
      pad_.colour = i;
      fillSections();
    });
    connect(bar, &DrawGuessToolbar::widthPicked, this, [this](int i) {
      pad_.width = i;
      fillSections();
    });
    connect(bar, &DrawGuessToolbar::undoPressed, controller_, &DrawguessController::undo);
    connect(bar, &DrawGuessToolbar::clearPressed, controller_, &DrawguessController::clear);
    tools_->addWidget(bar, 0, Qt::AlignHCenter);
  }

  clearListRows(feed_, OldRows::goNextTurn);
  if (!s.feed.isEmpty() && s.phase != QLatin1String("pick")) {
    const qsizetype from = std::max<qsizetype>(0, s.feed.size() - 5);
    for (qsizetype i = from; i < s.feed.size(); ++i) {
      const DgFeedItem& item = s.feed.at(i);
      auto* line = new QHBoxLayout();
      line->setSpacing(6);
      QLabel* text = nullptr;
      if (item.k == QLatin1String("g")) {
        text = drawingText(item.u + QLatin1Char(' ') + L10n::t(QStringLiteral("dg_guessed")), 12, true,
                           QColor::fromRgba(kDrawingGreen), body);
      } else if (item.k == QLatin1String("c")) {
        text = drawingText(item.u + QStringLiteral(": ") + item.t, 12, false, QColor::fromRgba(kDrawingAmber), body);
      } else {
        text = drawingText(item.u + QStringLiteral(": ") + item.t, 12, false, QColor(255, 255, 255, 170), body);
      }
      text->setObjectName(QStringLiteral("drawguessFeedLine"));
      text->setMaximumWidth(kDrawguessBoardWidth);
      line->addWidget(text);
      if (item.k == QLatin1String("c") && drawingSameName(item.u, controller_->me())) {
        QLabel* close = drawingText(L10n::t(QStringLiteral("dg_close")), 12, true, QColor::fromRgba(kDrawingAmber), body);
        close->setObjectName(QStringLiteral("drawguessClose"));
        line->addWidget(close);
      }
      feed_->addLayout(line);
      feed_->setAlignment(line, Qt::AlignHCenter);
    }
  }

  clearListRows(scores_, OldRows::goNextTurn);
  if (QWidget* strip = drawingScoresStrip(s.scores, body)) scores_->addWidget(strip);
}

void DrawguessPage::showStrokes() {
  if (!board_) return;
  std::optional<qint64> live;
  if (pad_.live()) live = pad_.live()->id;
  board_->setStrokes(pad_.shown(controller_->state().strokes), live);
}

void DrawguessPage::onStart(int x, int y) {
  if (pad_.start(x, y, controller_->canDraw(), controller_->state().strokes)) showStrokes();
}

void DrawguessPage::onMove(int x, int y) {
  const DgDrawingState::Move move = pad_.move(x, y, Clock::instance().nowMs());
  if (move.send) controller_->commitStroke(*move.send);
  if (move.redraw) showStrokes();
}

void DrawguessPage::onEnd() {
  if (const std::optional<DgStroke> done = pad_.end()) {
    controller_->commitStroke(*done);
    showStrokes();
  }
}

void DrawguessPage::submitGuess() {
  if (!guessField_) return;
  const QString text = guessField_->text().trimmed();
  if (text.isEmpty()) return;
  guessField_->clear();
  guessField_->setFocus();
  controller_->guess(text);
}

}  // namespace tavrune
