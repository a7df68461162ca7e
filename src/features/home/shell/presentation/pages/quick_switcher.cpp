/*
 * Shows a modal dialog with a search field over a list of channels. Each change of the text makes
 * refill() filter the entries into shown_ and rebuild the list in the same order, so a list row is
 * also an index into shown_. Enter in the field, a click and an activated row all end in choose(),
 * which stores the entry in chosen_ and accepts the dialog. The presence choices are a separate
 * fixed table.
 */
#include "features/home/shell/presentation/pages/quick_switcher.h"

#include "core/app_kernel/l10n.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tavrune {

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const QList<PresenceChoice>& presenceChoices() {
  static const QList<PresenceChoice> choices{
      {"online", "🟢"}, {"idle", "🟡"}, {"dnd", "🔴"}, {"invisible", "⚫"}};
  return choices;
}

QuickSwitcher::QuickSwitcher(QList<SwitcherEntry> entries, QWidget* parent)
    : QDialog(parent), entries_(std::move(entries)) {
  setObjectName(QStringLiteral("quick_switcher"));
  setWindowTitle(L10n::t(QStringLiteral("quick_switch")));
  setModal(true);
  const Theme& theme = currentTheme();
  setStyleSheet(QStringLiteral("QDialog#quick_switcher{background:%1;}").arg(theme.appBarBackground.name()));
  auto* column = new QVBoxLayout(this);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("qs_field"));
  field_->setPlaceholderText(L10n::t(QStringLiteral("qs_hint")));
  // The field's search icon is a button to a reader: named, and it hands the keys to the field.
  QAction* search =
      field_->addAction(materialIcon(QStringLiteral("search"), theme.onSurfaceVariant, 18), QLineEdit::LeadingPosition);
  search->setText(L10n::t(QStringLiteral("search")));
  connect(search, &QAction::triggered, field_, [this] { field_->setFocus(Qt::OtherFocusReason); });
  column->addWidget(field_);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("qs_list"));
  list_->setFixedSize(panelWidth(parent, 360), 360);
  list_->setIconSize(QSize(18, 18));
  column->addWidget(list_);
  connect(field_, &QLineEdit::textChanged, this, &QuickSwitcher::refill);
  connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
  // Forwards a single click as an activation, so it chooses a row even where the platform
  // activates on a double click.
  connect(list_, &QListWidget::itemClicked, list_, &QListWidget::itemActivated);
  field_->installEventFilter(this);
  // Called by hand because textChanged fires only on a change; without it the list would start
  // empty.
  refill();
  field_->setFocus();
}

bool QuickSwitcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched != field_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  // Enter opens the highlighted row (the first one until the user moves);
  // Down hands the keys to the list, whose Enter opens its current row.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // With no match the current row is -1, which choose() ignores, so the dialog stays open.
    // Returning true keeps the key from reaching the field as well.
    choose(list_->currentRow());
    return true;
  }
  if (key == Qt::Key_Down && list_->count() > 0) {
    list_->setFocus();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void QuickSwitcher::choose(int row) {
  if (row < 0 || row >= shown_.size()) return;
  // Stored before accept(), so the choice is in place when the dialog reports its result.
  chosen_ = shown_[row];
  accept();
}

void QuickSwitcher::refill() {
  // Replaced together with the list's items; if the two differed, a row would open the wrong
  // entry.
  shown_ = filterSwitcher(entries_, field_->text());
  list_->clear();
  const Theme& theme = currentTheme();
  for (const SwitcherEntry& e : shown_) {
    const QString glyph = e.channel.isText() ? QStringLiteral("tag") : QStringLiteral("volume_up");
    auto* item = new QListWidgetItem(materialIcon(glyph, theme.onSurfaceVariant, 18),
                                     e.channel.name() + QLatin1Char('\n') + e.guildName);
    list_->addItem(item);
  }
  // Selects the first match after each refill, which is what lets Enter work without moving into
  // the list.
  if (list_->count() > 0) list_->setCurrentRow(0);
}

}  // namespace tavrune
