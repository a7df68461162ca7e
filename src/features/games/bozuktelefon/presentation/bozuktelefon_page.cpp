#include "features/games/bozuktelefon/presentation/bozuktelefon_page.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "features/games/drawing/domain/drawing_frame_read.h"
#include "features/games/bozuktelefon/domain/idea_words.h"
#include "features/games/drawing/presentation/drawing_board.h"
#include "features/games/drawing/presentation/drawing_parts.h"
#include "features/games/drawing/presentation/drawing_toolbar.h"
#include "features/games/bozuktelefon/presentation/controllers/bozuktelefon_controller.h"
#include "shared/a11y/live_line.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr QRgb kBtAccent = 0xFFCF6A4C;
constexpr int kBtFieldWidth = 420;

GameRoomLook telephoneLook() {
  return GameRoomLook::of(QStringLiteral("game_bozuk_telefon"), QStringLiteral("menu_book"), QColor(kBtAccent),
                          QStringLiteral("bt_lobby_prompt"), QStringLiteral("2-8"), 2,
                          QStringLiteral("bt_need_players"))
      .clockIn({QStringLiteral("play"), QStringLiteral("reveal"), QStringLiteral("vote")});
}

QWidget* telephoneCard(QWidget* parent, int maxWidth, const QColor& border, qreal borderWidth) {
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("btCard"));
  card->setFixedWidth(maxWidth);
  card->setStyleSheet(QStringLiteral("QFrame#btCard{background:rgba(0,0,0,80);border:%1px solid %2;border-radius:10px;}")
                          .arg(borderWidth)
                          .arg(border.name(QColor::HexArgb)));
  return card;
}

QLabel* telephoneSentence(const QString& sentence, QWidget* parent) {
  const QString shown = sentence.trimmed().isEmpty() ? L10n::t(QStringLiteral("bt_blank"))
                                                     : QStringLiteral("“") + sentence + QStringLiteral("”");
  QLabel* label = drawingText(shown, 15, false, Qt::white, parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

DrawGuessBoard* telephonePicture(const DgStrokes& strokes, int width, QWidget* parent) {
  auto* board = new DrawGuessBoard(width, parent);
  board->setStrokes(strokes);
  return board;
}

// A vote tile: reports a click.
class TelephoneTile final : public QFrame {
 public:
  using QFrame::QFrame;
  std::function<void()> onTap;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && onTap && rect().contains(event->position().toPoint())) onTap();
  }
};

}  // namespace

BozuktelefonPage::BozuktelefonPage(VoiceSession& session, const QString& channel, QWidget* parent,
                                   std::shared_ptr<QRandomGenerator> ideas)
    : GameRoomPage(telephoneLook(), session, channel, parent),
      ideas_(ideas ? std::move(ideas) : std::make_shared<QRandomGenerator>(QRandomGenerator::securelySeeded())) {
  controller_ = new BozuktelefonController(session, channel, {}, this);
  attach(*controller_);
}

void BozuktelefonPage::onNewState() {
  const int opens = controller_->socket().opens();
  const bool newConnection = opens != opensSeen_;
  opensSeen_ = opens;
  if (play_.onState(controller_->state(), controller_->me(), newConnection)) typed_.clear();
  send(play_.autoSubmit(controller_->state(), controller_->me(), controller_->secondsLeft(), typed_));
}

void BozuktelefonPage::onTick() {
  std::optional<BtFrame> frame =
      play_.autoSubmit(controller_->state(), controller_->me(), controller_->secondsLeft(), typed_);
  if (!frame) return;
  send(std::move(frame));
  rebuildBody();
}

void BozuktelefonPage::send(std::optional<BtFrame> frame) {
  if (frame) controller_->submitFrame(*frame);
}

void BozuktelefonPage::submit() {
  std::optional<BtFrame> frame = play_.submit(controller_->state(), controller_->me(), typed_);
  if (!frame) return;
  send(std::move(frame));
  rebuildBody();
}

QString BozuktelefonPage::bodyKey() const {
  const BozuktelefonNetState& s = controller_->state();
  const QString me = controller_->me();
  return QStringLiteral("%1/%2/%3%4%5%6/%7/%8")
      .arg(s.phase)
      .arg(s.round)
      .arg(int(play_.maySubmit(s, me)))
      .arg(int(play_.submitted(s, me)))
      .arg(int(s.myFrame.has_value()))
      .arg(int(s.seated(me)))
      .arg(s.revealBook * 1000 + s.revealStep)
      .arg(play_.myPick(s) + QLatin1Char('|') + QString::number(s.hasVoted(me)));
}

QString BozuktelefonPage::footerText() const {
  const BozuktelefonNetState& s = controller_->state();
  if (s.phase == QLatin1String("vote")) {
    return L10n::t(QStringLiteral("kam_voted")) + QStringLiteral(": ") + QString::number(s.voted.size()) +
           QLatin1Char('/') + QString::number(s.players.size());
  }
  return L10n::t(QStringLiteral("bt_submitted_count")) + QStringLiteral(": ") + QString::number(s.submitted.size()) +
         QLatin1Char('/') + QString::number(s.players.size());
}

bool BozuktelefonPage::refreshPhaseBody(const QString& phase) {
  if ((phase != QLatin1String("play") && phase != QLatin1String("vote")) || bodyKey() != shownKey_) return false;
  if (footer_) footer_->setText(footerText());
  return true;
}

QWidget* BozuktelefonPage::buildPhaseBody(const QString& phase, QWidget* parent) {
  QWidget* body = nullptr;
  if (phase == QLatin1String("play")) body = playBody(parent);
  if (phase == QLatin1String("reveal")) body = revealBody(parent);
  if (phase == QLatin1String("vote")) body = voteBody(parent);
  if (phase == QLatin1String("done")) body = doneBody(parent);
  shownKey_ = bodyKey();
  return body;
}

QWidget* BozuktelefonPage::playBody(QWidget* parent) {
  const BozuktelefonNetState& s = controller_->state();
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("btPlay"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(12, 8, 12, 12);
  column->setSpacing(10);
  column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  column->addWidget(drawingText(L10n::t(QStringLiteral("trivia_round")) + QLatin1Char(' ') +
                                    QString::number(s.round + 1) + QLatin1Char('/') + QString::number(s.totalRounds),
                                13, true, Qt::white, body),
                    0, Qt::AlignHCenter);
  const QColor accent(kBtAccent);
  if (!controller_->amPlayer()) {
    column->addWidget(drawingPill(L10n::t(QStringLiteral("game_spectating")) + QStringLiteral(" — ") +
                                      L10n::t(QStringLiteral("bt_join_next")),
                                  accent, body),
                      0, Qt::AlignHCenter);
  } else if (s.writeRound()) {
    column->addWidget(drawingPill(L10n::t(QStringLiteral("bt_write_prompt")), accent, body), 0, Qt::AlignHCenter);
    column->addWidget(writeArea(body, QStringLiteral("bt_sentence_hint"), true), 0, Qt::AlignHCenter);
  } else if (s.drawRound()) {
    column->addWidget(drawingPill(L10n::t(QStringLiteral("bt_draw_prompt")), accent, body), 0, Qt::AlignHCenter);
    if (!s.myFrame) {
      column->addWidget(drawingDim(L10n::t(QStringLiteral("bt_waiting_frame")), body), 0, Qt::AlignHCenter);
    } else {
      QWidget* card = telephoneCard(body, kBtFieldWidth, QColor(255, 255, 255, 40), 1);
      auto* inner = new QVBoxLayout(card);
      QLabel* sentence = telephoneSentence(s.myFrame->x, card);
      sentence->setObjectName(QStringLiteral("btHandedSentence"));
      inner->addWidget(sentence);
      column->addWidget(card, 0, Qt::AlignHCenter);
      column->addWidget(drawArea(body), 0, Qt::AlignHCenter);
    }
  } else {
    column->addWidget(drawingPill(L10n::t(QStringLiteral("bt_guess_prompt")), accent, body), 0, Qt::AlignHCenter);
    if (!s.myFrame) {
      column->addWidget(drawingDim(L10n::t(QStringLiteral("bt_waiting_frame")), body), 0, Qt::AlignHCenter);
    } else {
      DrawGuessBoard* handed = telephonePicture(s.myFrame->s, 320, body);
      handed->setObjectName(QStringLiteral("btHandedDrawing"));
      column->addWidget(handed, 0, Qt::AlignHCenter);
      column->addWidget(writeArea(body, QStringLiteral("kl_guess_hint"), false), 0, Qt::AlignHCenter);
    }
  }
  footer_ = drawingDim(footerText(), body);
  footer_->setObjectName(QStringLiteral("btFooter"));
  column->addWidget(footer_, 0, Qt::AlignHCenter);
  return body;
}

QWidget* BozuktelefonPage::writeArea(QWidget* parent, const QString& hintKey, bool idea) {
  const BozuktelefonNetState& s = controller_->state();
  if (play_.submitted(s, controller_->me())) {
    QLabel* waiting = drawingDim(L10n::t(QStringLiteral("kam_waiting_others")), parent);
    waiting->setObjectName(QStringLiteral("btWaiting"));
    return waiting;
  }
  auto* area = new QWidget(parent);
  area->setMaximumWidth(kBtFieldWidth);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  field_ = new QLineEdit(area);
  field_->setObjectName(QStringLiteral("btField"));
  field_->setPlaceholderText(L10n::t(hintKey));
  field_->setMaxLength(BtFrame::kMaxSentence);
  field_->setText(typed_);
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) { typed_ = text; });
  connect(field_, &QLineEdit::returnPressed, this, &BozuktelefonPage::submit);
  column->addWidget(field_);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  if (idea) {
    auto* ideaButton = drawingButton(L10n::t(QStringLiteral("bt_idea")), QStringLiteral("casino"), {}, true, area);
    ideaButton->setObjectName(QStringLiteral("btIdea"));
    connect(ideaButton, &QPushButton::clicked, this, [this] {
      if (!field_) return;
      field_->setText(ideaPair(L10n::lang(), *ideas_));
      field_->setCursorPosition(static_cast<int>(field_->text().size()));
    });
    row->addWidget(ideaButton);
  }
  auto* send = drawingButton(L10n::t(QStringLiteral("send")), QStringLiteral("check"), QColor(kBtAccent), false, area);
  send->setObjectName(QStringLiteral("btSend"));
  connect(send, &QPushButton::clicked, this, &BozuktelefonPage::submit);
  row->addWidget(send);
  column->addLayout(row);
  return area;
}

QWidget* BozuktelefonPage::drawArea(QWidget* parent) {
  const BozuktelefonNetState& s = controller_->state();
  const QString me = controller_->me();
  if (play_.submitted(s, me)) {
    QLabel* waiting = drawingDim(L10n::t(QStringLiteral("kam_waiting_others")), parent);
    waiting->setObjectName(QStringLiteral("btWaiting"));
    return waiting;
  }
  auto* area = new QWidget(parent);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  board_ = new DrawGuessBoard(kBtFieldWidth, area);
  board_->setInteractive(play_.maySubmit(s, me));
  connect(board_, &DrawGuessBoard::strokeStarted, this, [this](int x, int y) {
    if (play_.start(x, y, controller_->state(), controller_->me())) showStrokes();
  });
  connect(board_, &DrawGuessBoard::strokeMoved, this, [this](int x, int y) {
    if (play_.move(x, y)) showStrokes();
  });
  connect(board_, &DrawGuessBoard::strokeEnded, this, [this] {
    if (play_.end()) showStrokes();
  });
  column->addWidget(board_, 0, Qt::AlignHCenter);
  auto* bar = new DrawGuessToolbar(play_.colour, play_.width, L10n::t(QStringLiteral("dg_undo")),
                                   L10n::t(QStringLiteral("dg_clear")), area);
  connect(bar, &DrawGuessToolbar::colourPicked, this, [this](int i) {
    play_.colour = i;
    rebuildBody();
  });
  connect(bar, &DrawGuessToolbar::widthPicked, this, [this](int i) {
    play_.width = i;
    rebuildBody();
  });
  connect(bar, &DrawGuessToolbar::undoPressed, this, [this] {
    if (play_.undo(controller_->state(), controller_->me())) showStrokes();
  });
  connect(bar, &DrawGuessToolbar::clearPressed, this, [this] {
    if (play_.clear(controller_->state(), controller_->me())) showStrokes();
  });
  column->addWidget(bar, 0, Qt::AlignHCenter);
  auto* send = drawingButton(L10n::t(QStringLiteral("send")), QStringLiteral("check"), QColor(kBtAccent), false, area);
  send->setObjectName(QStringLiteral("btSend"));
  connect(send, &QPushButton::clicked, this, &BozuktelefonPage::submit);
  sendButton_ = send;
  column->addWidget(send, 0, Qt::AlignHCenter);
  showStrokes();
  return area;
}

void BozuktelefonPage::showStrokes() {
  if (sendButton_) sendButton_->setEnabled(!play_.committed().isEmpty());
  if (!board_) return;
  std::optional<qint64> live;
  if (play_.live()) live = play_.live()->id;
  board_->setStrokes(play_.shown(), live);
}

QWidget* BozuktelefonPage::revealBody(QWidget* parent) {
  const BozuktelefonNetState& s = controller_->state();
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("btReveal"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(12, 8, 12, 12);
  column->setSpacing(10);
  column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  column->addWidget(drawingText(L10n::t(QStringLiteral("bt_reveal_title")), 18, true, Qt::white, body), 0,
                    Qt::AlignHCenter);
  column->addWidget(drawingPill(L10n::t(QStringLiteral("bt_book")) + QStringLiteral(": ") + s.revealOwner() +
                                    QStringLiteral("  (") + QString::number(s.revealBook + 1) + QLatin1Char('/') +
                                    QString::number(s.players.size()) + QLatin1Char(')'),
                                QColor(kBtAccent), body),
                    0, Qt::AlignHCenter);
  auto* scroll = new QScrollArea(body);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setFixedWidth(440);
  scroll->setMaximumHeight(340);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
  auto* steps = new QWidget(scroll);
  auto* list = new QVBoxLayout(steps);
  list->setSpacing(8);
  for (qsizetype i = 0; i < s.rb.size(); ++i) {
    const BtFrame& step = s.rb.at(i);
    const bool newest = i == s.rb.size() - 1;
    QWidget* tile = telephoneCard(steps, 420, newest ? QColor(kBtAccent) : QColor(255, 255, 255, 40), newest ? 1.5 : 1);
    tile->setObjectName(QStringLiteral("btStep"));
    auto* inner = new QVBoxLayout(tile);
    QLabel* author = drawingText(s.stepAuthor(i), 11, false, QColor(170, 170, 170), tile);
    author->setObjectName(QStringLiteral("btStepAuthor"));
    inner->addWidget(author);
    if (step.isDrawing()) {
      inner->addWidget(telephonePicture(step.s, 260, tile), 0, Qt::AlignHCenter);
    } else if (step.isBlank()) {
      QLabel* blank = drawingText(L10n::t(QStringLiteral("bt_blank")), 14, false, QColor(150, 150, 150), tile);
      QFont f = blank->font();
      f.setItalic(true);
      blank->setFont(f);
      inner->addWidget(blank);
    } else {
      QLabel* sentence = drawingText(step.x, 14, false, Qt::white, tile);
      sentence->setWordWrap(true);
      inner->addWidget(sentence);
    }
    list->addWidget(tile);
  }
  list->addStretch(1);
  scroll->setWidget(steps);
  // Opens on the newest step.
  QTimer::singleShot(0, scroll, [scroll] { scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum()); });
  column->addWidget(scroll, 0, Qt::AlignHCenter);
  auto* row = new QHBoxLayout();
  row->addWidget(drawingDim(QString::number(s.revealStep + 1) + QLatin1Char('/') + QString::number(s.round), body));
  if (controller_->canNext()) {
    auto* next = drawingButton(L10n::t(QStringLiteral("bt_next")), QStringLiteral("skip_next"), QColor(kBtAccent), false, body);
    next->setObjectName(QStringLiteral("btNext"));
    connect(next, &QPushButton::clicked, controller_, &BozuktelefonController::next);
    row->addWidget(next);
  }
  column->addLayout(row);
  column->setAlignment(row, Qt::AlignHCenter);
  return body;
}

QWidget* BozuktelefonPage::voteBody(QWidget* parent) {
  const BozuktelefonNetState& s = controller_->state();
  const QString me = controller_->me();
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("btVote"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(12, 8, 12, 12);
  column->setSpacing(10);
  column->setAlignment(Qt::AlignTop);
  column->addWidget(drawingPill(L10n::t(QStringLiteral("bt_vote_prompt")), QColor(kBtAccent), body), 0,
                    Qt::AlignHCenter);
  auto* wrap = new QWidget(body);
  auto* flow = new CenteredFlowLayout(10, wrap);
  const QString pick = play_.myPick(s);
  for (qsizetype i = 0; i < s.players.size(); ++i) {
    const QString owner = s.players.at(i);
    const bool mine = drawingSameName(owner, me);
    const bool picked = !pick.isEmpty() && drawingSameName(pick, owner);
    const QColor border = picked ? QColor(kBtAccent) : mine ? QColor(200, 200, 200) : QColor(255, 255, 255, 40);
    auto* tile = new TelephoneTile(wrap);
    tile->setObjectName(QStringLiteral("btVoteTile"));
    tile->setFixedWidth(180);
    tile->setStyleSheet(QStringLiteral("QFrame#btVoteTile{background:rgba(0,0,0,80);border:%1px solid %2;"
                                       "border-radius:10px;}")
                            .arg(picked ? 2 : 1)
                            .arg(border.name(QColor::HexArgb)));
    auto* inner = new QVBoxLayout(tile);
    const QString title = L10n::t(QStringLiteral("bt_book")) + QStringLiteral(": ") +
                          (mine ? L10n::t(QStringLiteral("kam_yours")) : owner);
    QLabel* head = drawingText(title, 12, true, Qt::white, tile);
    head->setMaximumWidth(164);
    inner->addWidget(head);
    const QString first = s.firstOf(i);
    QLabel* line = drawingText(first.trimmed().isEmpty() ? L10n::t(QStringLiteral("bt_blank")) : first, 12, false,
                               QColor(255, 255, 255, 190), tile);
    line->setWordWrap(true);
    line->setMaximumHeight(line->fontMetrics().lineSpacing() * 2 + 2);
    inner->addWidget(line);
    if (play_.mayVote(s, me, owner)) {
      tile->setCursor(Qt::PointingHandCursor);
      tile->onTap = [this, owner] {
        if (!play_.vote(controller_->state(), controller_->me(), owner)) return;
        controller_->vote(owner);
        rebuildBody();
      };
    }
    flow->addWidget(tile);
  }
  column->addWidget(wrap);
  footer_ = drawingDim(footerText(), body);
  footer_->setObjectName(QStringLiteral("btFooter"));
  column->addWidget(footer_, 0, Qt::AlignHCenter);
  return body;
}

QWidget* BozuktelefonPage::doneBody(QWidget* parent) {
  const BozuktelefonNetState& s = controller_->state();
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("btDone"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(12, 8, 12, 12);
  column->setSpacing(10);
  column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  column->addWidget(materialIconLabel(QStringLiteral("emoji_events"), 40, QColor(kDrawingYellow), body), 0,
                    Qt::AlignHCenter);
  const QStringList top = s.topOwners();
  QLabel* winners = top.isEmpty() ? drawingPill(L10n::t(QStringLiteral("kam_no_votes")), QColor(kBtAccent), body)
                                  : drawingPill(L10n::t(QStringLiteral("bt_winner")) + QStringLiteral(": ") +
                                                    top.join(QStringLiteral(", ")),
                                                QColor(kDrawingGreen), body);
  winners->setObjectName(QStringLiteral("btWinners"));
  setLiveLine(winners, winners->text(), LiveLineKind::Result);
  column->addWidget(winners, 0, Qt::AlignHCenter);
  for (qsizetype i = 0; i < s.players.size(); ++i) {
    const QString& name = s.players.at(i);
    const QString first = s.firstOf(i);
    qint64 votes = 0;
    for (const auto& [owner, count] : s.results) {
      if (drawingSameName(owner, name)) {
        votes = count;
        break;
      }
    }
    auto* line = new QHBoxLayout();
    QLabel* text = drawingText(name + QStringLiteral(" — ") +
                                   (first.trimmed().isEmpty() ? L10n::t(QStringLiteral("bt_blank")) : first),
                               13, false, Qt::white, body);
    text->setMaximumWidth(260);
    text->setText(text->fontMetrics().elidedText(text->text(), Qt::ElideRight, 260));
    line->addWidget(text);
    QLabel* count = drawingText(QString::number(votes) + QLatin1Char(' ') + L10n::t(QStringLiteral("kam_votes")), 13,
                                true, QColor(kDrawingYellow), body);
    count->setObjectName(QStringLiteral("btVotes"));
    line->addWidget(count);
    column->addLayout(line);
    column->setAlignment(line, Qt::AlignHCenter);
  }
  auto* buttons = new QHBoxLayout();
  auto* close = drawingButton(L10n::t(QStringLiteral("cv_close")), {}, {}, true, body);
  close->setObjectName(QStringLiteral("drawingClose"));
  connect(close, &QPushButton::clicked, this, [this] { closeGameSurface(this, channel()); });
  buttons->addWidget(close);
  if (!isGlobalMatchRoom(channel())) {
    auto* again = drawingButton(L10n::t(QStringLiteral("game_play_again")), QStringLiteral("refresh"), QColor(kBtAccent),
                                false, body);
    again->setObjectName(QStringLiteral("drawingPlayAgain"));
    connect(again, &QPushButton::clicked, controller_, &BozuktelefonController::restart);
    buttons->addWidget(again);
  }
  column->addLayout(buttons);
  column->setAlignment(buttons, Qt::AlignHCenter);
  return body;
}

}  // namespace tavrune
