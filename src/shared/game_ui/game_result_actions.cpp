/*
 * Builds a row of one or two buttons and returns it unattached: the caller has to add it to a
 * layout, while the buttons already belong to the card. Both click handlers use the page as their
 * context, so they are disconnected when the page is destroyed.
 */
#include "shared/game_ui/game_result_actions.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/material_icon.h"

#include <QColor>
#include <QHBoxLayout>
#include <QPushButton>

namespace tavrune {

QHBoxLayout* gameResultActions(QWidget* card, QWidget* page, const QString& room, const QString& prefix,
                               const QColor& accent, std::function<void()> again) {
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* close = new QPushButton(L10n::t(QStringLiteral("cv_close")), card);
  close->setObjectName(prefix + QStringLiteral("ResultClose"));
  setButtonVariant(close, ButtonVariant::outlined);
  QObject::connect(close, &QPushButton::clicked, page, [page, room] { closeGameSurface(page, room); });
  row->addWidget(close);
  // In a global match room the second button is not made and `again` is dropped uncalled.
  if (!isGlobalMatchRoom(room)) {
    auto* fresh = new QPushButton(materialIcon(QStringLiteral("refresh"), Qt::white, 18),
                                  L10n::t(QStringLiteral("g_new_game")), card);
    fresh->setObjectName(prefix + QStringLiteral("ResultNewGame"));
    fresh->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border-radius:8px;padding:6px 14px;}")
                             .arg(accent.name()));
    QObject::connect(fresh, &QPushButton::clicked, page, std::move(again));
    row->addWidget(fresh);
  }
  row->addStretch(1);
  return row;
}

}  // namespace tavrune
