/*
 * Sets the button up once, in the constructor, from the plan that rematchPlanFor makes of the
 * room's state: text, icon, colour and whether a click does anything. Nothing here updates it
 * later, so a changed state needs a new button.
 */
#include "shared/game_ui/rematch_button.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "shared/widgets/material_icon.h"

namespace tavrune {

RematchButton::RematchButton(const QStringList& players, const QString& me, const QStringList& rematchBy,
                             const RoomNames& joined, std::function<void()> onRematch, QWidget* parent)
    : QPushButton(parent) {
  setObjectName(QStringLiteral("rematchButton"));
  const RematchPlan plan = rematchPlanFor(players, me, rematchBy, joined);
  if (!plan.shown) {
    // The object still exists as a child of its parent, but at zero size and with no text or click
    // handler.
    setVisible(false);
    setFixedSize(0, 0);
    return;
  }
  setText(L10n::t(plan.labelKey));
  setIcon(materialIcon(plan.mine ? QStringLiteral("hourglass_empty") : QStringLiteral("refresh"), Qt::white, 18));
  setIconSize(QSize(18, 18));
  setEnabled(plan.enabled);
  // Disabled is tested first, so its grey wins even when theirs is set.
  const QString background = !plan.enabled ? QStringLiteral("#2B303A")
                             : plan.theirs ? QStringLiteral("#3B7DE2")
                                           : QStringLiteral("#2E7D32");
  setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:8px 16px;"
                               "font-weight:bold;}QPushButton:disabled{color:#9AA0A6;}")
                    .arg(background));
  if (plan.enabled) {
    connect(this, &QPushButton::clicked, this, [onRematch = std::move(onRematch)] {
      // Calling an empty std::function would throw.
      if (onRematch) onRematch();
    });
  }
}

}  // namespace tavrune
