/*
 * Shows one trivia question as editable fields bound directly to its record. Every field is filled
 * from the record first and connected afterwards, so filling it writes nothing back. The card does
 * not know its place in the list or remove itself: its owner sets the number through setPlace()
 * and handles the removal callback.
 */
#include "features/games/contentpacks/presentation/pack_question_card.h"

#include "core/app_kernel/l10n.h"
#include "features/games/contentpacks/domain/pack_draft.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/theme/tone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// A filled field with a hint and a limit but no counter.
QLineEdit* packInlineField(const QString& text, const QString& hint, int maxLength, QWidget* parent) {
  // Returned unconnected; the caller attaches the handler that writes to the record.
  auto* field = new QLineEdit(parent);
  field->setMaxLength(maxLength);
  field->setText(text);
  field->setPlaceholderText(hint);
  return field;
}

}  // namespace

PackQuestionCard::PackQuestionCard(std::shared_ptr<TriviaItem> item, std::function<void(PackQuestionCard*)> onRemove,
                                   QWidget* parent)
    : QWidget(parent), item_(std::move(item)) {
  setObjectName(QStringLiteral("cp_question_card"));
  const Theme& theme = currentTheme();
  // A plain widget paints no background by itself, so the surface colour set in the palette below
  // shows only with this on.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, theme.surface);
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 8, 12, 12);
  column->setSpacing(6);
  auto* head = new QHBoxLayout;
  number_ = new QLabel(this);
  number_->setObjectName(QStringLiteral("cp_question_number"));
  number_->setTextFormat(Qt::PlainText);
  number_->setFont(theme.text.titleMedium);
  head->addWidget(number_, 1);
  remove_ = new QToolButton(this);
  remove_->setObjectName(QStringLiteral("cp_question_remove"));
  remove_->setIcon(materialIcon(QStringLiteral("close"), theme.onSurfaceVariant, 18));
  remove_->setToolTip(L10n::t(QStringLiteral("remove")));
  remove_->setAutoRaise(true);
  // The card passes itself to the callback and is still inside its button's signal, so the
  // receiver must defer deleting it.
  connect(remove_, &QToolButton::clicked, this, [this, onRemove] {
    if (onRemove) onRemove(this);
  });
  head->addWidget(remove_);
  column->addLayout(head);

  // A raw pointer is enough for the handlers below: item_ holds the record as long as the card
  // lives, and the connections have the card as their context.
  TriviaItem* record = item_.get();
  auto* q = packInlineField(record->q, L10n::t(QStringLiteral("cp_question")), kPackQuestionMaxLength, this);
  q->setObjectName(QStringLiteral("cp_field_q"));
  connect(q, &QLineEdit::textChanged, this, [record](const QString& text) { record->q = text; });
  column->addWidget(q);
  auto* answer = packInlineField(record->answer, L10n::t(QStringLiteral("cp_answer")), kPackAnswerMaxLength, this);
  answer->setObjectName(QStringLiteral("cp_field_answer"));
  setTone(answer, Tone::success);
  connect(answer, &QLineEdit::textChanged, this, [record](const QString& text) { record->answer = text; });
  column->addWidget(answer);
  // The record is padded to three wrong answers as the fields are made. With two stored, slots 0
  // and 1 add nothing and slot 2 appends an empty string, so at() is in range.
  for (int slot = 0; slot < 3; ++slot) {
    while (record->wrong.size() <= slot) record->wrong.append(QString());
    auto* wrong = packInlineField(record->wrong.at(slot),
                                  L10n::t(QStringLiteral("cp_wrong_opt")) + QLatin1Char(' ') + QString::number(slot + 1),
                                  kPackAnswerMaxLength, this);
    wrong->setObjectName(QStringLiteral("cp_field_wrong%1").arg(slot + 1));
    // `slot` is captured by value, as the loop variable is gone when the user types. The index
    // stays valid only while the list is not made shorter.
    connect(wrong, &QLineEdit::textChanged, this, [record, slot](const QString& text) { record->wrong[slot] = text; });
    column->addWidget(wrong);
  }
}

// The index counts from zero, so index 0 shows "#1". The owner calls this again whenever the list
// changes.
void PackQuestionCard::setPlace(int index, bool removable) {
  number_->setText(QStringLiteral("#") + QString::number(index + 1));
  remove_->setVisible(removable);
}

}  // namespace tavrune
