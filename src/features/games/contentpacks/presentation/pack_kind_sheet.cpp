/*
 * Shows a bottom sheet with one row per pack kind and resumes the caller with the kind that was
 * tapped. The rows and the coroutine share two slots: one for the answer, one for the sheet to
 * close.
 */
#include "features/games/contentpacks/presentation/pack_kind_sheet.h"

#include "core/app_kernel/l10n.h"
#include "shared/theme/text_color.h"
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

QCoro::Task<std::optional<QString>> pickPackKind(QWidget* context) {
  const Theme& theme = currentTheme();
  auto chosen = std::make_shared<std::optional<QString>>();
  // The rows are built before the sheet is shown, so they hold this shared slot, whose address
  // goes to showBottomSheet() below.
  auto sheet = std::make_shared<QPointer<BottomSheet>>();
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("cp_kind_sheet"));
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(0, 8, 0, 8);
  list->setSpacing(0);
  const struct {
    const char* kind;
    const char* icon;
    const char* label;
    const char* hint;
  } kinds[] = {{"trivia", "quiz", "cp_kind_trivia", "cp_kind_trivia_hint"},
               {"word", "brush", "cp_kind_word", "cp_kind_word_hint"}};
  for (const auto& k : kinds) {
    // Each row's handler keeps its own copy of the kind.
    const QString kind = QString::fromLatin1(k.kind);
    auto* row = new TapRow(
        [chosen, sheet, kind] {
          *chosen = kind;
          // The answer is stored before the sheet is dismissed, so it is in place when the await
          // below resumes. The slot may be null, hence the check.
          if (*sheet) (*sheet)->dismiss();
        },
        content);
    row->setObjectName(QStringLiteral("cp_kind_") + kind);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(20, 12, 20, 12);
    line->setSpacing(16);
    line->addWidget(materialIconLabel(QString::fromLatin1(k.icon), 26, theme.brand, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* label = new QLabel(L10n::t(QString::fromLatin1(k.label)), row);
    label->setFont(theme.text.titleMedium);
    texts->addWidget(label);
    auto* hint = new QLabel(L10n::t(QString::fromLatin1(k.hint)), row);
    hint->setWordWrap(true);
    setTextColor(hint, theme.onSurfaceVariant);
    texts->addWidget(hint);
    line->addLayout(texts, 1);
    list->addWidget(row);
  }
  QCoro::Task<> shown = showBottomSheet(context, content, sheet.get());
  co_await shown;
  // Still empty when no row was tapped, which the caller sees as no choice.
  co_return *chosen;
}

}  // namespace tavrune
