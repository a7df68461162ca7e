/*
 * Draws the layers that cover a caravan game for a vote, its outcome and the final roles. The
 * constructors build the fixed widgets once, and a refresh reads the controller's state into them.
 * Vote cards and role lines are the exception: they are rebuilt, but only when a text summary of
 * what they show differs from the one kept in shown_. Clicks on a vote, on skip or on new game go
 * straight to the controller and change nothing here, so the layer follows only when a later
 * refresh reads the new state.
 */
#include "features/games/caravan/presentation/caravan_meeting_views.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "features/games/caravan/presentation/caravan_hud.h"
#include "features/games/caravan/presentation/controllers/caravan_controller.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/views/list_state.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

// Plain text format keeps markup characters in a player's name from being read as rich text. The
// second placeholder gets an empty string for normal weight, which leaves the style sheet valid.
QLabel* cvMeetingText(const QString& text, int px, bool bold, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QStringLiteral("color:white;background:transparent;font-size:%1px;%2")
                       .arg(px)
                       .arg(bold ? QStringLiteral("font-weight:bold;") : QString()));
  return l;
}

}  // namespace

// The order of the tests matters: an empty name means nobody was ejected, whatever the role says.
// With a name, "traitor" gives the "was" text, another non-empty role the "not" text, and an empty
// role only says that the player was ejected, so a hidden role is not given away.
QString caravanEjectText(const QString& who, const QString& role) {
  if (who.isEmpty()) return L10n::t(QStringLiteral("cv_no_ejection"));
  if (role == QLatin1String("traitor")) return who + QLatin1Char(' ') + L10n::t(QStringLiteral("cv_eject_was"));
  if (!role.isEmpty()) return who + QLatin1Char(' ') + L10n::t(QStringLiteral("cv_eject_not"));
  return who + QLatin1Char(' ') + L10n::t(QStringLiteral("cv_ejected_suffix"));
}

// --- Meeting ---

CaravanMeetingView::CaravanMeetingView(CaravanController& controller, QWidget* parent)
    : QWidget(parent), c_(controller) {
  setObjectName(QStringLiteral("cvMeeting"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 60, 16, 24);
  column->setSpacing(12);
  column->addWidget(cvMeetingText(L10n::t(QStringLiteral("cv_meeting_title")), 24, true, this));
  chip_ = caravanCountdownChip(0xFF2E86FF, this);
  chip_->setObjectName(QStringLiteral("cvMeetingChip"));
  column->addWidget(chip_, 0, Qt::AlignHCenter);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
  cards_ = new QWidget(scroll);
  // The layout installs itself on cards_, and refresh finds it again through cards_->layout(), so
  // no member holds it.
  new CenteredFlowLayout(12, cards_);
  scroll->setWidget(cards_);
  column->addWidget(scroll, 1);
  skip_ = new QPushButton(L10n::t(QStringLiteral("cv_skip")), this);
  skip_->setObjectName(QStringLiteral("cvSkip"));
  skip_->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:white;border:1px solid "
                                      "rgba(255,255,255,140);border-radius:8px;padding:8px 26px;}"));
  // An empty target stands for skip. It uses up the vote like a name does, but refresh adds it to
  // no card's count.
  connect(skip_, &QPushButton::clicked, this, [this] { c_.vote(QString()); });
  column->addWidget(skip_, 0, Qt::AlignHCenter);
}

namespace {

// The full margins keep the title clear of the page's top controls; a short
// page (a game beside a voice room) gives that room to the cards instead,
// the layer covering those controls anyway.
void cvLayerMargins(QWidget* layer, bool isShort, int top, int bottom, int spacing) {
  // The unchecked cast relies on the layer's top layout being a QVBoxLayout, as the constructors
  // of the meeting and the result make it. A layer with another kind of layout must not be passed
  // here.
  auto* column = static_cast<QVBoxLayout*>(layer->layout());
  column->setContentsMargins(16, isShort ? 8 : top, 16, isShort ? 8 : bottom);
  column->setSpacing(isShort ? 6 : spacing);
}

}  // namespace

// 60, 24 and 12 repeat the margins and spacing set in the constructor. Change both together, or
// the layer jumps at the first call.
void CaravanMeetingView::setShort(bool isShort) { cvLayerMargins(this, isShort, 60, 24, 12); }

// Same pairing with this view's constructor: 60 above, 30 below, 14 between.
void CaravanResultView::setShort(bool isShort) { cvLayerMargins(this, isShort, 60, 30, 14); }

// The alpha of 0xE6 is 230 of 255, about 90 percent, so the world stays faintly visible behind the
// cards.
void CaravanMeetingView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(0xE6121620));
}

void CaravanMeetingView::refresh() {
  const CaravanState& v = c_.view();
  // Set before the early return below, since the countdown moves on while the cards stay the same.
  chip_->setText(caravanCountdownText(v.deadlineMs, c_.now()));
  QHash<QString, int> tally;
  bool voted = false;
  const QString me = c_.me();
  // One pass does two jobs. Named targets are counted unless votes are anonymous, in which case
  // the tally stays empty and no card shows a number. Any entry by this user, a skip included,
  // marks the vote as spent.
  for (const auto& [voter, target] : v.votes.entries()) {
    if (!v.config.anonymousVotes && !target.isEmpty()) ++tally[target];
    if (sameGameUser(voter, me)) voted = true;
  }
  const bool canVote = c_.amAlive() && !voted;
  skip_->setVisible(canVote);
  // The cards change only with the roster, the living, the votes or the vote right.
  QString shown = QString::number(canVote);
  // The summary holds all that the cards depend on. With the right to vote, Ann alive with two
  // votes and Bob dead with none, it reads "1|Ann:1:2|Bob:0:0". Anything new that a card displays
  // must be added here too, or a change of it alone will not reach the screen.
  for (const QString& name : v.roster) {
    shown += QLatin1Char('|') + name + QLatin1Char(':') + QString::number(v.alive.contains(name)) + QLatin1Char(':') +
             QString::number(tally.value(name));
  }
  // Without this return every refresh would replace the buttons, and a press begun on one would
  // lose its click.
  if (shown == shown_) return;
  shown_ = shown;
  QLayout* flow = cards_->layout();
  clearListRows(flow, OldRows::goNextTurn);
  for (const QString& name : v.roster) {
    const bool alive = v.alive.contains(name);
    auto* card = new QWidget(cards_);
    card->setObjectName(QStringLiteral("cvVoteCard"));
    // Keeps the full name on the card, as the label below may hold a shortened one.
    card->setProperty("name", name);
    card->setFixedWidth(150);
    // Lets the style sheet paint background and border on a plain QWidget.
    card->setAttribute(Qt::WA_StyledBackground, true);
    const bool own = sameGameUser(name, me);
    card->setStyleSheet(QStringLiteral("#cvVoteCard{background:%1;border-radius:10px;border:1px solid %2;}")
                            .arg(alive ? QStringLiteral("#1F2733") : QStringLiteral("#15181F"),
                                 own ? QStringLiteral("rgba(255,255,255,90)") : QStringLiteral("transparent")));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(10, 8, 10, 8);
    auto* top = new QHBoxLayout;
    top->addWidget(materialIconLabel(alive ? QStringLiteral("person") : QStringLiteral("person_off"), 16,
                                     QColor(255, 255, 255, alive ? 220 : 90), card));
    auto* who = new QLabel(card);
    who->setTextFormat(Qt::PlainText);
    // The width is measured before the label gets its style sheet. That works because the sheet
    // sets only colour and strike-through; a font size added there would make the 80 pixels wrong.
    who->setText(who->fontMetrics().elidedText(name, Qt::ElideRight, 80));
    alignWithLayout(who);
    who->setStyleSheet(alive ? QStringLiteral("color:white;") : QStringLiteral("color:rgba(255,255,255,90);text-decoration:line-through;"));
    top->addWidget(who, 1);
    if (const int n = tally.value(name); n > 0) {
      auto* count = new QLabel(QString::number(n), card);
      count->setObjectName(QStringLiteral("cvVoteCount"));
      count->setTextFormat(Qt::PlainText);
      count->setStyleSheet(QStringLiteral("color:#FF9F43;font-weight:bold;"));
      top->addWidget(count);
    }
    col->addLayout(top);
    auto* vote = new QPushButton(L10n::t(QStringLiteral("cv_vote")), card);
    vote->setObjectName(QStringLiteral("cvVote"));
    // A viewer who is dead or has voted sees all buttons disabled, and a dead player's button is
    // disabled for everyone. The viewer's own card stays open to a vote while they live.
    vote->setEnabled(canVote && alive);
    vote->setStyleSheet(QStringLiteral("QPushButton{background:#2E86FF;color:white;border:none;border-radius:6px;padding:5px;}"
                                       "QPushButton:disabled{background:rgba(46,134,255,60);color:rgba(255,255,255,110);}"));
    // The name is captured by value, since the handler outlives the loop, and it is the full name
    // rather than the shortened label text.
    connect(vote, &QPushButton::clicked, this, [this, name] { c_.vote(name); });
    col->addWidget(vote);
    flow->addWidget(card);
  }
}

// --- Ejection ---

CaravanEjectScene::CaravanEjectScene(CaravanController& controller, QWidget* parent) : QWidget(parent), c_(controller) {
  setObjectName(QStringLiteral("cvEject"));
  // Clicks fall through to the meeting or the play below while the outcome is shown.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* column = new QVBoxLayout(this);
  text_ = cvMeetingText(QString(), 30, true, this);
  text_->setObjectName(QStringLiteral("cvEjectText"));
  text_->setWordWrap(true);
  column->addWidget(text_);
}

void CaravanEjectScene::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(0xF2050810));
}

void CaravanEjectScene::refresh() {
  text_->setText(caravanEjectText(c_.ejectWho(), c_.ejectRole()));
  // The name is tested as well because caravanEjectText ignores the role when nobody was ejected;
  // the red must not appear on that text.
  const bool traitor = c_.ejectRole() == QLatin1String("traitor") && !c_.ejectWho().isEmpty();
  // A new style sheet replaces the whole old one, so size and weight from the constructor are
  // repeated here with the colour.
  text_->setStyleSheet(QStringLiteral("background:transparent;font-size:30px;font-weight:bold;color:%1;")
                           .arg(traitor ? QStringLiteral("#E23B3B") : QStringLiteral("white")));
}

// --- Result ---

CaravanResultView::CaravanResultView(CaravanController& controller, QWidget* parent) : QWidget(parent), c_(controller) {
  setObjectName(QStringLiteral("cvResult"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 60, 16, 30);
  column->setSpacing(14);
  title_ = cvMeetingText(QString(), 30, true, this);
  title_->setObjectName(QStringLiteral("cvWinner"));
  column->addWidget(title_);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
  auto* inner = new QWidget(scroll);
  lines_ = new QVBoxLayout(inner);
  lines_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  scroll->setWidget(inner);
  column->addWidget(scroll, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* close = new QPushButton(L10n::t(QStringLiteral("cv_close")), this);
  close->setObjectName(QStringLiteral("cvResultClose"));
  close->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:white;border:1px solid "
                                      "rgba(255,255,255,140);border-radius:8px;padding:8px 22px;}"));
  connect(close, &QPushButton::clicked, this, [this] { closeGameSurface(this, c_.channel()); });
  row->addWidget(close);
  // A global match room gets no new game button, only close.
  if (!isGlobalMatchRoom(c_.channel())) {
    auto* again = new QPushButton(materialIcon(QStringLiteral("refresh"), Qt::white, 18),
                                  L10n::t(QStringLiteral("g_new_game")), this);
    again->setObjectName(QStringLiteral("cvResultNewGame"));
    again->setStyleSheet(QStringLiteral("QPushButton{background:#37C871;color:white;border:none;border-radius:8px;"
                                        "padding:8px 22px;font-weight:bold;}"));
    connect(again, &QPushButton::clicked, this, [this] { c_.requestReset(); });
    row->addWidget(again);
  }
  row->addStretch(1);
  column->addLayout(row);
}

void CaravanResultView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(0xF2121620));
}

void CaravanResultView::refresh() {
  const CaravanState& v = c_.view();
  const bool crew = v.winner == QLatin1String("crew");
  // Any winner other than "crew" is shown as a win of the traitors. The title is set before the
  // early return because the summary below covers the roles, not the winner.
  title_->setText(L10n::t(crew ? QStringLiteral("cv_win_crew") : QStringLiteral("cv_win_traitors")));
  title_->setStyleSheet(QStringLiteral("background:transparent;font-size:30px;font-weight:bold;color:%1;")
                            .arg(crew ? QStringLiteral("#37C871") : QStringLiteral("#E23B3B")));
  QList<std::pair<QString, QString>> roles = v.roles.entries();
  // Sorting by the role text puts "crew" before "traitor" simply because c comes before t. The
  // stable sort keeps players of the same role in the order of the entries.
  std::stable_sort(roles.begin(), roles.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  QString shown;
  for (const auto& [name, role] : roles) shown += name + QLatin1Char('=') + role + QLatin1Char('|');
  // The summary reads like "Ann=crew|Bob=traitor|"; while it stays equal, the existing lines and
  // the scroll position are left alone.
  if (shown == shown_) return;
  shown_ = shown;
  clearListRows(lines_, OldRows::goNextTurn);
  for (const auto& [name, role] : roles) {
    const bool traitor = role == QLatin1String("traitor");
    auto* line = new QLabel(lines_->parentWidget());
    line->setObjectName(QStringLiteral("cvResultLine"));
    line->setTextFormat(Qt::PlainText);
    // A role that is not "traitor" is worded as crew.
    line->setText(name + QStringLiteral("  · ") +
                  L10n::t(traitor ? QStringLiteral("cv_was_traitor") : QStringLiteral("cv_was_crew")));
    line->setAlignment(Qt::AlignCenter);
    line->setStyleSheet(traitor ? QStringLiteral("color:#E23B3B;font-size:16px;")
                                : QStringLiteral("color:rgba(255,255,255,150);font-size:16px;"));
    lines_->addWidget(line);
  }
}

}  // namespace tavrune
