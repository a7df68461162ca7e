#include "features/games/vampirkoylu/presentation/vampirkoylu_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/vampirkoylu/presentation/controllers/vampirkoylu_controller.h"
#include "features/games/vampirkoylu/presentation/vampirkoylu_parts.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/widgets/material_icon.h"

namespace tavrune {

namespace {

GameRoomLook vampirkoyluLook() {
  return GameRoomLook::of(QStringLiteral("game_vampir_koylu"), QStringLiteral("nights_stay"), QColor(kVkBlood),
                          QStringLiteral("vk_lobby_prompt"), QStringLiteral("4-12"), 4,
                          QStringLiteral("vk_need_players"))
      .clockIn({QStringLiteral("roles"), QStringLiteral("night"), QStringLiteral("nightResult"), QStringLiteral("day"),
                QStringLiteral("dayResult")},
               true);
}

bool vkNightShown(const QString& phase) {
  return phase == QLatin1String("night") || phase == QLatin1String("nightResult");
}

// A centred column no wider than a phone's, in a row that takes the width.
QWidget* vkCentred(QWidget* body, QWidget* parent) {
  auto* centred = new QWidget(parent);
  auto* row = new QHBoxLayout(centred);
  row->setContentsMargins(0, 8, 0, 0);
  row->addWidget(body);
  return centred;
}

QVBoxLayout* vkColumn(QWidget* body) {
  body->setMaximumWidth(640);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(12, 4, 12, 12);
  column->setSpacing(12);
  return column;
}

void vkAddCentred(QVBoxLayout* column, QWidget* w) {
  if (w) column->addWidget(w, 0, Qt::AlignHCenter);
}

QWidget* vkMatesLine(const QStringList& mates, QWidget* parent) {
  const QString text =
      mates.isEmpty() ? L10n::t(QStringLiteral("vk_mates_none"))
                      : L10n::t(QStringLiteral("vk_mates")) + QStringLiteral(": ") + mates.join(QStringLiteral(", "));
  QLabel* line = vkText(text, 13, false, QColor(kVkRed), parent);
  line->setObjectName(QStringLiteral("vkMates"));
  return line;
}

}  // namespace

VampirkoyluPage::VampirkoyluPage(VoiceSession& session, const QString& channel, QWidget* parent)
    : GameRoomPage(vampirkoyluLook(), session, channel, parent) {
  controller_ = new VampirkoyluController(session, channel, {}, this);
  attach(*controller_);
}

void VampirkoyluPage::onNewState() {
  const int opens = controller_->socket().opens();
  const bool newConnection = opens != opensSeen_;
  opensSeen_ = opens;
  pick_.onSnapshot(controller_->state().nightNo, newConnection);
}

QWidget* VampirkoyluPage::buildPhaseBody(const QString& phase, QWidget* parent) {
  vote_ = {};
  if (phase == QLatin1String("end")) return endBody(parent);
  if (controller_->state().active()) return activeBody(parent);
  return nullptr;
}

QWidget* VampirkoyluPage::activeBody(QWidget* parent) {
  const VampirkoyluNetState& s = controller_->state();
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("vkActive"));
  QVBoxLayout* column = vkColumn(body);
  addHeader(column, body);
  if (!controller_->amPlayer()) {
    QLabel* watching = vkPill(
        L10n::t(QStringLiteral("game_spectating")) + QStringLiteral(" — ") + L10n::t(QStringLiteral("bt_join_next")),
        QColor(kVkBlood), body);
    watching->setObjectName(QStringLiteral("vkSpectating"));
    vkAddCentred(column, watching);
  } else if (s.phase == QLatin1String("roles")) {
    addRolesPhase(column, body);
  } else if (s.phase == QLatin1String("night")) {
    addNightPhase(column, body);
  } else if (s.phase == QLatin1String("nightResult")) {
    addNightResultPhase(column, body);
  } else if (s.phase == QLatin1String("day")) {
    addDayPhase(column, body);
  } else {
    addDayResultPhase(column, body);
  }
  const QStringList dead = s.deadList();
  if (s.phase != QLatin1String("roles") && !dead.isEmpty()) {
    QLabel* line =
        vkText(L10n::t(QStringLiteral("vk_dead_list")) + QStringLiteral(": ") + dead.join(QStringLiteral(", ")), 12,
               false, QColor(255, 255, 255, 130), body);
    line->setObjectName(QStringLiteral("vkDeadList"));
    QFont f = line->font();
    f.setStrikeOut(true);
    line->setFont(f);
    column->addWidget(line);
  }
  column->addStretch(1);
  return vkCentred(body, parent);
}

void VampirkoyluPage::addHeader(QVBoxLayout* column, QWidget* body) {
  const VampirkoyluNetState& s = controller_->state();
  auto* header = new QWidget(body);
  header->setObjectName(QStringLiteral("vkHeader"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  const bool night = vkNightShown(s.phase);
  row->addWidget(materialIconLabel(night ? QStringLiteral("nights_stay") : QStringLiteral("wb_sunny"), 20,
                                   night ? QColor(kVkPurple) : QColor(kVkYellow), header));
  QString title;
  if (night) {
    title = L10n::t(QStringLiteral("vk_night")) + QLatin1Char(' ') + QString::number(s.nightNo);
  } else if (s.phase == QLatin1String("roles")) {
    title = L10n::t(QStringLiteral("vk_your_role"));
  } else {
    title = L10n::t(QStringLiteral("vk_day_title"));
  }
  QLabel* titleLabel = vkText(title, 18, true, Qt::white, header);
  titleLabel->setObjectName(QStringLiteral("vkTitle"));
  titleLabel->setWordWrap(false);
  row->addWidget(titleLabel);
  if (s.phase != QLatin1String("roles") && !s.role.isEmpty()) row->addWidget(vkRoleLabel(s.role, header));
  column->addWidget(header, 0, Qt::AlignHCenter);
}

void VampirkoyluPage::addRolesPhase(QVBoxLayout* column, QWidget* body) {
  const VampirkoyluNetState& s = controller_->state();
  if (s.role.isEmpty()) {
    QLabel* waiting = vkText(L10n::t(QStringLiteral("vk_waiting_role")), 15, false, Qt::white, body);
    waiting->setObjectName(QStringLiteral("vkWaitingRole"));
    column->addWidget(waiting);
    return;
  }
  const VkRoleLook look = vkRoleLook(s.role);
  column->addWidget(vkText(L10n::t(QStringLiteral("vk_your_role")), 12, false, QColor(255, 255, 255, 150), body));
  QLabel* pill = vkPill(L10n::t(look.labelKey), look.colour, body);
  pill->setObjectName(QStringLiteral("vkRolePill"));
  vkAddCentred(column, pill);
  QLabel* hint = vkText(L10n::t(look.hintKey), 14, false, Qt::white, body);
  hint->setObjectName(QStringLiteral("vkRoleHint"));
  column->addWidget(hint);
  if (vkRoleOf(s.role) == VkRole::Vampire) column->addWidget(vkMatesLine(s.mates, body));
}

void VampirkoyluPage::addNightPhase(QVBoxLayout* column, QWidget* body) {
  const VampirkoyluNetState& s = controller_->state();
  if (!controller_->amAlive()) {
    column->addWidget(vkDeadBanner(s, body));
    return;
  }
  if (!controller_->canNightAct()) {
    QLabel* sleeping = vkPill(L10n::t(QStringLiteral("vk_sleeping")), QColor(kVkGrey), body);
    sleeping->setObjectName(QStringLiteral("vkSleeping"));
    vkAddCentred(column, sleeping);
    return;
  }
  const VkRole role = vkRoleOf(s.role);
  const QString prompt = role == VkRole::Vampire  ? QStringLiteral("vk_pick_victim")
                         : role == VkRole::Doctor ? QStringLiteral("vk_pick_protect")
                                                  : QStringLiteral("vk_pick_inspect");
  QLabel* ask = vkPill(L10n::t(prompt), vkRoleLook(s.role).colour, body);
  ask->setObjectName(QStringLiteral("vkNightPrompt"));
  vkAddCentred(column, ask);
  GameVoteChipRow* chips = chipRow([this](const QString& name) { pickNight(name); }, body);
  QList<GameVoteChip> targets;
  for (const QString& name : controller_->nightTargets()) targets.append({name, 0, pick_.marks(name)});
  chips->setChips(targets);
  column->addWidget(chips);
  if (role == VkRole::Vampire && !s.mates.isEmpty()) column->addWidget(vkMatesLine(s.mates, body));
  if (role == VkRole::Seer) {
    if (QWidget* peeks = vkPeekList(s.peeks, body)) column->addWidget(peeks);
  }
  QLabel* acted = vkText(L10n::t(QStringLiteral("vk_acted_count")) + QStringLiteral(": ") + QString::number(s.acted),
                         12, false, QColor(255, 255, 255, 150), body);
  acted->setObjectName(QStringLiteral("vkActed"));
  column->addWidget(acted);
}

void VampirkoyluPage::addNightResultPhase(QVBoxLayout* column, QWidget* body) {
  const VampirkoyluNetState& s = controller_->state();
  QLabel* result =
      s.lastKilled.isEmpty()
          ? vkPill(L10n::t(QStringLiteral("vk_nobody_died")), QColor(kVkGreen), body)
          : vkPill(QStringLiteral("☠ ") + s.lastKilled + QLatin1Char(' ') + L10n::t(QStringLiteral("vk_died")),
                   QColor(kVkRed), body);
  result->setObjectName(QStringLiteral("vkNightResult"));
  vkAddCentred(column, result);
  if (vkRoleOf(s.role) == VkRole::Seer) {
    if (QWidget* peeks = vkPeekList(s.peeks, body)) column->addWidget(peeks);
  }
  if (!controller_->amAlive()) column->addWidget(vkDeadBanner(s, body));
  if (controller_->canNext()) {
    VampirkoyluController* c = controller_;
    vkAddCentred(column, vkNextButton([c] { c->next(); }, body));
  }
}

void VampirkoyluPage::addDayPhase(QVBoxLayout* column, QWidget* body) {
  const VampirkoyluNetState& s = controller_->state();
  if (!controller_->amAlive()) {
    column->addWidget(vkDeadBanner(s, body));
    return;
  }
  QLabel* prompt = vkPill(L10n::t(QStringLiteral("vk_day_prompt")), QColor(kVkBlood), body);
  prompt->setObjectName(QStringLiteral("vkDayPrompt"));
  vkAddCentred(column, prompt);
  VampirkoyluController* c = controller_;
  GameVoteChipRow* chips = chipRow(
      [c](const QString& name) {
        if (c->canVote()) c->vote(name);
      },
      body);
  chips->setTrailing(L10n::t(QStringLiteral("vk_abstain")), [c] {
    if (c->canVote()) c->vote(QString());
  });
  column->addWidget(chips);
  if (vkRoleOf(s.role) == VkRole::Seer) {
    if (QWidget* peeks = vkPeekList(s.peeks, body)) column->addWidget(peeks);
  }
  QLabel* voted = vkText(QString(), 12, false, QColor(255, 255, 255, 150), body);
  voted->setObjectName(QStringLiteral("vkVotedCount"));
  column->addWidget(voted);
  vote_ = VoteView{chips, voted, dayViewKey()};
  showVotes();
}

QString VampirkoyluPage::dayViewKey() const {
  const VampirkoyluNetState& s = controller_->state();
  QStringList key{QString::number(controller_->amPlayer()), QString::number(controller_->amAlive()), s.role};
  for (const VkNetPeek& peek : s.peeks) key << QString::number(peek.n) + peek.t + QString::number(peek.v);
  key << s.deadList();
  return key.join(QLatin1Char('\n'));
}

bool VampirkoyluPage::refreshPhaseBody(const QString& phase) {
  if (phase != QLatin1String("day") || !vote_.chips || !controller_->state().active() || vote_.key != dayViewKey()) {
    return false;
  }
  showVotes();
  return true;
}

void VampirkoyluPage::showVotes() {
  const VampirkoyluNetState& s = controller_->state();
  const std::optional<QString> mine = controller_->myVote();
  const GameVoteTally tally = s.tally();
  const GameUserSet living(s.alive);
  QList<GameVoteChip> chips;
  chips.reserve(s.players.size());
  for (const QString& name : s.players) {
    if (!living.holds(name)) continue;
    chips.append({name, tally.of(name), mine && !mine->isEmpty() && sameGameUser(*mine, name)});
  }
  vote_.chips->setChips(chips);
  vote_.chips->setTrailingMarked(mine && mine->isEmpty());
  vote_.count->setText(L10n::t(QStringLiteral("kam_voted")) + QStringLiteral(": ") + QString::number(s.votes.size()) +
                       QLatin1Char('/') + QString::number(s.alive.size()));
}

void VampirkoyluPage::addDayResultPhase(QVBoxLayout* column, QWidget* body) {
  const VampirkoyluNetState& s = controller_->state();
  QLabel* result = s.lastLynched.isEmpty()
                       ? vkPill(L10n::t(QStringLiteral("vk_no_lynch")), QColor(kVkGrey), body)
                       : vkPill(s.lastLynched + QLatin1Char(' ') + L10n::t(QStringLiteral("vk_lynched")) +
                                    QStringLiteral(" — ") + L10n::t(QStringLiteral("vk_role_was")) +
                                    QStringLiteral(": ") + L10n::t(vkRoleLook(s.lastLynchedRole).labelKey),
                                QColor(kVkRed), body);
  result->setObjectName(QStringLiteral("vkDayResult"));
  vkAddCentred(column, result);
  if (!controller_->amAlive()) column->addWidget(vkDeadBanner(s, body));
  if (controller_->canNext()) {
    VampirkoyluController* c = controller_;
    vkAddCentred(column, vkNextButton([c] { c->next(); }, body));
  }
}

GameVoteChipRow* VampirkoyluPage::chipRow(GameVoteChipRow::Press press, QWidget* parent) {
  auto* chips = new GameVoteChipRow(vkChipLook(parent->font()), std::move(press), parent);
  chips->setObjectName(QStringLiteral("vkChips"));
  return chips;
}

// Only a name that is still a target in the latest snapshot is marked and
// sent: a chip drawn for an older one may be stale.
void VampirkoyluPage::pickNight(const QString& name) {
  const VampirkoyluNetState& s = controller_->state();
  if (!s.isNightTarget(controller_->me(), name)) return;
  pick_.pick(s.nightNo, name);
  rebuildBody();
  controller_->nightPick(name);
}

QWidget* VampirkoyluPage::endBody(QWidget* parent) {
  const VampirkoyluNetState& s = controller_->state();
  const bool village = s.villageWon();
  const QColor colour = village ? QColor(kVkGreen) : QColor(kVkRed);
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("vkEnd"));
  QVBoxLayout* column = vkColumn(body);
  vkAddCentred(column, materialIconLabel(village ? QStringLiteral("wb_sunny") : QStringLiteral("nights_stay"), 56,
                                         colour, body));
  QLabel* headline =
      vkPill(L10n::t(village ? QStringLiteral("vk_win_village") : QStringLiteral("vk_win_vampires")), colour, body);
  headline->setObjectName(QStringLiteral("vkWinner"));
  vkAddCentred(column, headline);
  column->addWidget(vkText(L10n::t(QStringLiteral("vk_roles_title")), 12, false, QColor(255, 255, 255, 150), body));
  for (const VkSeatRole& seat : s.seatRoles()) {
    const QString& name = seat.name;
    auto* line = new QWidget(body);
    line->setObjectName(QStringLiteral("vkEndRole"));
    line->setProperty("name", name);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QLabel* who = vkText(QString(), 14, false, seat.alive ? QColor(Qt::white) : QColor(255, 255, 255, 110), line);
    who->setWordWrap(false);
    who->setText(who->fontMetrics().elidedText(name, Qt::ElideRight, 200));
    row->addWidget(who);
    QLabel* role = vkRoleLabel(seat.role, line);
    line->setProperty("role", role->text());
    row->addWidget(role);
    column->addWidget(line, 0, Qt::AlignHCenter);
  }
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  buttons->addStretch(1);
  auto* close = new QPushButton(L10n::t(QStringLiteral("cv_close")), body);
  close->setObjectName(QStringLiteral("vkClose"));
  close->setStyleSheet(
      QStringLiteral("QPushButton{background:transparent;color:white;border:1px solid "
                     "rgba(255,255,255,120);border-radius:8px;padding:8px 20px;}"));
  connect(close, &QPushButton::clicked, this, [this] { closeGameSurface(this, channel()); });
  buttons->addWidget(close);
  if (!isGlobalMatchRoom(channel())) {
    auto* again = new QPushButton(materialIcon(QStringLiteral("refresh"), Qt::white, 18),
                                  L10n::t(QStringLiteral("game_play_again")), body);
    again->setObjectName(QStringLiteral("vkPlayAgain"));
    again->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;"
                                        "padding:8px 20px;font-weight:bold;}")
                             .arg(QColor(kVkBlood).name()));
    VampirkoyluController* c = controller_;
    connect(again, &QPushButton::clicked, c, [c] { c->restart(); });
    buttons->addWidget(again);
  }
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addStretch(1);
  return vkCentred(body, parent);
}

void registerVampirkoyluGame() {
  const auto page = [](VoiceSession& session, const QString& channel) -> QWidget* {
    return new VampirkoyluPage(session, channel);
  };
  registerGameEntry(GameEntryLook{QStringLiteral("vampirkoylu"),
                                  QStringLiteral("game_vampir_koylu"),
                                  QStringLiteral("vk_tagline"),
                                  QStringLiteral("nights_stay"),
                                  QColor(kVkBlood),
                                  QColor(0xFF1E1F22),
                                  false,
                                  {},
                                  page});
}

}  // namespace tavrune
