/*
 * Lets the user choose one pack from a list in a bottom sheet. A lazy list builds the rows on
 * demand from its own copy of the packs. A tap stores the pack in a slot shared with the coroutine
 * and dismisses the sheet, and the coroutine then returns what the slot holds.
 */
#include "features/games/contentpacks/presentation/pack_pick_sheet.h"

#include "core/app_kernel/l10n.h"
#include "features/games/contentpacks/presentation/pack_texts.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/tap_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace tavrune {

QCoro::Task<std::optional<PackMeta>> pickContentPack(QWidget* context, QList<PackMeta> packs) {
  const Theme& theme = currentTheme();
  auto chosen = std::make_shared<std::optional<PackMeta>>();
  // Shared with the row handlers, which are created without the sheet at hand and look it up here
  // when tapped.
  auto sheet = std::make_shared<QPointer<BottomSheet>>();
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("cp_pick_sheet"));
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(0, 8, 0, 8);
  list->setSpacing(0);
  auto* head = new QLabel(L10n::t(QStringLiteral("cp_pick_for_game")), content);
  head->setFont(theme.text.titleMedium);
  head->setContentsMargins(20, 8, 20, 8);
  list->addWidget(head);
  // Any number of packs: the rows scroll within the sheet, built as the view
  // comes near them.
  auto* rows = new LazyRowList(
      int(packs.size()),
      [chosen, sheet, packs](int i, QWidget* block) -> QWidget* {
        // Read again inside the builder, because it can run long after the outer function's
        // reference was taken and must not depend on it.
        const Theme& theme = currentTheme();
        // Copied so that the tap handler does not refer to a local of this builder.
        const PackMeta pack = packs.at(i);
        auto* row = new TapRow(
            [chosen, sheet, pack] {
              *chosen = pack;
              // Dismissing comes after the store, so the waiting coroutine finds the pack.
              if (*sheet) (*sheet)->dismiss();
            },
            block);
        row->setObjectName(QStringLiteral("cp_pick_%1").arg(pack.id));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(20, 10, 20, 10);
        line->setSpacing(16);
        line->addWidget(materialIconLabel(packKindIcon(pack), 24, theme.brand, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(pack.title, row);
        // Keeps a title with markup in it from being rendered as rich text.
        title->setTextFormat(Qt::PlainText);
        title->setFont(theme.text.titleMedium);
        texts->addWidget(title);
        auto* count = new QLabel(packCountLine(pack), row);
        count->setTextFormat(Qt::PlainText);
        setTextColor(count, theme.onSurfaceVariant);
        texts->addWidget(count);
        line->addLayout(texts, 1);
        return row;
      },
      false, QMargins());
  QScrollArea* scroll = paneListScroll(QStringLiteral("cp_pick_list"), rows, content);
  // The sheet's own ground shows through the list (a scroll area fills its
  // content with the page's).
  scroll->viewport()->setAutoFillBackground(false);
  rows->setAutoFillBackground(false);
  list->addWidget(scroll, 1);
  // The list needs the scroll area to know which rows are near the view, so it is attached once
  // that exists.
  rows->attach(scroll);
  QCoro::Task<> shown = showBottomSheet(context, content, sheet.get());
  co_await shown;
  // An empty `packs` gives a sheet with only the heading, and the answer is then none.
  co_return *chosen;
}

}  // namespace tavrune
