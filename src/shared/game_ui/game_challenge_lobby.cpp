#include "shared/game_ui/game_challenge_lobby.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kLobbyMaxWidth = 460;

QFrame* lobbyCard(QWidget* parent, const QString& name) {
  auto* card = new QFrame(parent);
  card->setObjectName(name);
  card->setStyleSheet(QStringLiteral("QFrame#%1{background:#13242F;border-radius:14px;}QLabel{color:white;}").arg(name));
  return card;
}

QLabel* lobbyText(const QString& text, int px, bool bold, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);  // service names
  label->setWordWrap(true);
  QFont f = label->font();
  f.setPixelSize(px);
  f.setBold(bold);
  label->setFont(f);
  return label;
}

}  // namespace

GameChallengeLobby::GameChallengeLobby(GameChallengeLobbyArgs args, QWidget* parent)
    : QScrollArea(parent), args_(std::move(args)) {
  setObjectName(QStringLiteral("gameChallengeLobby"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(this);
  auto* outer = new QHBoxLayout(body);
  auto* columnHost = new QWidget(body);
  columnHost->setMaximumWidth(kLobbyMaxWidth);
  auto* column = new QVBoxLayout(columnHost);
  column->setSpacing(12);
  auto* title = lobbyText(args_.title, 24, true, columnHost);
  QFont tf = title->font();
  tf.setWeight(QFont::ExtraBold);
  title->setFont(tf);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  auto* subtitle = lobbyText(args_.subtitle, 13, false, columnHost);
  subtitle->setAlignment(Qt::AlignCenter);
  // The lobby stands on the always-dark game page, in the light theme too.
  subtitle->setStyleSheet(QStringLiteral("color:rgba(255,255,255,138);"));
  column->addWidget(subtitle);
  if (QWidget* card = challengeCard(columnHost)) column->addWidget(card);
  column->addWidget(roomCard(columnHost));
  column->addStretch(1);
  outer->addStretch(1);
  outer->addWidget(columnHost, 100);
  outer->addStretch(1);
  setWidget(body);
}

QWidget* GameChallengeLobby::challengeCard(QWidget* parent) {
  const ChallengeLobbyPlan plan = challengeLobbyPlanFor(args_.joined, args_.me, args_.chFrom, args_.chTo);
  if (plan.card == ChallengeLobbyPlan::Card::None) return nullptr;
  QFrame* card = lobbyCard(parent, QStringLiteral("gameChallengeCard"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  if (plan.card == ChallengeLobbyPlan::Card::Incoming) {
    auto* text = lobbyText(args_.chFrom + QLatin1Char(' ') + L10n::t(QStringLiteral("bs_challenged_you")), 16, true, card);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* accept = new QPushButton(L10n::t(QStringLiteral("bs_accept")), card);
    accept->setObjectName(QStringLiteral("gameChallengeAccept"));
    accept->setStyleSheet(QStringLiteral("QPushButton{background:#2E7D32;color:white;border:none;border-radius:8px;"
                                         "padding:6px 14px;font-weight:bold;}"));
    connect(accept, &QPushButton::clicked, this, [this] {
      if (args_.onAccept) args_.onAccept();
    });
    auto* decline = new QPushButton(L10n::t(QStringLiteral("bs_decline")), card);
    decline->setObjectName(QStringLiteral("gameChallengeDecline"));
    setButtonVariant(decline, ButtonVariant::outlined);
    connect(decline, &QPushButton::clicked, this, [this] {
      if (args_.onDecline) args_.onDecline();
    });
    row->addWidget(accept);
    row->addWidget(decline);
  } else {
    auto* text = lobbyText(args_.chTo + QLatin1Char(' ') + L10n::t(QStringLiteral("bs_waiting_reply")), 16, true, card);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* withdraw = new QPushButton(L10n::t(QStringLiteral("cv_close")), card);
    withdraw->setObjectName(QStringLiteral("gameChallengeWithdraw"));
    setButtonVariant(withdraw, ButtonVariant::outlined);
    connect(withdraw, &QPushButton::clicked, this, [this] {
      if (args_.onDecline) args_.onDecline();
    });
    row->addWidget(withdraw);
  }
  row->addStretch(1);
  column->addLayout(row);
  return card;
}

QWidget* GameChallengeLobby::roomCard(QWidget* parent) {
  const ChallengeLobbyPlan plan = challengeLobbyPlanFor(args_.joined, args_.me, args_.chFrom, args_.chTo);
  QFrame* card = lobbyCard(parent, QStringLiteral("gameRoomCard"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  auto* header = lobbyText(
      L10n::t(QStringLiteral("bs_in_room")) + QStringLiteral(" (") + QString::number(args_.joined.size()) + QLatin1Char(')'),
      14, true, card);
  header->setObjectName(QStringLiteral("gameRoomHeader"));
  column->addWidget(header);
  if (plan.others.isEmpty()) {
    auto* waiting = lobbyText(L10n::t(QStringLiteral("bs_waiting_players")), 13, false, card);
    waiting->setObjectName(QStringLiteral("gameRoomWaiting"));
    column->addWidget(waiting);
    return card;
  }
  for (const QString& name : plan.others) {
    auto* row = new QHBoxLayout();
    row->addWidget(materialIconLabel(QStringLiteral("person"), 18, QColor(Qt::white), card));
    auto* who = lobbyText(name, 14, false, card);
    who->setObjectName(QStringLiteral("gameRoomName"));
    // Names are mostly Latin: on an Arabic page they still sit beside their icon.
    alignWithLayout(who);
    row->addWidget(who, 1);
    auto* challenge = new QPushButton(L10n::t(QStringLiteral("bs_challenge")), card);
    challenge->setObjectName(QStringLiteral("gameChallenge_") + name);
    challenge->setEnabled(plan.canChallenge);
    challenge->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:6px;"
                                            "padding:4px 10px;}QPushButton:disabled{background:#2B303A;color:#8A9096;}")
                                 .arg(args_.accent.name()));
    connect(challenge, &QPushButton::clicked, this, [this, name] {
      if (args_.onChallenge) args_.onChallenge(name);
    });
    row->addWidget(challenge);
    column->addLayout(row);
  }
  return card;
}

}  // namespace tavrune
