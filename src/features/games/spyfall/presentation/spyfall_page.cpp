#include "features/games/spyfall/presentation/spyfall_page.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/spyfall/presentation/controllers/spyfall_controller.h"
#include "features/games/spyfall/presentation/spyfall_guess_sheet.h"
#include "features/games/spyfall/presentation/spyfall_parts.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/game_ui/game_vote_chips.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QColor spyfallAccent() { return QColor(spyfall_colours::kAccent); }

GameRoomLook spyfallLook() {
  return GameRoomLook::of(QStringLiteral("game_spyfall"), QStringLiteral("visibility_off"), spyfallAccent(),
                          QStringLiteral("sp_lobby_prompt"), QStringLiteral("3-8"), 3,
                          QStringLiteral("sp_need_players"))
      .clockIn(
          {QStringLiteral("reveal"), QStringLiteral("question"), QStringLiteral("vote"), QStringLiteral("spyGuess")},
          true);
}

QString spyfallPhaseTitleKey(const QString& phase) {
  if (phase == QLatin1String("reveal")) return QStringLiteral("sp_your_card");
  if (phase == QLatin1String("question")) return QStringLiteral("sp_question_title");
  if (phase == QLatin1String("vote")) return QStringLiteral("sp_vote_title");
  return QStringLiteral("sp_spy_guess_title");
}

// The body's column, centred in the page.
QWidget* spyfallCentred(QWidget* body, QWidget* parent) {
  auto* centred = new QWidget(parent);
  auto* row = new QHBoxLayout(centred);
  row->setContentsMargins(0, 8, 0, 0);
  row->addWidget(body);
  return centred;
}

QPushButton* spyfallButton(const QString& icon, const QString& text, bool filled, QWidget* parent, const char* name) {
  auto* button =
      icon.isEmpty() ? new QPushButton(text, parent) : new QPushButton(materialIcon(icon, Qt::white, 18), text, parent);
  button->setObjectName(QLatin1String(name));
  button->setStyleSheet(filled ? spyfallFilledButtonStyle() : spyfallOutlinedButtonStyle());
  return button;
}

}  // namespace

SpyfallPage::SpyfallPage(VoiceSession& session, const QString& channel, QWidget* parent)
    : GameRoomPage(spyfallLook(), session, channel, parent) {
  controller_ = new SpyfallController(session, channel, {}, this);
  attach(*controller_);
}

BottomSheet* SpyfallPage::guessSheet() const { return guessSheet_.data(); }

QWidget* SpyfallPage::buildPhaseBody(const QString& phase, QWidget* parent) {
  vote_ = {};
  if (phase == QLatin1String("end")) return endBody(parent);
  if (controller_->state().active()) return activeBody(phase, parent);
  return nullptr;
}

QWidget* SpyfallPage::activeBody(const QString& phase, QWidget* parent) {
  const SpyfallNetState& s = controller_->state();
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("spyfallActive"));
  body->setMaximumWidth(680);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(12, 4, 12, 8);
  column->setSpacing(12);
  auto* header = new QHBoxLayout();
  header->setSpacing(8);
  header->addStretch(1);
  header->addWidget(materialIconLabel(QStringLiteral("visibility_off"), 22, spyfallAccent(), body));
  header->addWidget(
      spyfallLabel(L10n::t(spyfallPhaseTitleKey(phase)), 18, QFont::ExtraBold, body, "spyfallPhaseTitle"));
  header->addStretch(1);
  column->addLayout(header);
  if (!controller_->amPlayer()) {
    // A spectator never sees a card, the board or the vote.
    column->addWidget(spyfallPill(L10n::t(QStringLiteral("game_spectating")) + QStringLiteral(" — ") +
                                      L10n::t(QStringLiteral("bt_join_next")),
                                  spyfallAccent(), body, "spyfallSpectating"),
                      0, Qt::AlignHCenter);
  } else if (phase == QLatin1String("reveal")) {
    column->addWidget(spyfallCardPanel(s, true, body));
  } else if (phase == QLatin1String("question")) {
    addQuestionView(body);
  } else if (phase == QLatin1String("vote")) {
    addVoteView(body);
  } else {
    addSpyGuessView(body);
  }
  column->addStretch(1);
  return spyfallCentred(body, parent);
}

QWidget* SpyfallPage::guessButton(bool filled, QWidget* parent) {
  QPushButton* guess = spyfallButton(QStringLiteral("gps_fixed"), L10n::t(QStringLiteral("sp_guess_location")), filled,
                                     parent, "spyfallGuess");
  connect(guess, &QPushButton::clicked, this, [this] { openGuessSheet(); });
  return guess;
}

void SpyfallPage::addQuestionView(QWidget* body) {
  auto* column = static_cast<QVBoxLayout*>(body->layout());
  column->addWidget(spyfallCardPanel(controller_->state(), false, body));
  QLabel* help = spyfallLabel(L10n::t(QStringLiteral("sp_question_help")), 13, QFont::Normal, body, "spyfallHelp");
  help->setAlignment(Qt::AlignCenter);
  help->setWordWrap(true);
  help->setStyleSheet(QStringLiteral("color:rgba(255,255,255,170);"));
  column->addWidget(help);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(10);
  buttons->addStretch(1);
  QPushButton* call = spyfallButton(QStringLiteral("how_to_vote"), L10n::t(QStringLiteral("sp_call_vote")), true, body,
                                    "spyfallCallVote");
  call->setEnabled(controller_->canCallVote());
  SpyfallController* c = controller_;
  connect(call, &QPushButton::clicked, c, [c] { c->callVote(); });
  buttons->addWidget(call);
  if (controller_->canSpyGuess()) buttons->addWidget(guessButton(false, body));
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addWidget(spyfallLocationBoard(controller_->state(), body));
}

void SpyfallPage::addVoteView(QWidget* body) {
  const SpyfallNetState& s = controller_->state();
  auto* column = static_cast<QVBoxLayout*>(body->layout());
  column->addWidget(spyfallCardPanel(s, false, body));
  column->addWidget(spyfallPill(L10n::t(QStringLiteral("sp_vote_prompt")), spyfallAccent(), body, "spyfallVotePrompt"),
                    0, Qt::AlignHCenter);
  SpyfallController* c = controller_;
  // A player may change the vote while it lasts.
  auto* chips = new GameVoteChipRow(
      spyfallVoteChipLook(body->font()),
      [c](const QString& name) {
        if (c->canVote()) c->vote(name);
      },
      body);
  chips->setObjectName(QStringLiteral("spyfallVoteChips"));
  chips->setTrailing(L10n::t(QStringLiteral("vk_abstain")), [c] {
    if (c->canVote()) c->vote(QString());
  });
  column->addWidget(chips);
  QLabel* count = spyfallLabel(QString(), 13, QFont::Normal, body, "spyfallVotedCount");
  count->setAlignment(Qt::AlignCenter);
  count->setStyleSheet(QStringLiteral("color:rgba(255,255,255,170);"));
  column->addWidget(count);
  vote_ = VoteView{chips, count, voteViewKey()};
  showVotes();
}

QString SpyfallPage::voteViewKey() const {
  const SpyfallNetState& s = controller_->state();
  return QStringList{QString::number(controller_->amPlayer()), QString::number(s.haveCard()),
                     QString::number(s.isSpy), QString::number(s.loc), QString::number(s.role)}
      .join(QLatin1Char(','));
}

bool SpyfallPage::refreshPhaseBody(const QString& phase) {
  if (phase != QLatin1String("vote") || !vote_.chips || !controller_->state().active() ||
      vote_.key != voteViewKey()) {
    return false;
  }
  showVotes();
  return true;
}

void SpyfallPage::showVotes() {
  const SpyfallNetState& s = controller_->state();
  const QString me = controller_->me();
  const std::optional<QString> mine = controller_->myVote();
  const GameVoteTally tally = s.tally();
  QList<GameVoteChip> chips;
  chips.reserve(s.players.size());
  for (const QString& name : s.players) {
    if (sameGameUser(name, me)) continue;
    chips.append({name, tally.of(name), mine && !mine->isEmpty() && sameGameUser(*mine, name)});
  }
  vote_.chips->setChips(chips);
  vote_.chips->setTrailingMarked(mine && mine->isEmpty());
  vote_.count->setText(L10n::t(QStringLiteral("kam_voted")) + QStringLiteral(": ") + QString::number(s.votes.size()) +
                       QLatin1Char('/') + QString::number(s.players.size()));
}

void SpyfallPage::addSpyGuessView(QWidget* body) {
  const SpyfallNetState& s = controller_->state();
  auto* column = static_cast<QVBoxLayout*>(body->layout());
  if (controller_->amSpy()) {
    auto* caught = new QWidget(body);
    caught->setObjectName(QStringLiteral("spyfallCaught"));
    auto* inner = new QVBoxLayout(caught);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(12);
    inner->addWidget(spyfallPill(L10n::t(QStringLiteral("sp_caught_guess")), QColor(spyfall_colours::kSpy), caught,
                                 "spyfallCaughtPill"),
                     0, Qt::AlignHCenter);
    inner->addWidget(guessButton(true, caught), 0, Qt::AlignHCenter);
    column->addWidget(caught);
    return;
  }
  column->addWidget(spyfallPill(s.accused + QStringLiteral(" — ") + L10n::t(QStringLiteral("sp_caught_waiting")),
                                QColor(spyfall_colours::kWaiting), body, "spyfallCaughtWaiting"),
                    0, Qt::AlignHCenter);
}

QCoro::Task<> SpyfallPage::openGuessSheet() {
  if (guessSheet_ && !guessSheet_->isClosing()) co_return;
  QPointer<SpyfallPage> self(this);
  QCoro::Task<std::optional<int>> sheet = showSpyfallGuessSheet(this, &guessSheet_);
  const std::optional<int> picked = co_await std::move(sheet);
  if (!self) co_return;
  // The game may have moved on while the sheet was up.
  if (picked && controller_->canSpyGuess()) controller_->spyGuess(*picked);
}

QWidget* SpyfallPage::endBody(QWidget* parent) {
  const SpyfallNetState& s = controller_->state();
  const bool agents = s.agentsWon();
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("spyfallEnd"));
  body->setMaximumWidth(560);
  auto* column = new QVBoxLayout(body);
  column->setSpacing(12);
  const QColor side(agents ? spyfall_colours::kAgents : spyfall_colours::kSpy);
  QLabel* icon =
      materialIconLabel(agents ? QStringLiteral("verified_user") : QStringLiteral("visibility_off"), 56, side, body);
  icon->setObjectName(QStringLiteral("spyfallEndIcon"));
  icon->setProperty("glyph", agents ? QStringLiteral("verified_user") : QStringLiteral("visibility_off"));
  column->addWidget(icon, 0, Qt::AlignHCenter);
  column->addWidget(spyfallPill(L10n::t(agents ? QStringLiteral("sp_win_agents") : QStringLiteral("sp_win_spy")), side,
                                body, "spyfallWinPill"),
                    0, Qt::AlignHCenter);
  QLabel* spy =
      spyfallLabel(QStringLiteral("🕵  ") + L10n::t(QStringLiteral("sp_spy_was")) + QStringLiteral(": ") + s.endSpy,
                   15, QFont::Bold, body, "spyfallSpyWas");
  spy->setAlignment(Qt::AlignCenter);
  spy->setStyleSheet(QStringLiteral("color:white;"));
  column->addWidget(spy);
  QLabel* place = spyfallLabel(
      QStringLiteral("📍  ") + L10n::t(QStringLiteral("sp_location_was")) + QStringLiteral(": ") + s.endLocation(), 14,
      QFont::Normal, body, "spyfallLocationWas");
  place->setAlignment(Qt::AlignCenter);
  column->addWidget(place);
  QLabel* guess = nullptr;
  if (s.spyGuessed) {
    guess = spyfallLabel(
        L10n::t(s.spyGuessRight ? QStringLiteral("sp_spy_guessed_right") : QStringLiteral("sp_spy_guessed_wrong")), 14,
        QFont::DemiBold, body, "spyfallGuessLine");
    guess->setStyleSheet(QStringLiteral("color:%1;")
                             .arg(QColor(s.spyGuessRight ? spyfall_colours::kSpy : spyfall_colours::kAgents).name()));
  } else if (s.accusedWasSpy) {
    guess = spyfallLabel(L10n::t(QStringLiteral("sp_spy_silent")), 14, QFont::Normal, body, "spyfallGuessLine");
    guess->setStyleSheet(QStringLiteral("color:rgba(255,255,255,150);"));
  }
  if (guess) {
    guess->setAlignment(Qt::AlignCenter);
    guess->setWordWrap(true);
    column->addWidget(guess);
  }
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  buttons->addStretch(1);
  QPushButton* close = spyfallButton(QString(), L10n::t(QStringLiteral("cv_close")), false, body, "spyfallClose");
  connect(close, &QPushButton::clicked, this, [this] { closeGameSurface(this, channel()); });
  buttons->addWidget(close);
  if (!isGlobalMatchRoom(channel())) {
    QPushButton* again = spyfallButton(QStringLiteral("refresh"), L10n::t(QStringLiteral("game_play_again")), true,
                                       body, "spyfallPlayAgain");
    SpyfallController* c = controller_;
    connect(again, &QPushButton::clicked, c, [c] { c->restart(); });
    buttons->addWidget(again);
  }
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addStretch(1);
  return spyfallCentred(body, parent);
}

void registerSpyfallGame() {
  const auto page = [](VoiceSession& session, const QString& channel) -> QWidget* {
    return new SpyfallPage(session, channel);
  };
  registerGameEntry(GameEntryLook{QStringLiteral("spyfall"),
                                  QStringLiteral("game_spyfall"),
                                  QStringLiteral("sp_tagline"),
                                  QStringLiteral("visibility_off"),
                                  spyfallAccent(),
                                  QColor(0xFF1E1F22),
                                  false,
                                  {},
                                  page});
}

}  // namespace tavrune
