/*
 * A modal dialog that narrows a list of channels as the user types and keeps the one picked. Each
 * change of the text runs refill(), which filters entries_ into shown_ and builds the list from
 * it. A pick stores the entry in chosen_ and accepts the dialog.
 */
#include "features/shell/presentation/pages/quick_switcher.h"

#include "core/app_kernel/l10n.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"

#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tavrune {

const QList<PresenceChoice>& presenceChoices() {
  // Built on the first call and shared afterwards, so the returned reference stays valid.
  static const QList<PresenceChoice> choices{
      {"online", "🟢"}, {"idle", "🟡"}, {"dnd", "🔴"}, {"invisible", "⚫"}};
  return choices;
}

QuickSwitcher::QuickSwitcher(QList<SwitcherEntry> entries, QWidget* parent)
    : QDialog(parent), entries_(std::move(entries)) {
  setObjectName(QStringLiteral("quick_switcher"));
  setModal(true);
  const Theme& theme = currentTheme();
  setStyleSheet(QStringLiteral("QDialog#quick_switcher{background:%1;}").arg(theme.appBarBackground.name()));
  auto* column = new QVBoxLayout(this);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("qs_field"));
  field_->setPlaceholderText(L10n::t(QStringLiteral("qs_hint")));
  field_->addAction(materialIcon(QStringLiteral("search"), theme.onSurfaceVariant, 18), QLineEdit::LeadingPosition);
  column->addWidget(field_);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("qs_list"));
  list_->setFixedSize(panelWidth(parent, 360), 360);
  list_->setIconSize(QSize(18, 18));
  column->addWidget(list_);
  connect(field_, &QLineEdit::textChanged, this, &QuickSwitcher::refill);
  connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    const int row = list_->row(item);
    // Guards the lookup, since row() answers -1 for an item that is not in the list.
    if (row < 0 || row >= shown_.size()) return;
    // Set before accept(), so the choice is ready when the dialog reports its result.
    chosen_ = shown_[row];
    accept();
  });
  // Forwards a click as an activation, so mouse and keyboard share the handler above.
  connect(list_, &QListWidget::itemClicked, list_, &QListWidget::itemActivated);
  // Fills the list for the still empty field, before anything is typed.
  refill();
  field_->setFocus();
}

void QuickSwitcher::refill() {
  // Items are added in the order of shown_, one each, so a row number is also an index into it.
  // Sorting the widget would break that.
  shown_ = filterSwitcher(entries_, field_->text());
  list_->clear();
  const Theme& theme = currentTheme();
  for (const SwitcherEntry& e : shown_) {
    const QString glyph = e.channel.isText() ? QStringLiteral("tag") : QStringLiteral("volume_up");
    auto* item = new QListWidgetItem(materialIcon(glyph, theme.onSurfaceVariant, 18),
                                     e.channel.name() + QLatin1Char('\n') + e.guildName);
    list_->addItem(item);
  }
}

}  // namespace tavrune
