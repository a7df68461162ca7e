/*
 * Builds the card shown before a round: who has joined, the round's settings, and the join and
 * start buttons. The widgets are made once in the constructor, and refresh() fills them from the
 * controller, rebuilding the roster when the list of names has changed. A press on a setting edits
 * a copy of the controller's configuration and hands it back whole, so the card holds no settings
 * of its own. Setting rows are tied to refresh() by short string keys that must match on both
 * sides. On a short page setShort() moves the title into the scrolling part to leave more height
 * for the rest.
 */
#include "features/games/caravan/presentation/caravan_lobby_card.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "features/games/caravan/presentation/controllers/caravan_controller.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/toggle_switch.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tavrune {

namespace {

// Used as the second number in the roster heading. Nothing in this card holds the number of
// players to it.
constexpr int kLobbyShownLimit = 10;

// An id other than "bazaar" reads as the camp, and lobbyNextMap() treats it the same way, so an
// unknown id steps on to the bazaar.
QString lobbyMapName(const QString& id) {
  return id == QLatin1String("bazaar") ? QStringLiteral("Pazar") : QStringLiteral("Kamp");
}

QString lobbyNextMap(const QString& id) {
  return id == QLatin1String("bazaar") ? QStringLiteral("camp") : QStringLiteral("bazaar");
}

QToolButton* lobbyStepButton(const char* icon, const char* tipKey, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setIcon(materialIcon(QString::fromLatin1(icon), Qt::white, 20));
  b->setToolTip(L10n::t(QString::fromLatin1(tipKey)));
  b->setAutoRaise(true);
  b->setFixedSize(30, 30);
  return b;
}

}  // namespace

// Creates all rows before the closing refresh(), which looks up their value labels and switches by
// key without testing for null.
CaravanLobbyCard::CaravanLobbyCard(CaravanController& controller, QWidget* parent) : QFrame(parent), c_(controller) {
  setObjectName(QStringLiteral("cvLobby"));
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("#cvLobby{background:rgba(28,22,15,235);border:1px solid rgba(255,255,255,30);"
                               "border-radius:16px;} QLabel{color:white;background:transparent;}"));
  auto* column = new QVBoxLayout(this);
  column_ = column;
  column->setContentsMargins(20, 18, 20, 16);
  column->setSpacing(8);
  header_ = new QWidget(this);
  auto* headerColumn = new QVBoxLayout(header_);
  headerColumn->setContentsMargins(0, 0, 0, 0);
  headerColumn->setSpacing(8);
  auto* title = new QLabel(L10n::t(QStringLiteral("cv_title")), header_);
  title->setObjectName(QStringLiteral("cvLobbyTitle"));
  title->setStyleSheet(QStringLiteral("font-size:24px;font-weight:bold;"));
  headerColumn->addWidget(title);
  auto* tagline = new QLabel(L10n::t(QStringLiteral("cv_tagline")), header_);
  tagline->setStyleSheet(QStringLiteral("color:rgba(255,255,255,170);"));
  tagline->setWordWrap(true);
  headerColumn->addWidget(tagline);
  column->addWidget(header_);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("cvLobbyScroll"));
  // Lets the content follow the width of the view, so the rows stretch with the card and scroll
  // when the height runs out.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
  auto* inner = new QWidget(scroll);
  auto* innerColumn = new QVBoxLayout(inner);
  inner_ = innerColumn;
  innerColumn->setContentsMargins(0, 6, 6, 6);
  innerColumn->setSpacing(6);
  heading_ = new QLabel(inner);
  heading_->setObjectName(QStringLiteral("cvRosterHeading"));
  heading_->setTextFormat(Qt::PlainText);
  heading_->setStyleSheet(QStringLiteral("font-weight:bold;"));
  innerColumn->addWidget(heading_);
  // The names get a layout of their own, so refresh() can empty it without touching the heading
  // above or the settings below.
  roster_ = new QVBoxLayout;
  roster_->setSpacing(4);
  innerColumn->addLayout(roster_);
  auto* line = new QFrame(inner);
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color:rgba(255,255,255,40);"));
  innerColumn->addWidget(line);
  auto* settings = new QLabel(L10n::t(QStringLiteral("cv_settings")), inner);
  settings->setStyleSheet(QStringLiteral("font-weight:bold;"));
  innerColumn->addWidget(settings);

  CaravanController* c = &c_;
  // Reads the configuration at the moment of the press, not when the row was built, so an edit
  // changes its own field and carries the other current values along. It doesn't touch the labels
  // itself; they follow with the next refresh(). The step handlers keep their own copies of this
  // lambda, since they outlive the constructor.
  const auto change = [c](const std::function<void(CaravanConfig&)>& edit) {
    CaravanConfig next = c->lobbyConfig();
    edit(next);
    c->setLobbyConfig(next);
  };
  // With two maps a step either way leads to the other one, so the direction is ignored.
  addStepRow(innerColumn, QStringLiteral("map"), QStringLiteral("cv_map"),
             [change](int) { change([](CaravanConfig& k) { k.mapId = lobbyNextMap(k.mapId); }); });
  addStepRow(innerColumn, QStringLiteral("impostors"), QStringLiteral("cv_impostors"), [change](int d) {
    // Zero is a valid choice, shown as "auto" by refresh(), so stepping down from 1 gives auto and
    // a further step stays there.
    change([d](CaravanConfig& k) { k.impostors = std::clamp(k.impostors + d, 0, 3); });
  });
  addStepRow(innerColumn, QStringLiteral("cooldown"), QStringLiteral("cv_kill_cooldown"), [change](int d) {
    // Steps of 5 seconds within 10 to 60. The clamp also pulls uneven values to the limit: 12000
    // less 5000 is 7000 and becomes 10000.
    change([d](CaravanConfig& k) { k.killCooldownMs = std::clamp(k.killCooldownMs + d * 5000, 10000, 60000); });
  });
  addStepRow(innerColumn, QStringLiteral("tasks"), QStringLiteral("cv_num_tasks"), [change](int d) {
    change([d](CaravanConfig& k) { k.tasksPerCrew = std::clamp(k.tasksPerCrew + d, 1, 6); });
  });
  addStepRow(innerColumn, QStringLiteral("meeting"), QStringLiteral("cv_meeting_time"), [change](int d) {
    // Steps of 15 seconds within 30 to 180, so from 180 a further step up changes nothing.
    change([d](CaravanConfig& k) { k.meetingSec = std::clamp(k.meetingSec + d * 15, 30, 180); });
  });
  addToggleRow(innerColumn, QStringLiteral("confirm"), QStringLiteral("cv_confirm_ejects"),
               [change](bool on) { change([on](CaravanConfig& k) { k.confirmEjects = on; }); });
  addToggleRow(innerColumn, QStringLiteral("anonymous"), QStringLiteral("cv_anon_votes"),
               [change](bool on) { change([on](CaravanConfig& k) { k.anonymousVotes = on; }); });
  // Takes up spare height so the rows stay together at the top instead of spreading out.
  innerColumn->addStretch(1);
  scroll->setWidget(inner);
  column->addWidget(scroll, 1);

  auto* buttons = new QHBoxLayout;
  join_ = new QPushButton(this);
  join_->setObjectName(QStringLiteral("cvJoin"));
  join_->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:white;border:1px solid "
                                      "rgba(255,255,255,120);border-radius:8px;padding:8px 18px;}"));
  connect(join_, &QPushButton::clicked, this, [this] {
    // Decided at the click from the current list, with the same test refresh() uses for the
    // caption. If the list changed since the last refresh, the press follows the list and not the
    // caption.
    if (gameUsersHold(c_.present(), c_.me())) {
      c_.leaveLobby();
    } else {
      c_.joinLobby();
    }
  });
  buttons->addWidget(join_);
  buttons->addStretch(1);
  start_ = new QPushButton(L10n::t(QStringLiteral("cv_start")), this);
  start_->setObjectName(QStringLiteral("cvStart"));
  start_->setStyleSheet(QStringLiteral(
      "QPushButton{background:#37C871;color:white;border:none;border-radius:8px;padding:8px 22px;font-weight:bold;}"
      "QPushButton:disabled{background:rgba(55,200,113,70);color:rgba(255,255,255,120);}"));
  connect(start_, &QPushButton::clicked, this, [this] { c_.requestStart(); });
  buttons->addWidget(start_);
  column->addLayout(buttons);
  need_ = new QLabel(L10n::t(QStringLiteral("cv_need_players")), this);
  need_->setObjectName(QStringLiteral("cvNeedPlayers"));
  need_->setStyleSheet(QStringLiteral("color:#FF9F43;"));
  need_->setWordWrap(true);
  column->addWidget(need_);
  startingIn_ = new QLabel(this);
  startingIn_->setObjectName(QStringLiteral("cvStartingIn"));
  startingIn_->setTextFormat(Qt::PlainText);
  startingIn_->setStyleSheet(QStringLiteral("color:#37C871;font-weight:bold;"));
  column->addWidget(startingIn_);
  refresh();
}

// Adds a row with a less and a more button that call `step` with -1 and 1; the limits belong to
// the callback. `column` must already be installed on a widget, because its parentWidget() becomes
// the parent of the controls. The value label starts out empty and is registered under `key` for
// refresh() to fill.
void CaravanLobbyCard::addStepRow(QVBoxLayout* column, const QString& key, const QString& labelKey,
                                  std::function<void(int)> step) {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(L10n::t(labelKey), column->parentWidget());
  row->addWidget(label, 1);
  QToolButton* minus = lobbyStepButton("remove_circle_outline", "decrease", column->parentWidget());
  minus->setObjectName(QStringLiteral("cvLess_") + key);
  row->addWidget(minus);
  auto* value = new QLabel(column->parentWidget());
  value->setObjectName(QStringLiteral("cvValue_") + key);
  value->setFixedWidth(44);
  value->setAlignment(Qt::AlignCenter);
  row->addWidget(value);
  QToolButton* plus = lobbyStepButton("add_circle_outline", "increase", column->parentWidget());
  plus->setObjectName(QStringLiteral("cvMore_") + key);
  row->addWidget(plus);
  connect(minus, &QToolButton::clicked, this, [step] { step(-1); });
  connect(plus, &QToolButton::clicked, this, [step] { step(1); });
  values_.insert(key, value);
  column->addLayout(row);
}

void CaravanLobbyCard::addToggleRow(QVBoxLayout* column, const QString& key, const QString& labelKey,
                                    std::function<void(bool)> set) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(L10n::t(labelKey), column->parentWidget()), 1);
  auto* toggle = new ToggleSwitch(column->parentWidget());
  toggle->setObjectName(QStringLiteral("cvToggle_") + key);
  // The caption is a separate label, so the switch needs the text as its own name for screen
  // readers.
  toggle->setAccessibleName(L10n::t(labelKey));
  toggle->setTrackColours(QColor(0xFF37C871), QColor(255, 255, 255, 50));
  connect(toggle, &ToggleSwitch::clicked, this, [set](bool on) { set(on); });
  row->addWidget(toggle);
  toggles_.insert(key, toggle);
  column->addLayout(row);
}

// Can be called as often as needed: the texts are simply set again, and the costlier roster is
// guarded by a comparison. It must not run before the constructor has added all the rows.
void CaravanLobbyCard::refresh() {
  const QStringList present = c_.present();
  heading_->setText(QStringLiteral("%1 (%2/%3)")
                        .arg(L10n::t(QStringLiteral("cv_players_joined")))
                        .arg(present.size())
                        .arg(kLobbyShownLimit));
  // The comparison includes order, so the same people in another order also rebuild the lines.
  if (present != shownRoster_) {
    shownRoster_ = present;
    // takeAt() returns null once the layout is empty, which ends the loop. It hands over the item,
    // so that is deleted here; deleting it doesn't delete the widget it held, which needs its own
    // deleteLater().
    while (QLayoutItem* item = roster_->takeAt(0)) {
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    const ShownNames shown = firstNames(present);
    for (const QString& name : shown.names) {
      auto* line = new QWidget(heading_->parentWidget());
      line->setObjectName(QStringLiteral("cvRosterLine"));
      auto* row = new QHBoxLayout(line);
      row->setContentsMargins(0, 0, 0, 0);
      row->addWidget(materialIconLabel(QStringLiteral("person"), 16, QColor(255, 255, 255, 170), line));
      auto* who = new QLabel(name, line);
      who->setTextFormat(Qt::PlainText);
      // A Latin name still sits on the reading side of an Arabic page.
      alignWithLayout(who);
      row->addWidget(who, 1);
      roster_->addWidget(line);
    }
    // firstNames() may hold some people back, and one closing line then speaks for the rest, while
    // the heading still counts them all.
    if (shown.more > 0) {
      auto* more = new QLabel(moreNamesText(shown.more), heading_->parentWidget());
      more->setTextFormat(Qt::PlainText);
      roster_->addWidget(more);
    }
  }
  const CaravanConfig& k = c_.lobbyConfig();
  values_.value(QStringLiteral("map"))->setText(lobbyMapName(k.mapId));
  values_.value(QStringLiteral("impostors"))
      ->setText(k.impostors == 0 ? L10n::t(QStringLiteral("cv_auto")) : QString::number(k.impostors));
  // Rounded to the nearest second, with halves going up: 12500 ms reads 13s.
  values_.value(QStringLiteral("cooldown"))->setText(QStringLiteral("%1s").arg(std::lround(k.killCooldownMs / 1000.0)));
  values_.value(QStringLiteral("tasks"))->setText(QString::number(k.tasksPerCrew));
  values_.value(QStringLiteral("meeting"))->setText(QStringLiteral("%1s").arg(k.meetingSec));
  toggles_.value(QStringLiteral("confirm"))->setChecked(k.confirmEjects);
  toggles_.value(QStringLiteral("anonymous"))->setChecked(k.anonymousVotes);
  join_->setText(L10n::t(gameUsersHold(present, c_.me()) ? QStringLiteral("cv_leave") : QStringLiteral("cv_join")));
  start_->setEnabled(c_.canStart());
  // The exact opposite of the start button's state, so a disabled button comes with the hint below
  // it.
  need_->setVisible(!c_.canStart());
  const qint64 startIn = c_.view().startInMs;
  startingIn_->setVisible(startIn > 0);
  if (startIn > 0) {
    // Rounded up like the countdown in the HUD: 2300 ms left gives 3299 / 1000 = 3, and the line
    // is hidden before it could read 0.
    startingIn_->setText(QStringLiteral("%1: %2s").arg(L10n::t(QStringLiteral("mm_starting_in"))).arg((startIn + 999) / 1000));
  }
}

// Moves the same header widget between the scrolling column and the fixed one instead of keeping
// two copies. Calls that don't change the mode return at once, so the layouts aren't disturbed by
// repeated ones.
void CaravanLobbyCard::setShort(bool isShort) {
  if (isShort == short_) return;
  short_ = isShort;
  if (isShort) {
    // Inserting the widget takes it out of its old layout and gives it the new layout's parent, so
    // no separate removal is needed. Index 0 keeps it above the roster heading here and above the
    // scroll area in the other branch.
    inner_->insertWidget(0, header_);
  } else {
    column_->insertWidget(0, header_);
  }
  column_->setContentsMargins(20, isShort ? 10 : 18, 20, isShort ? 10 : 16);
  // Changing a widget's parent hides it, so it has to be shown again after the move.
  header_->show();
}

}  // namespace tavrune
