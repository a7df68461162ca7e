#include "features/games/trivia/presentation/trivia_page.h"

#include "features/games/contentpacks/presentation/content_pack_lobby_bar.h"
#include "core/app_kernel/l10n.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/platform/presentation/game_score_end.h"
#include "features/games/trivia/presentation/controllers/trivia_controller.h"
#include "shared/game_ui/game_view_parts.h"
#include "shared/theme/brand.h"
#include "shared/widgets/material_icon.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr QRgb kTriviaYellow = 0xFFFEE75C;

QColor triviaAccent() {
  static const QColor accent = kBrand();
  return accent;
}

GameRoomLook triviaLook() {
  return GameRoomLook::of(QStringLiteral("game_trivia"), QStringLiteral("quiz"), triviaAccent(),
                          QStringLiteral("trivia_lobby"), QStringLiteral("2-8"), 2, QStringLiteral("trivia_need"))
      .clockIn({QStringLiteral("question"), QStringLiteral("reveal")});
}

// The look of an option tile: fill, border and icon.
struct TriviaTileLook {
  QString fill = QStringLiteral("#2B2D31");
  QString border = QStringLiteral("rgba(255,255,255,40)");
  QString icon = QStringLiteral("radio_button_unchecked");
};

TriviaTileLook triviaTileLookFor(const TriviaNetState& s, int i) {
  TriviaTileLook look;
  const bool picked = s.myPick >= 0 && i == s.myPick;
  if (picked) look.icon = QStringLiteral("radio_button_checked");
  if (s.isRevealed()) {
    if (s.isCorrectOption(i)) {
      look.fill = QStringLiteral("#248046");
      look.border = QStringLiteral("#3BD17F");
      look.icon = QStringLiteral("check_circle");
    } else if (picked) {
      look.fill = QStringLiteral("#5C2B2B");
      look.border = QStringLiteral("#ED4245");
    }
  } else if (picked) {
    look.border = triviaAccent().name();
  }
  return look;
}

}  // namespace

TriviaPage::TriviaPage(VoiceSession& session, const QString& channel, QWidget* parent)
    : GameRoomPage(triviaLook(), session, channel, parent) {
  controller_ = new TriviaController(session, channel, {}, this);
  attach(*controller_);
}

// The channel's own questions, switched on from the lobby.
QWidget* TriviaPage::lobbyBar(QWidget* parent) { return new ContentPackLobbyBar(channel(), QStringLiteral("trivia"), parent); }

QWidget* TriviaPage::buildPhaseBody(const QString& phase, QWidget* parent) {
  if (phase == QLatin1String("question") || phase == QLatin1String("reveal")) return playBody(parent);
  if (phase == QLatin1String("done")) return endBody(parent);
  return nullptr;
}

QWidget* TriviaPage::playBody(QWidget* parent) {
  const TriviaNetState& s = controller_->state();
  const QString me = controller_->me();
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("triviaPlay"));
  body->setMaximumWidth(640);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(12, 4, 12, 8);
  column->setSpacing(10);
  auto* header = new QHBoxLayout();
  auto* round = gameText(L10n::t(QStringLiteral("trivia_round")) + QLatin1Char(' ') + QString::number(s.round) +
                                QLatin1Char('/') + QString::number(s.rounds),
                            13, QFont::DemiBold, body, "triviaRound");
  header->addWidget(round);
  header->addStretch(1);
  auto* answered = gameText(L10n::t(QStringLiteral("trivia_answered")) + QStringLiteral(": ") +
                                   QString::number(s.answeredCount()) + QLatin1Char('/') +
                                   QString::number(s.players.size()),
                               13, QFont::Normal, body, "triviaAnsweredCount");
  answered->setStyleSheet(QStringLiteral("color:rgba(255,255,255,170);"));
  header->addWidget(answered);
  column->addLayout(header);

  QFrame* card = gameCard("triviaQuestionCard", body);
  auto* inCard = new QVBoxLayout(card);
  inCard->setContentsMargins(16, 16, 16, 16);
  auto* q = gameText(s.q, 17, QFont::Bold, card, "triviaQuestion");
  q->setWordWrap(true);
  q->setAlignment(Qt::AlignCenter);
  inCard->addWidget(q);
  column->addWidget(card);
  for (int i = 0; i < s.options.size(); ++i) column->addWidget(optionTile(i, body));

  if (!s.seated(me)) {
    auto* watching = gameText(L10n::t(QStringLiteral("game_spectating")), 12, QFont::Normal, body, "triviaSpectating");
    watching->setAlignment(Qt::AlignCenter);
    column->addWidget(watching);
  } else if (s.phase == QLatin1String("question") && s.myPick >= 0) {
    auto* done = gameText(L10n::t(QStringLiteral("trivia_answered")) + QStringLiteral(" ✓"), 12, QFont::Normal, body,
                             "triviaAnsweredMine");
    done->setAlignment(Qt::AlignCenter);
    column->addWidget(done);
  }
  if (s.isRevealed()) {
    if (QWidget* scores = scoresCard(body)) column->addWidget(scores);
    if (s.seated(me)) {
      auto* next = new QPushButton(materialIcon(QStringLiteral("skip_next"), Qt::white, 18),
                                   L10n::t(QStringLiteral("next")), body);
      next->setObjectName(QStringLiteral("triviaNext"));
      next->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:6px;"
                                         "padding:7px 18px;font-weight:bold;}")
                              .arg(triviaAccent().name()));
      TriviaController* c = controller_;
      connect(next, &QPushButton::clicked, c, [c] { c->next(); });
      column->addWidget(next, 0, Qt::AlignHCenter);
    }
  }
  column->addStretch(1);
  auto* centred = new QWidget(parent);
  auto* row = new QHBoxLayout(centred);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(body);
  return centred;
}

QWidget* TriviaPage::optionTile(int index, QWidget* parent) {
  const TriviaNetState& s = controller_->state();
  const TriviaTileLook look = triviaTileLookFor(s, index);
  auto* tile = new QPushButton(materialIcon(look.icon, Qt::white, 20), s.options.at(index), parent);
  tile->setObjectName(QStringLiteral("triviaOption"));
  tile->setProperty("option", index);
  tile->setProperty("fill", look.fill);
  tile->setProperty("glyph", look.icon);
  tile->setIconSize(QSize(20, 20));
  tile->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:1.5px solid %2;border-radius:8px;color:white;"
                                     "padding:10px 12px;text-align:left;font-size:14px;}")
                          .arg(look.fill, look.border));
  TriviaController* c = controller_;
  const int round = s.round;
  // Taps count only while the service still waits for this user's answer.
  connect(tile, &QPushButton::clicked, c, [c, round, index] {
    if (c->canAnswer()) c->answer(round, index);
  });
  return tile;
}

QWidget* TriviaPage::scoresCard(QWidget* parent) {
  const QList<TriviaScore> board = controller_->state().leaderboard();
  if (board.isEmpty()) return nullptr;
  GameScoreEnd scores;
  for (const TriviaScore& entry : board) scores.lines.append({entry.name, entry.score});
  return gameScoreCard(scores, parent, false, "triviaScoresCard");
}

QWidget* TriviaPage::endBody(QWidget* parent) {
  const TriviaNetState& s = controller_->state();
  const QString me = controller_->me();
  const QStringList winners = s.winners();
  const bool won = s.won(me);
  const QString winnerLine = L10n::t(QStringLiteral("game_winner")) + QStringLiteral(": ") + winners.join(QStringLiteral(", "));
  GameScoreEnd end;
  if (winners.isEmpty()) {
    end.headline = L10n::t(s.scores.isEmpty() ? QStringLiteral("trivia_no_scores") : QStringLiteral("game_over"));
  } else if (s.seated(me)) {
    end.headline = L10n::t(won ? QStringLiteral("game_you_win") : QStringLiteral("game_you_lose"));
    if (!won) end.subline = winnerLine;
  } else {
    end.headline = winnerLine;
  }
  end.icon = won ? QStringLiteral("emoji_events") : QStringLiteral("quiz");
  end.iconColour = won ? QColor(kTriviaYellow) : triviaAccent();
  end.headlineColour = won ? QColor(0xFF3BD17F) : QColor(Qt::white);
  for (const TriviaScore& entry : s.leaderboard()) end.lines.append({entry.name, entry.score});
  end.ranked = true;
  end.accent = triviaAccent();
  end.room = channel();
  TriviaController* c = controller_;
  end.playAgain = [c] { c->restart(); };
  return gameScoreEndView(end, parent);
}

void registerTriviaGame() {
  const auto page = [](VoiceSession& session, const QString& channel) -> QWidget* {
    return new TriviaPage(session, channel);
  };
  registerGameEntry(GameEntryLook{QStringLiteral("trivia"), QStringLiteral("game_trivia"), QStringLiteral("tr_tagline"),
                                  QStringLiteral("quiz"), triviaAccent(), QColor(0xFF1E1F22), false, {}, page});
}

}  // namespace tavrune
