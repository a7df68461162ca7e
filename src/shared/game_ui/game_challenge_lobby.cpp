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

QString challengeCardKey(const ChallengeLobbyPlan& plan, const GameChallengeLobbyArgs& args) {
  switch (plan.card) {
    case ChallengeLobbyPlan::Card::None:
      return QString();
    case ChallengeLobbyPlan::Card::Incoming:
      return QStringLiteral("in\n") + args.chFrom;
    case ChallengeLobbyPlan::Card::Outgoing:
      return QStringLiteral("out\n") + args.chTo;
  }
  return QString();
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
  title_ = lobbyText(args_.title, 24, true, columnHost);
  QFont tf = title_->font();
  tf.setWeight(QFont::ExtraBold);
  title_->setFont(tf);
  title_->setAlignment(Qt::AlignCenter);
  column->addWidget(title_);
  subtitle_ = lobbyText(args_.subtitle, 13, false, columnHost);
  subtitle_->setAlignment(Qt::AlignCenter);
  // The lobby stands on the always-dark game page, in the light theme too.
  subtitle_->setStyleSheet(QStringLiteral("color:rgba(255,255,255,138);"));
  column->addWidget(subtitle_);
  cardSlot_ = new QVBoxLayout();
  cardSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(cardSlot_);
  buildRoomCard(columnHost);
  column->addWidget(roomCard_);
  column->addStretch(1);
  outer->addStretch(1);
  outer->addWidget(columnHost, 100);
  outer->addStretch(1);
  setWidget(body);
  showChallengeCard();
  showRoom();
}

void GameChallengeLobby::update(GameChallengeLobbyArgs args) {
  args_ = std::move(args);
  title_->setText(args_.title);
  subtitle_->setText(args_.subtitle);
  showChallengeCard();
  showRoom();
}

void GameChallengeLobby::showChallengeCard() {
  const ChallengeLobbyPlan plan = challengeLobbyPlanFor({}, args_.me, args_.chFrom, args_.chTo);
  const QString key = challengeCardKey(plan, args_);
  if (card_ && key == cardKey_) return;
  cardKey_ = key;
  if (card_) {
    // Later, not now: the press that led here may come from the old card.
    card_->hide();
    card_->deleteLater();
  }
  card_ = challengeCard(widget() ? widget() : this);
  if (card_) cardSlot_->addWidget(card_);
}

QWidget* GameChallengeLobby::challengeCard(QWidget* parent) {
  const ChallengeLobbyPlan plan = challengeLobbyPlanFor({}, args_.me, args_.chFrom, args_.chTo);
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

void GameChallengeLobby::buildRoomCard(QWidget* parent) {
  QFrame* card = lobbyCard(parent, QStringLiteral("gameRoomCard"));
  roomCard_ = card;
  rowsColumn_ = new QVBoxLayout(card);
  rowsColumn_->setContentsMargins(16, 14, 16, 14);
  header_ = lobbyText(QString(), 14, true, card);
  header_->setObjectName(QStringLiteral("gameRoomHeader"));
  rowsColumn_->addWidget(header_);
  waiting_ = lobbyText(L10n::t(QStringLiteral("bs_waiting_players")), 13, false, card);
  waiting_->setObjectName(QStringLiteral("gameRoomWaiting"));
  rowsColumn_->addWidget(waiting_);
  more_ = lobbyText(QString(), 13, false, card);
  more_->setObjectName(QStringLiteral("gameRoomMore"));
  more_->setStyleSheet(QStringLiteral("color:rgba(255,255,255,150);"));
  rowsColumn_->addWidget(more_);
}

GameChallengeLobby::NameRow& GameChallengeLobby::rowAt(int i) {
  while (rows_.size() <= i) {
    NameRow made;
    made.row = new QWidget(roomCard_);
    auto* line = new QHBoxLayout(made.row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(materialIconLabel(QStringLiteral("person"), 18, QColor(Qt::white), made.row));
    made.who = lobbyText(QString(), 14, false, made.row);
    made.who->setObjectName(QStringLiteral("gameRoomName"));
    // Names are mostly Latin: on an Arabic page they still sit beside their icon.
    alignWithLayout(made.who);
    line->addWidget(made.who, 1);
    made.challenge = new QPushButton(L10n::t(QStringLiteral("bs_challenge")), made.row);
    line->addWidget(made.challenge);
    const int index = static_cast<int>(rows_.size());
    connect(made.challenge, &QPushButton::clicked, this, [this, index] {
      if (index < rows_.size() && args_.onChallenge) args_.onChallenge(rows_.at(index).name);
    });
    // Rows sit between the header and the "+N" line.
    rowsColumn_->insertWidget(rowsColumn_->indexOf(more_), made.row);
    rows_.append(made);
  }
  return rows_[i];
}

void GameChallengeLobby::showRoom() {
  // The card alone: the room's others are read only as far as they are shown.
  const ChallengeLobbyPlan plan = challengeLobbyPlanFor({}, args_.me, args_.chFrom, args_.chTo);
  const ShownNames others = args_.joined.without({args_.me}).shown();
  header_->setText(L10n::t(QStringLiteral("bs_in_room")) + QStringLiteral(" (") +
                   QString::number(args_.joined.size()) + QLatin1Char(')'));
  waiting_->setVisible(others.names.isEmpty());
  const QString buttonStyle = QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:6px;"
                                             "padding:4px 10px;}QPushButton:disabled{background:#2B303A;color:#8A9096;}")
                                  .arg(args_.accent.name());
  for (int i = 0; i < others.names.size(); ++i) {
    NameRow& row = rowAt(i);
    const QString& name = others.names.at(i);
    row.name = name;
    if (row.who->text() != name) row.who->setText(name);
    // Every row's button reads the same: the rival it challenges tells them apart.
    row.challenge->setAccessibleDescription(name);
    row.challenge->setObjectName(QStringLiteral("gameChallenge_") + name);
    row.challenge->setEnabled(plan.canChallenge);
    if (row.challenge->styleSheet() != buttonStyle) row.challenge->setStyleSheet(buttonStyle);
    if (row.row->isHidden()) row.row->setVisible(true);
  }
  // Rows of names no longer in the room go; later, not now, as a press on
  // one may have led here.
  while (rows_.size() > others.names.size()) {
    QWidget* gone = rows_.takeLast().row;
    gone->hide();
    gone->deleteLater();
  }
  more_->setText(moreNamesText(others.more));
  more_->setVisible(others.more > 0);
}

}  // namespace tavrune
