#include "features/games/platform/presentation/game_top_bar.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tavrune {

namespace {

QToolButton* gameTopBarButton(const QString& icon, const QString& tipKey, const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setIcon(materialIcon(icon, Qt::white, 22));
  button->setIconSize(QSize(22, 22));
  button->setToolTip(L10n::t(tipKey));
  button->setAutoRaise(true);
  return button;
}

QLabel* gameTopBarText(const char* name, int px, QFont::Weight weight, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  QFont f = label->font();
  f.setPixelSize(px);
  f.setWeight(weight);
  label->setFont(f);
  return label;
}

}  // namespace

GameTopBar buildGameTopBar(QWidget* page, const QString& channel, const QString& icon, const QColor& accent,
                           const GameTopBarNames& names, QFont::Weight pillWeight,
                           const std::function<QList<QWidget*>()>& barParts, std::function<void()> newGame) {
  GameTopBar bar;
  bar.row = new QHBoxLayout();
  bar.row->setSpacing(8);
  auto* close = gameTopBarButton(QStringLiteral("close"), QStringLiteral("g_close"), names.close, page);
  QObject::connect(close, &QToolButton::clicked, page, [page, channel] { closeGameSurface(page, channel); });
  bar.row->addWidget(close);
  bar.row->addWidget(materialIconLabel(icon, 20, accent, page));
  bar.title = gameTopBarText(names.title, 16, QFont::Bold, page);
  bar.row->addWidget(bar.title, 1);
  bar.pill = gameTopBarText(names.pill, 12, pillWeight, page);
  bar.pill->hide();
  bar.row->addWidget(bar.pill);
  bar.parts = new QHBoxLayout();
  bar.parts->setSpacing(6);
  bar.row->addLayout(bar.parts);
  for (QWidget* part : barParts()) bar.row->addWidget(part);
  if (!isGlobalMatchRoom(channel)) {
    auto* fresh = gameTopBarButton(QStringLiteral("refresh"), QStringLiteral("g_new_game"), names.newGame, page);
    QObject::connect(fresh, &QToolButton::clicked, page, std::move(newGame));
    bar.row->addWidget(fresh);
  }
  return bar;
}

}  // namespace tavrune
