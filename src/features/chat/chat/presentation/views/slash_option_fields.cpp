#include "features/chat/chat/presentation/views/slash_option_fields.h"

#include "core/json/json_read.h"
#include "features/chat/chat/presentation/controllers/slash_autocomplete_model.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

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
