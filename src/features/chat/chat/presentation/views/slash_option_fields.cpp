#include "features/chat/chat/presentation/views/slash_option_fields.h"

#include "core/json/json_read.h"
#include "features/chat/chat/presentation/controllers/slash_autocomplete_model.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/material_icon.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kVisibleEntries = 8;

}  // namespace

SlashPickerField::SlashPickerField(const QList<SlashPickerItem>& entries, const QString& name, QWidget* parent)
    : QWidget(parent), entries_(entries) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("slashSheetField_") + name);
  edit_->setAccessibleName(name);
  row->addWidget(edit_, 1);
  QStringList labels;
  labels.reserve(entries_.size());
  for (const SlashPickerItem& e : entries_) labels.append(e.title);
  labels_ = new QStringListModel(labels, this);
  completer_ = new QCompleter(labels_, this);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  completer_->setFilterMode(Qt::MatchContains);
  completer_->setCompletionMode(QCompleter::PopupCompletion);
  completer_->setMaxVisibleItems(kVisibleEntries);
  // Ten thousand members: the list lays out only the rows it shows.
  auto* popup = new QListView();
  popup->setObjectName(QStringLiteral("slashSheetPicker_") + name);
  popup->setUniformItemSizes(true);
  popup->setLayoutMode(QListView::Batched);
  completer_->setPopup(popup);
  edit_->setCompleter(completer_);
  connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& index) {
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model());
    chosen_ = proxy ? proxy->mapToSource(index).row() : index.row();
  });
  connect(edit_, &QLineEdit::textEdited, this, [this] { chosen_ = -1; });
  auto* open = new QToolButton(this);
  open->setObjectName(QStringLiteral("slashSheetPickerOpen_") + name);
  open->setAutoRaise(true);
  open->setIcon(materialIcon(QStringLiteral("arrow_drop_down"), currentTheme().onSurfaceVariant, 20));
  open->setAccessibleName(name);
  connect(open, &QToolButton::clicked, this, [this] {
    edit_->setFocus();
    completer_->setCompletionPrefix(edit_->text());
    completer_->complete();
  });
  row->addWidget(open);
}

std::optional<QJsonValue> SlashPickerField::chosen() const {
  if (chosen_ < 0 || chosen_ >= entries_.size() || entries_[chosen_].title != edit_->text()) return std::nullopt;
  return entries_[chosen_].value;
}

QString SlashPickerField::typed() const { return edit_->text(); }

SlashAutocompleteField::SlashAutocompleteField(SlashAutocompleteModel* model, const QString& name, bool numeric,
                                               QWidget* parent)
    : QWidget(parent), model_(model) {
  model_->setParent(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("slashSheetField_") + name);
  edit_->setAccessibleName(name);
  if (numeric) edit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  column->addWidget(edit_);
  chips_ = new QWidget(this);
  chips_->setObjectName(QStringLiteral("slashSheetSuggestions_") + name);
  new CenteredFlowLayout(6, chips_, false);
  chips_->hide();
  column->addWidget(chips_);
  connect(edit_, &QLineEdit::textEdited, model_, &SlashAutocompleteModel::setText);
  connect(model_, &SlashAutocompleteModel::suggestionsChanged, this, &SlashAutocompleteField::showSuggestions);
}

void SlashAutocompleteField::showSuggestions() {
  QLayout* flow = chips_->layout();
  clearListRows(flow);
  const Theme& theme = currentTheme();
  int i = 0;
  for (const QJsonObject& choice : model_->suggestions()) {
    const QString label = json::text(choice.value(choice.contains(QLatin1StringView("name")) ? QLatin1StringView("name")
                                                                                              : QLatin1StringView("value")));
    auto* chip = new QPushButton(chips_);
    chip->setObjectName(QStringLiteral("slashSheetSuggestion_%1").arg(i));
    chip->setText(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));  // a bot's "&" is no shortcut
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(QStringLiteral("QPushButton { font-size: 12px; padding: 3px 10px; border-radius: 12px;"
                                       " color: %1; background: %2; border: 1px solid %3; }")
                            .arg(theme.onSurface.name(), theme.inputFill.name(), theme.outlineVariant.name()));
    connect(chip, &QPushButton::clicked, this, [this, i] {
      const QString value = model_->choose(i);
      edit_->setText(value);
    });
    flow->addWidget(chip);
    ++i;
  }
  chips_->setVisible(i > 0);
}

}  // namespace tavrune
