#include "features/games/quiplash/presentation/quiplash_page.h"

#include "core/app_kernel/l10n.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/platform/presentation/game_score_end.h"
#include "features/games/quiplash/presentation/controllers/quiplash_controller.h"
#include "shared/a11y/live_line.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/text_context_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

constexpr QRgb kQuiplashAccent = 0xFFE0568F;
constexpr QRgb kQuiplashGreen = 0xFF3BD17F;
constexpr QRgb kQuiplashYellow = 0xFFFEE75C;
constexpr QRgb kQuiplashGrey = 0xFF3B3D44;
constexpr int kQuiplashCardWidth = 200;

GameRoomLook quiplashLook() {
  return GameRoomLook::of(QStringLiteral("game_quiplash"), QStringLiteral("theater_comedy"), QColor(kQuiplashAccent),
                          QStringLiteral("ql_lobby_prompt"), QStringLiteral("3-8"), 3,
                          QStringLiteral("ql_need_players"))
      .clockIn({QStringLiteral("answer"), QStringLiteral("vote"), QStringLiteral("reveal")});
}

QLabel* quiplashLabel(const QString& text, int px, bool bold, const QString& colour, QWidget* parent,
                      const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  if (name) label->setObjectName(QLatin1String(name));
  QFont f = label->font();
  f.setPixelSize(px);
  f.setBold(bold);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(colour));
  return label;
}

QLabel* quiplashPill(const QString& text, QRgb colour, QWidget* parent, const char* name) {
  auto* pill = quiplashLabel(text, 13, true, QStringLiteral("white"), parent, name);
  pill->setAlignment(Qt::AlignCenter);
  QColor fill = QColor::fromRgb(colour);
  fill.setAlphaF(0.18);
  pill->setStyleSheet(QStringLiteral("QLabel{background:%1;color:white;border:1px solid %2;border-radius:14px;"
                                     "padding:5px 14px;}")
                          .arg(fill.name(QColor::HexArgb), QColor::fromRgb(colour).name()));
  pill->setProperty("colour", QColor::fromRgb(colour).name());
  // What the round asks of the user, heard as it changes.
  setLiveLine(pill, text);
  return pill;
}

// The two answers side by side at one height, whichever is longer.
void addCardPair(QLayout* flow, QWidget* left, QWidget* right) {
  const int height = std::max(left->minimumHeight(), right->minimumHeight());
  left->setMinimumHeight(height);
  right->setMinimumHeight(height);
  flow->addWidget(left);
  flow->addWidget(right);
}

QString quiplashWatching() {
  return L10n::t(QStringLiteral("game_spectating")) + QStringLiteral(" — ") + L10n::t(QStringLiteral("bt_join_next"));
}

QPushButton* quiplashButton(const QString& text, const QString& icon, QWidget* parent, const char* name) {
  auto* b = new QPushButton(materialIcon(icon, Qt::white, 18), text, parent);
  b->setObjectName(QLatin1String(name));
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:6px;"
                                  "padding:7px 18px;font-weight:bold;}")
                       .arg(QColor(kQuiplashAccent).name()));
  return b;
}

}  // namespace

QuiplashPage::QuiplashPage(VoiceSession& session, const QString& channel, QWidget* parent)
    : GameRoomPage(quiplashLook(), session, channel, parent) {
  controller_ = new QuiplashController(session, channel, {}, this);
  attach(*controller_);
}

void QuiplashPage::onNewState() {
  const int opens = controller_->socket().opens();
  const bool newConnection = opens != opensSeen_;
  opensSeen_ = opens;
  if (marks_.follow(controller_->state(), controller_->me(), newConnection)) {
    typed_.clear();
    typedCaret_ = LineEditCaret{};
  }
  maybeAutoSubmit();
}

void QuiplashPage::onTick() { maybeAutoSubmit(); }

void QuiplashPage::maybeAutoSubmit() {
  if (!marks_.dueForAutoSubmit(controller_->state(), controller_->me(), controller_->secondsLeft(), typed_)) return;
  marks_.autoSubmittedDuel = controller_->state().duel;
  submitAnswer();
}

void QuiplashPage::submitAnswer() {
  const QuiplashNetState& s = controller_->state();
  if (!marks_.canType(s, controller_->me())) return;
  const QString text = QuiplashDuelMarks::answerToSend(typed_);
  if (text.isEmpty()) return;
  marks_.answeredDuel = s.duel;
  rebuildBody();
  controller_->answer(text);
}

void QuiplashPage::vote(int side) {
  const QuiplashNetState& s = controller_->state();
  if (!marks_.mayVote(s, controller_->me())) return;
  marks_.votedDuel = s.duel;
  marks_.votedSide = side;
  rebuildBody();
  controller_->vote(side);
}

QWidget* QuiplashPage::buildPhaseBody(const QString& phase, QWidget* parent) {
  shownAnswerKey_.clear();
  if (phase == QLatin1String("end")) return endBody(parent);
  if (controller_->state().active()) return activeBody(parent);
  return nullptr;
}

QString QuiplashPage::answerViewKey() const {
  const QuiplashNetState& s = controller_->state();
  const QString me = controller_->me();
  return QStringLiteral("%1/%2/%3/%4/%5")
      .arg(s.duel)
      .arg(int(s.seated(me)))
      .arg(int(s.amDuelist(me)))
      .arg(int(marks_.canType(s, me)))
      .arg(s.duelists.join(QLatin1Char('\n')));
}

// A frame that only counts another answer leaves the field as the user
// left it: text, cursor and focus.
bool QuiplashPage::refreshPhaseBody(const QString& phase) {
  if (phase == QLatin1String("end")) {
    if (!end_) return false;
    end_->setEnd(quiplashScoreEnd(controller_->state(), controller_->me()));
    return true;
  }
  if (phase != QLatin1String("answer") || shownAnswerKey_.isEmpty() || shownAnswerKey_ != answerViewKey()) return false;
  if (submitted_) submitted_->setText(submittedText());
  return true;
}

QString QuiplashPage::submittedText() const {
  return L10n::t(QStringLiteral("bt_submitted_count")) + QStringLiteral(": ") +
         QString::number(controller_->state().answered.size()) + QStringLiteral("/2");
}

QWidget* QuiplashPage::activeBody(QWidget* parent) {
  const QuiplashNetState& s = controller_->state();
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("qlActive"));
  body->setMaximumWidth(640);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(12, 4, 12, 8);
  column->setSpacing(12);

  auto* header = new QHBoxLayout();
  header->setSpacing(6);
  header->addStretch(1);
  header->addWidget(materialIconLabel(QStringLiteral("theater_comedy"), 20, QColor(kQuiplashAccent), body));
  header->addWidget(quiplashLabel(L10n::t(QStringLiteral("ql_duel")) + QLatin1Char(' ') + QString::number(s.duel + 1) +
                                      QLatin1Char('/') + QString::number(s.duels),
                                  14, true, QStringLiteral("white"), body, "qlDuelHeader"));
  header->addStretch(1);
  column->addLayout(header);

  auto* card = new QFrame(body);
  card->setObjectName(QStringLiteral("qlPromptCard"));
  card->setMaximumWidth(420);
  card->setStyleSheet(QStringLiteral("#qlPromptCard{background:#26282C;border:1px solid rgba(255,255,255,22);"
                                     "border-radius:12px;}"));
  auto* inCard = new QVBoxLayout(card);
  inCard->setContentsMargins(18, 16, 18, 16);
  auto* prompt = quiplashLabel(QStringLiteral("“") + s.promptText() + QStringLiteral("”"), 17, true,
                               QStringLiteral("white"), card, "qlPrompt");
  prompt->setWordWrap(true);
  prompt->setAlignment(Qt::AlignCenter);
  inCard->addWidget(prompt);
  // In a row, not aligned in the column: an aligned widget is given its
  // one-line height, and the wrapped prompt would be cut.
  auto* cardRow = new QHBoxLayout();
  cardRow->addStretch(0);
  cardRow->addWidget(card, 1);
  cardRow->addStretch(0);
  column->addLayout(cardRow);

  if (s.phase == QLatin1String("answer")) addAnswerView(body);
  if (s.phase == QLatin1String("vote")) addVoteView(body);
  if (s.phase == QLatin1String("reveal")) addRevealView(body);
  column->addStretch(1);

  auto* centred = new QWidget(parent);
  auto* row = new QHBoxLayout(centred);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(body);
  return centred;
}

void QuiplashPage::addAnswerView(QWidget* body) {
  const QuiplashNetState& s = controller_->state();
  const QString me = controller_->me();
  auto* column = static_cast<QVBoxLayout*>(body->layout());
  shownAnswerKey_ = answerViewKey();
  field_ = nullptr;
  if (!s.seated(me)) {
    column->addWidget(quiplashPill(quiplashWatching(), kQuiplashGrey, body, "qlWatching"), 0, Qt::AlignHCenter);
  } else if (!s.amDuelist(me)) {
    auto* writing = quiplashLabel(s.duelists.join(QStringLiteral("  ⚔  ")) + QStringLiteral(" — ") +
                                      L10n::t(QStringLiteral("ql_duelists_writing")),
                                  14, false, QStringLiteral("white"), body, "qlDuelistsWriting");
    writing->setWordWrap(true);
    writing->setAlignment(Qt::AlignCenter);
    column->addWidget(writing);
  } else if (!marks_.canType(s, me)) {
    auto* waiting = quiplashLabel(L10n::t(QStringLiteral("kam_waiting_others")), 14, false,
                                  QStringLiteral("rgba(255,255,255,150)"), body, "qlWaiting");
    waiting->setAlignment(Qt::AlignCenter);
    column->addWidget(waiting);
  } else {
    column->addWidget(quiplashPill(L10n::t(QStringLiteral("ql_answer_prompt")), kQuiplashAccent, body, "qlAnswerPrompt"),
                      0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    field_ = new QLineEdit(body);
    field_->setObjectName(QStringLiteral("qlAnswerField"));
    field_->setPlaceholderText(L10n::t(QStringLiteral("ql_answer_hint")));
    field_->setText(typed_);
    restoreCaret(*field_, typedCaret_);
    field_->setMaximumWidth(420);
    field_->setStyleSheet(QStringLiteral("QLineEdit{background:#2B2D31;color:white;border:1px solid #4E5058;"
                                         "border-radius:8px;padding:8px 10px;font-size:14px;}"
                                         "QLineEdit:focus{border-color:%1;}")
                              .arg(QColor(kQuiplashAccent).name()));
    installAppTextContextMenu(field_);
    QLineEdit* field = field_;
    connect(field_, &QLineEdit::textEdited, this, [this, field](const QString& text) {
      const QString kept = QuiplashDuelMarks::typedWithinLimit(text);
      if (kept != text) field->setText(kept);
      typed_ = kept;
    });
    connect(field_, &QLineEdit::returnPressed, this, &QuiplashPage::submitAnswer);
    // A frame that builds the field again puts the caret and selection back.
    // A field being hidden loses its selection with the focus: that is the
    // rebuild, not the user.
    const auto keepCaret = [this, field] {
      if (field->isVisible()) typedCaret_ = caretOf(*field);
    };
    connect(field_, &QLineEdit::cursorPositionChanged, this, keepCaret);
    connect(field_, &QLineEdit::selectionChanged, this, keepCaret);
    row->addStretch(1);
    row->addWidget(field_, 1);
    auto* send = quiplashButton(L10n::t(QStringLiteral("send")), QStringLiteral("check"), body, "qlSend");
    connect(send, &QPushButton::clicked, this, &QuiplashPage::submitAnswer);
    row->addWidget(send);
    row->addStretch(1);
    column->addLayout(row);
    field_->setFocus();
  }
  submitted_ = quiplashLabel(submittedText(), 12, false, QStringLiteral("rgba(255,255,255,150)"), body, "qlSubmitted");
  submitted_->setAlignment(Qt::AlignCenter);
  column->addWidget(submitted_);
}

void QuiplashPage::addVoteView(QWidget* body) {
  const QuiplashNetState& s = controller_->state();
  const QString me = controller_->me();
  auto* column = static_cast<QVBoxLayout*>(body->layout());
  QLabel* pill = nullptr;
  if (!s.seated(me)) {
    pill = quiplashPill(quiplashWatching(), kQuiplashGrey, body, "qlVotePill");
  } else if (s.amDuelist(me)) {
    pill = quiplashPill(L10n::t(QStringLiteral("ql_vote_wait")), kQuiplashAccent, body, "qlVotePill");
  } else {
    pill = quiplashPill(L10n::t(QStringLiteral("ql_vote_prompt")), kQuiplashAccent, body, "qlVotePill");
  }
  column->addWidget(pill, 0, Qt::AlignHCenter);
  auto* cards = new QWidget(body);
  auto* flow = new CenteredFlowLayout(12, cards);
  flow->setContentsMargins(0, 0, 0, 0);
  const int pick = marks_.myPick(s);
  addCardPair(flow, answerCard(s.leftText, pick == 0, 0, cards), answerCard(s.rightText, pick == 1, 1, cards));
  column->addWidget(cards);
  auto* voted = quiplashLabel(L10n::t(QStringLiteral("kam_voted")) + QStringLiteral(": ") +
                                  QString::number(s.voted.size()) + QLatin1Char('/') +
                                  QString::number(s.eligibleVoterCount()),
                              12, false, QStringLiteral("rgba(255,255,255,150)"), body, "qlVotedCount");
  voted->setAlignment(Qt::AlignCenter);
  column->addWidget(voted);
}

void QuiplashPage::addRevealView(QWidget* body) {
  const QuiplashNetState& s = controller_->state();
  auto* column = static_cast<QVBoxLayout*>(body->layout());
  auto* cards = new QWidget(body);
  auto* flow = new CenteredFlowLayout(12, cards);
  flow->setContentsMargins(0, 0, 0, 0);
  addCardPair(flow, answerCard(s.leftText, false, 0, cards, s.leftAuthor, s.leftVotes, s.leftVotes > s.rightVotes),
              answerCard(s.rightText, false, 1, cards, s.rightAuthor, s.rightVotes, s.rightVotes > s.leftVotes));
  column->addWidget(cards);
  QLabel* result = nullptr;
  if (s.leftVotes == s.rightVotes) {
    result = quiplashPill(L10n::t(s.leftVotes > 0 ? QStringLiteral("ql_tie") : QStringLiteral("kam_no_votes")),
                          kQuiplashGrey, body, "qlResult");
  } else if (s.unanimous) {
    result = quiplashPill(QStringLiteral("⚡ ") + L10n::t(QStringLiteral("ql_unanimous")) + QStringLiteral(" — ") +
                              s.duelWinner(),
                          kQuiplashYellow, body, "qlResult");
  } else {
    result = quiplashPill(QStringLiteral("🏆 ") + s.duelWinner() + QLatin1Char(' ') +
                              L10n::t(QStringLiteral("ql_duel_winner")),
                          kQuiplashGreen, body, "qlResult");
  }
  setLiveLine(result, result->text(), LiveLineKind::Result);
  column->addWidget(result, 0, Qt::AlignHCenter);
  if (controller_->canNext()) {
    auto* next = quiplashButton(L10n::t(QStringLiteral("bt_next")), QStringLiteral("skip_next"), body, "qlNext");
    QuiplashController* c = controller_;
    connect(next, &QPushButton::clicked, c, [c] { c->next(); });
    column->addWidget(next, 0, Qt::AlignHCenter);
  }
}

QWidget* QuiplashPage::answerCard(const QString& text, bool chosen, int side, QWidget* parent, const QString& author,
                                  int votes, bool won) {
  auto* card = new QPushButton(parent);
  card->setObjectName(QStringLiteral("qlAnswerCard"));
  card->setProperty("side", side);
  card->setProperty("chosen", chosen);
  card->setProperty("won", won);
  card->setFixedWidth(kQuiplashCardWidth);
  QString border = QStringLiteral("1px solid rgba(255,255,255,40)");
  if (won) {
    border = QStringLiteral("1.5px solid %1").arg(QColor(kQuiplashGreen).name());
  } else if (chosen) {
    border = QStringLiteral("1.5px solid %1").arg(QColor(kQuiplashAccent).name());
  }
  card->setStyleSheet(QStringLiteral("QPushButton#qlAnswerCard{background:#26282C;border:%1;border-radius:10px;"
                                     "text-align:left;}")
                          .arg(border));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  const bool blank = text.trimmed().isEmpty();
  auto* answer = quiplashLabel(blank ? L10n::t(QStringLiteral("bt_blank")) : text, 14, false,
                               blank ? QStringLiteral("rgba(255,255,255,130)") : QStringLiteral("white"), card,
                               "qlAnswerText");
  answer->setWordWrap(true);
  // Answers are the players' own words, often in another script than the page's.
  alignWithLayout(answer);
  if (blank) {
    QFont f = answer->font();
    f.setItalic(true);
    answer->setFont(f);
  }
  answer->setAttribute(Qt::WA_TransparentForMouseEvents);
  column->addWidget(answer);
  if (!author.isEmpty() || votes >= 0) {
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    auto* who = quiplashLabel(QString(), 12, false, QStringLiteral("rgba(255,255,255,150)"), card, "qlAnswerAuthor");
    const int countWidth = votes >= 0 ? 70 : 0;
    who->setText(who->fontMetrics().elidedText(author, Qt::ElideRight, kQuiplashCardWidth - 24 - countWidth));
    who->setAttribute(Qt::WA_TransparentForMouseEvents);
    alignWithLayout(who);
    row->addWidget(who, 1);
    if (votes >= 0) {
      auto* count = quiplashLabel(QString::number(votes) + QLatin1Char(' ') + L10n::t(QStringLiteral("kam_votes")), 12,
                                  true, QColor(kQuiplashYellow).name(), card, "qlAnswerVotes");
      count->setAttribute(Qt::WA_TransparentForMouseEvents);
      row->addWidget(count);
    }
    column->addLayout(row);
  }
  // A button's own layout is not asked for the height a wrapped answer needs.
  card->setMinimumHeight(column->totalHeightForWidth(kQuiplashCardWidth));
  const bool takesTaps = controller_->state().phase == QLatin1String("vote") &&
                         marks_.mayVote(controller_->state(), controller_->me());
  card->setCursor(takesTaps ? Qt::PointingHandCursor : Qt::ArrowCursor);
  card->setFocusPolicy(takesTaps ? Qt::StrongFocus : Qt::NoFocus);
  if (takesTaps) connect(card, &QPushButton::clicked, this, [this, side] { vote(side); });
  return card;
}

GameScoreEnd quiplashScoreEnd(const QuiplashNetState& s, const QString& me) {
  const QStringList winners = s.winners();
  GameScoreEnd end;
  end.icon = QStringLiteral("emoji_events");
  end.iconColour = QColor(kQuiplashYellow);
  end.headlineAsPill = true;
  if (winners.isEmpty()) {
    end.headline = L10n::t(QStringLiteral("trivia_no_scores"));
    end.headlineColour = QColor(kQuiplashAccent);
  } else {
    end.headline = QStringLiteral("🏆 ") + winners.join(QStringLiteral(", "));
    end.headlineColour = QColor(kQuiplashGreen);
  }
  for (const QuiplashScore& entry : s.rankedScores()) end.lines.append({entry.name, entry.score});
  end.me = me;
  end.accent = QColor(kQuiplashAccent);
  return end;
}

QWidget* QuiplashPage::endBody(QWidget* parent) {
  GameScoreEnd end = quiplashScoreEnd(controller_->state(), controller_->me());
  end.room = channel();
  QuiplashController* c = controller_;
  end.playAgain = [c] { c->restart(); };
  end_ = new GameScoreEndView(end, parent);
  return end_;
}

void registerQuiplashGame() {
  const auto page = [](VoiceSession& session, const QString& channel) -> QWidget* {
    return new QuiplashPage(session, channel);
  };
  registerGameEntry(GameEntryLook{QStringLiteral("quiplash"), QStringLiteral("game_quiplash"),
                                  QStringLiteral("ql_tagline"), QStringLiteral("theater_comedy"),
                                  QColor(kQuiplashAccent), QColor(0xFF1E1F22), false, {}, page});
}

}  // namespace tavrune
