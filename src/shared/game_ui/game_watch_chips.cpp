#include "shared/game_ui/game_watch_chips.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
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

GameWatchChips::GameWatchChips(QStringList players, QStringList watchers, QString me, bool compact, QWidget* parent)
    : QWidget(parent), me_(std::move(me)), compact_(compact) {
  setObjectName(QStringLiteral("gameWatchChips"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  if (!players.isEmpty()) {
    addPill(QStringLiteral("gameChipPlaying"), players, QStringLiteral("sports_esports"), kPlayingGreen,
            QStringLiteral("g_playing"));
  }
  if (!watchers.isEmpty()) {
    addPill(QStringLiteral("gameChipWatching"), watchers, QStringLiteral("visibility"), kWatchingBlue,
            QStringLiteral("g_watching"));
  }
  setVisible(!players.isEmpty() || !watchers.isEmpty());
}

void GameWatchChips::addPill(const QString& name, const QStringList& names, const QString& icon, const QColor& colour,
                             const QString& labelKey) {
  const QString label = L10n::t(labelKey);
  const QString count = QString::number(names.size());
  auto* pill = new QToolButton(this);
  pill->setObjectName(name);
  pill->setIcon(materialIcon(icon, colour, 15));
  pill->setIconSize(QSize(15, 15));
  pill->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  pill->setText(compact_ ? count : count + QLatin1Char(' ') + label);
  setPlainToolTip(pill, label + QStringLiteral(" (") + count + QLatin1Char(')'));
  pill->setCursor(Qt::PointingHandCursor);
  QColor tint = colour;
  tint.setAlphaF(0.15);
  pill->setStyleSheet(QStringLiteral("QToolButton{background:%1;border:1px solid %2;border-radius:12px;padding:2px 8px;"
                                     "font-weight:bold;}")
                          .arg(tint.name(QColor::HexArgb), colour.name()));
  auto* menu = new QMenu(pill);
  menu->setObjectName(name + QStringLiteral("Menu"));
  QAction* header = menu->addAction(label + QStringLiteral(" · ") + count);
  header->setEnabled(false);
  menu->addSeparator();
  for (const QString& n : names) {
    const bool mine = !me_.isEmpty() && sameGameUser(n, me_);
    QAction* line = menu->addAction(materialIcon(icon, colour, 16),
                                    mine ? n + QStringLiteral(" (") + L10n::t(QStringLiteral("g_you")) + QLatin1Char(')') : n);
    QFont f = line->font();
    f.setWeight(mine ? QFont::ExtraBold : QFont::Medium);
    line->setFont(f);
  }
  connect(pill, &QToolButton::clicked, pill, [pill, menu] { menu->popup(pill->mapToGlobal(QPoint(0, pill->height()))); });
  layout()->addWidget(pill);
}

}  // namespace tavrune
