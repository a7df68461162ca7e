#include "features/games/solo/presentation/solo_difficulty_sheet.h"

#include "core/app_kernel/l10n.h"
#include "features/games/solo/domain/solo_status.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/tap_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace tavrune {

QCoro::Task<std::optional<int>> pickSoloDifficulty(QWidget* context) {
  auto chosen = std::make_shared<std::optional<int>>();
  auto sheet = std::make_shared<QPointer<BottomSheet>>();
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("solo_difficulty_sheet"));
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(0, 8, 0, 8);
  list->setSpacing(0);
  for (const SoloLevel& level : kSoloLevels) {
    auto* row = new TapRow(
        [chosen, sheet, value = level.value] {
          *chosen = value;
          if (*sheet) (*sheet)->dismiss();
        },
        content);
    row->setObjectName(QStringLiteral("solo_level_%1").arg(level.value));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(20, 12, 20, 12);
    line->setSpacing(16);
    line->addWidget(materialIconLabel(QStringLiteral("smart_toy"), 24, QColor::fromRgba(level.iconColour), row));
    auto* text = new QLabel(t(QString::fromLatin1(level.textKey)), row);
    text->setFont(currentTheme().text.titleMedium);
    line->addWidget(text, 1);
    list->addWidget(row);
  }
  QCoro::Task<> shown = showBottomSheet(context, content, sheet.get());
  co_await shown;
  co_return *chosen;
}

}  // namespace tavrune
