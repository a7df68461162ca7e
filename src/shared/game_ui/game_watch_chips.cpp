/*
 * Shows the player and watcher pills and keeps them in step with the room's people. setPeople
 * hands each list to showPill, which has makePill build a pill once its list first has names, and
 * rewrites the text only when something changed. Such a change also clears menuFilled, marking the
 * menu's lines stale; fillMenu makes them again when the menu opens, or at once if it is open
 * already.
 */
#include "shared/game_ui/game_watch_chips.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "shared/status/app_layer.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace tavrune {

namespace {

const QColor kPlayingGreen(0xFF3BA55D);
const QColor kWatchingBlue(0xFF5865F2);

}  // namespace

GameWatchChips::GameWatchChips(const RoomNames& players, const RoomNames& watchers, QString me, bool compact, QWidget* parent)
    : QWidget(parent), me_(std::move(me)), compact_(compact) {
  setObjectName(QStringLiteral("gameWatchChips"));
  markAppLayer(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  // The fixed look of both pills is set before setPeople runs, because makePill reads it; button
  // and menu stay null until there are names.
  playing_ = Pill{nullptr, nullptr, QStringLiteral("gameChipPlaying"), QStringLiteral("sports_esports"), kPlayingGreen,
                  QStringLiteral("g_playing")};
  watching_ = Pill{nullptr, nullptr, QStringLiteral("gameChipWatching"), QStringLiteral("visibility"), kWatchingBlue,
                   QStringLiteral("g_watching")};
  setPeople(players, watchers, compact);
}

void GameWatchChips::makePill(Pill& pill) {
  const QString& name = pill.name;
  const QColor& colour = pill.colour;
  auto* button = new QToolButton(this);
  pill.button = button;
  button->setObjectName(name);
  button->setIcon(materialIcon(pill.icon, colour, 15));
  button->setIconSize(QSize(15, 15));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setCursor(Qt::PointingHandCursor);
  QColor tint = colour;
  tint.setAlphaF(0.15);
  // Only the background carries the alpha: the green at 0.15 becomes #263ba55d, while the border
  // keeps the solid #3ba55d.
  button->setStyleSheet(QStringLiteral("QToolButton{background:%1;border:1px solid %2;border-radius:12px;padding:2px 8px;"
                                       "font-weight:bold;}")
                            .arg(tint.name(QColor::HexArgb), colour.name()));
  pill.menu = new QMenu(button);
  pill.menu->setObjectName(name + QStringLiteral("Menu"));
  QMenu* menu = pill.menu;
  connect(button, &QToolButton::clicked, button,
          [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
  // The lines are made when the list opens, not on every frame.
  Pill* shown = &pill;
  // The lambda keeps a pointer to the Pill, which holds because both pills are members of this
  // widget; a Pill in a container that moves its elements would leave it dangling.
  connect(menu, &QMenu::aboutToShow, this, [this, shown] { fillMenu(*shown); });
  // Players first, then watchers, whichever came first.
  static_cast<QHBoxLayout*>(layout())->insertWidget(&pill == &playing_ ? 0 : layout()->count(), button);
}

void GameWatchChips::setPeople(const RoomNames& players, const RoomNames& watchers, bool compact) {
  if (compact != compact_) {
    compact_ = compact;
    // A count of -1 equals no total, so showPill gets past its early return and writes the text in
    // its other form even when the names are the same.
    playing_.count = -1;
    watching_.count = -1;
  }
  showPill(playing_, players);
  showPill(watching_, watchers);
  setVisible(!players.isEmpty() || !watchers.isEmpty());
}

void GameWatchChips::showPill(Pill& pill, const RoomNames& names) {
  if (!pill.button && names.isEmpty()) return;
  if (!pill.button) makePill(pill);
  pill.button->setVisible(!names.isEmpty());
  const ShownNames shown = names.shown();
  const qsizetype total = shown.names.size() + shown.more;
  // Both are compared because a person beyond the shown names changes only the total: with 10
  // names shown, going from 11 to 12 people leaves the list alike.
  if (shown.names == pill.shown && total == pill.count) return;
  pill.shown = shown.names;
  pill.count = total;
  const QString label = L10n::t(pill.labelKey);
  const QString count = QString::number(total);
  pill.button->setText(compact_ ? count : count + QLatin1Char(' ') + label);
  setPlainToolTip(pill.button, label + QStringLiteral(" (") + count + QLatin1Char(')'));
  pill.menuFilled = false;
  // An open menu has already sent aboutToShow, so its new lines have to be made now.
  if (pill.menu->isVisible()) fillMenu(pill);
}

void GameWatchChips::fillMenu(Pill& pill) {
  if (pill.menuFilled) return;
  pill.menuFilled = true;
  const QString label = L10n::t(pill.labelKey);
  pill.menu->clear();
  QAction* header = pill.menu->addAction(label + QStringLiteral(" · ") + QString::number(pill.count));
  header->setEnabled(false);
  pill.menu->addSeparator();
  for (const QString& n : pill.shown) {
    const bool mine = !me_.isEmpty() && sameGameUser(n, me_);
    QAction* line = pill.menu->addAction(materialIcon(pill.icon, pill.colour, 16),
                                         mine ? n + QStringLiteral(" (") + L10n::t(QStringLiteral("g_you")) + QLatin1Char(')')
                                              : n);
    QFont f = line->font();
    f.setWeight(mine ? QFont::ExtraBold : QFont::Medium);
    line->setFont(f);
  }
  // With 12 people and 10 names held this is 2, shown as a disabled last line.
  const qsizetype more = pill.count - pill.shown.size();
  if (more > 0) pill.menu->addAction(moreNamesText(static_cast<int>(more)))->setEnabled(false);
}

}  // namespace tavrune
