#include "features/games/platform/presentation/game_room_lobby.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "features/games/platform/domain/game_room_state.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kRoomLobbyMaxWidth = 480;
constexpr QRgb kRoomLobbyHint = 0xFFFFA726;

QLabel* roomLobbyText(const QString& text, int px, QFont::Weight weight, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);  // user names from the service
  label->setWordWrap(true);
  QFont f = label->font();
  f.setPixelSize(px);
  f.setWeight(weight);
  label->setFont(f);
  return label;
}

}  // namespace

GameRoomLobbyPlan gameRoomLobbyPlanFor(const RoomNames& joined, const QString& me, int minPlayers,
                                       qint64 startInMs) {
  GameRoomLobbyPlan plan;
  // One pass: the order asks for every name, and the user is found on the way.
  LobbyNamesPick pick(kRoomNamesShown);
  const GameUserMatch user(me);
  joined.forEach([&](const QString& name) {
    pick.offer(name);
    if (!plan.joined && user.matches(name)) plan.joined = true;
  });
  plan.names = pick.names();
  plan.moreNames = static_cast<int>(joined.size() - plan.names.size());
  plan.canStart = plan.joined && joined.size() >= minPlayers;
  if (startInMs > 0) plan.startsIn = QString::number(startInMs / 1000 + (startInMs % 1000 != 0 ? 1 : 0));
  return plan;
}

GameRoomLobby::GameRoomLobby(GameRoomLobbyArgs args, QWidget* parent) : QWidget(parent), args_(std::move(args)) {
  setObjectName(QStringLiteral("gameRoomLobby"));
  auto* outer = new QHBoxLayout(this);
  host_ = new QWidget(this);
  host_->setMaximumWidth(kRoomLobbyMaxWidth);
  column_ = new QVBoxLayout(host_);
  column_->setSpacing(12);
  column_->addSpacing(8);
  if (args_.art) {
    if (QWidget* art = args_.art(host_)) column_->addWidget(art, 0, Qt::AlignHCenter);
  }
  title_ = roomLobbyText(QString(), 24, QFont::ExtraBold, host_);
  title_->setObjectName(QStringLiteral("gameRoomLobbyTitle"));
  title_->setAlignment(Qt::AlignCenter);
  column_->addWidget(title_);
  prompt_ = roomLobbyText(QString(), 13, QFont::Normal, host_);
  prompt_->setObjectName(QStringLiteral("gameRoomLobbyPrompt"));
  prompt_->setAlignment(Qt::AlignCenter);
  prompt_->setStyleSheet(QStringLiteral("color:rgba(255,255,255,150);"));
  column_->addWidget(prompt_);
  buildPlayersCard(host_);
  column_->addWidget(card_);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  joinLeave_ = new QPushButton(host_);
  joinLeave_->setObjectName(QStringLiteral("gameRoomJoinLeave"));
  setButtonVariant(joinLeave_, ButtonVariant::outlined);
  joinLeave_->setStyleSheet(QStringLiteral("QPushButton{color:white;border:1px solid rgba(255,255,255,110);"
                                           "border-radius:8px;padding:7px 16px;}"));
  // What the press does follows the frame shown when it lands.
  connect(joinLeave_, &QPushButton::clicked, this, [this] {
    const std::function<void()>& act = joined_ ? args_.onLeave : args_.onJoin;
    if (act) act();
  });
  buttons->addWidget(joinLeave_);
  buttons->addSpacing(10);
  const QColor onAccent = args_.darkOnAccent ? QColor(0xFF1A1A1A) : QColor(Qt::white);
  start_ = new QPushButton(materialIcon(QStringLiteral("play_arrow"), onAccent, 18), L10n::t(QStringLiteral("cv_start")),
                           host_);
  start_->setObjectName(QStringLiteral("gameRoomStart"));
  start_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:8px;"
                                       "padding:7px 18px;font-weight:bold;}"
                                       "QPushButton:disabled{background:#2B303A;color:#8A9096;}")
                            .arg(args_.accent.name(), onAccent.name()));
  connect(start_, &QPushButton::clicked, this, [this] {
    if (args_.onStart) args_.onStart();
  });
  buttons->addWidget(start_);
  buttons->addStretch(1);
  column_->addLayout(buttons);
  buttons_ = buttons;
  if (args_.bar) {
    bar_ = args_.bar(host_);
    if (bar_) column_->addWidget(bar_);
  }

  column_->addStretch(1);
  outer->addStretch(1);
  outer->addWidget(host_, 100);
  outer->addStretch(1);
  show(gameRoomLobbyPlanFor(args_.joined, args_.me, args_.minPlayers, args_.startInMs));
}

void GameRoomLobby::update(GameRoomLobbyArgs args) {
  args.art = args_.art;
  args.bar = args_.bar;
  args_ = std::move(args);
  show(gameRoomLobbyPlanFor(args_.joined, args_.me, args_.minPlayers, args_.startInMs));
}

void GameRoomLobby::buildPlayersCard(QWidget* parent) {
  auto* card = new QFrame(parent);
  card_ = card;
  card->setObjectName(QStringLiteral("gameRoomPlayers"));
  card->setStyleSheet(QStringLiteral("QFrame#gameRoomPlayers{background:rgba(0,0,0,70);border-radius:14px;}"));
  cardColumn_ = new QVBoxLayout(card);
  cardColumn_->setContentsMargins(16, 14, 16, 14);
  cardColumn_->setSpacing(6);
  header_ = roomLobbyText(QString(), 14, QFont::Bold, card);
  header_->setObjectName(QStringLiteral("gameRoomPlayersHeader"));
  cardColumn_->addWidget(header_);
  waiting_ = roomLobbyText(L10n::t(QStringLiteral("bs_waiting_players")), 13, QFont::Normal, card);
  waiting_->setObjectName(QStringLiteral("gameRoomWaiting"));
  waiting_->setStyleSheet(QStringLiteral("color:rgba(255,255,255,150);"));
  cardColumn_->addWidget(waiting_);
  more_ = roomLobbyText(QString(), 13, QFont::Normal, card);
  more_->setObjectName(QStringLiteral("gameRoomMore"));
  more_->setStyleSheet(QStringLiteral("color:rgba(255,255,255,150);"));
  cardColumn_->addWidget(more_);
}

GameRoomLobby::NameRow& GameRoomLobby::rowAt(int i) {
  while (rows_.size() <= i) {
    NameRow made;
    made.row = new QWidget(card_);
    auto* line = new QHBoxLayout(made.row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    made.icon = materialIconLabel(QStringLiteral("person"), 18, args_.accent, made.row);
    line->addWidget(made.icon);
    made.name = roomLobbyText(QString(), 14, QFont::Normal, made.row);
    made.name->setObjectName(QStringLiteral("gameRoomPlayer"));
    // Names are mostly Latin: on an Arabic page they still sit beside their icon.
    alignWithLayout(made.name);
    line->addWidget(made.name, 1);
    // Rows sit between the waiting line and the "+N" line.
    cardColumn_->insertWidget(cardColumn_->indexOf(more_), made.row);
    rows_.append(made);
  }
  return rows_[i];
}

void GameRoomLobby::show(const GameRoomLobbyPlan& plan) {
  title_->setText(args_.title);
  prompt_->setText(args_.prompt);
  header_->setText(L10n::t(QStringLiteral("cv_players_joined")) + QStringLiteral(" (") + args_.rangeText +
                   QStringLiteral(")  ·  ") + QString::number(args_.joined.size()));
  waiting_->setVisible(plan.names.isEmpty());
  for (int i = 0; i < plan.names.size(); ++i) {
    NameRow& row = rowAt(i);
    const QString& name = plan.names.at(i);
    if (row.name->text() != name) row.name->setText(name);
    const QColor colour = args_.nameColour ? args_.nameColour(name) : args_.accent;
    if (!row.colour.isValid() || colour != row.colour) {
      row.colour = colour;
      row.icon->setPixmap(materialPixmap(QStringLiteral("person"), 18, colour));
    }
    // The labels that come and go are only labels: they go now.
    if (!sameGameUser(name, args_.me)) {
      delete row.star;
      row.star = nullptr;
    } else if (!row.star) {
      row.star = roomLobbyText(QStringLiteral("★"), 14, QFont::Bold, row.row);
      row.star->setObjectName(QStringLiteral("gameRoomPlayerMe"));
      row.star->setStyleSheet(QStringLiteral("color:%1;").arg(args_.accent.name()));
      row.row->layout()->addWidget(row.star);
    }
    row.row->setVisible(true);
  }
  // Rows are only labels: those past the names go now.
  while (rows_.size() > plan.names.size()) delete rows_.takeLast().row;
  more_->setText(moreNamesText(plan.moreNames));
  more_->setVisible(plan.moreNames > 0);

  // The game's own section, only while joined; built again only when what
  // it shows changed.
  const QString sectionKey = plan.joined && args_.joinedSectionKey ? args_.joinedSectionKey() : QString();
  const bool keep = plan.joined && section_ && !sectionKey.isEmpty() && sectionKey == sectionKey_;
  if (!keep) {
    if (section_) {
      // Later, not now: the press that led here may come from the old section.
      section_->hide();
      section_->deleteLater();
    }
    sectionKey_ = sectionKey;
    if (plan.joined && args_.joinedSection) {
      section_ = args_.joinedSection(host_);
      if (section_) column_->insertWidget(column_->indexOf(card_) + 1, section_);
    }
  }

  if (joinLeave_->text().isEmpty() || joined_ != plan.joined) {
    joinLeave_->setIcon(materialIcon(plan.joined ? QStringLiteral("logout") : QStringLiteral("login"), Qt::white, 18));
    joinLeave_->setText(L10n::t(plan.joined ? QStringLiteral("cv_leave") : QStringLiteral("cv_join")));
  }
  start_->setEnabled(plan.canStart);
  const int underButtons = column_->indexOf(buttons_) + 1;
  if (plan.canStart) {
    delete hint_;
    hint_ = nullptr;
  } else if (!hint_) {
    hint_ = roomLobbyText(QString(), 12, QFont::Normal, host_);
    hint_->setObjectName(QStringLiteral("gameRoomNeed"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setStyleSheet(QStringLiteral("color:%1;").arg(QColor(kRoomLobbyHint).name()));
    column_->insertWidget(underButtons, hint_);
  }
  if (hint_) hint_->setText(args_.needText);
  if (plan.startsIn.isEmpty()) {
    delete startsIn_;
    startsIn_ = nullptr;
  } else if (!startsIn_) {
    startsIn_ = roomLobbyText(QString(), 14, QFont::Bold, host_);
    startsIn_->setObjectName(QStringLiteral("gameRoomStartsIn"));
    startsIn_->setAlignment(Qt::AlignCenter);
    startsIn_->setStyleSheet(QStringLiteral("color:%1;").arg(args_.accent.name()));
    column_->insertWidget(bar_ ? column_->indexOf(bar_) + 1 : underButtons + (hint_ ? 1 : 0), startsIn_);
  }
  if (startsIn_) {
    startsIn_->setText(L10n::t(QStringLiteral("mm_starting_in")) + QStringLiteral(": ") + plan.startsIn +
                       QLatin1Char('s'));
  }
  joined_ = plan.joined;
}

}  // namespace tavrune
