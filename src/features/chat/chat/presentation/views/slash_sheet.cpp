#include "features/chat/chat/presentation/views/slash_sheet.h"

#include "core/app_kernel/l10n.h"
#include "core/di/kept_value.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "features/chat/chat/presentation/controllers/slash_autocomplete_model.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"
#include "features/chat/chat/presentation/views/slash_option_fields.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/switch_tile.h"
#include "shared/widgets/tap_row.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Bot texts read from the window's start edge, and as plain text.
QLabel* sheetText(const QString& text, QWidget* parent, int px = 0, std::optional<QColor> colour = std::nullopt) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont f = label->font();
  if (px > 0) f.setPixelSize(px);
  label->setFont(f);
  if (colour) setTextColor(label, *colour);
  return label;
}

// A bot's command reads left to right in a right-to-left window too.
QString commandTitle(const QString& name) { return QChar(0x200E) + QLatin1Char('/') + name; }

}  // namespace

SlashCommandList::SlashCommandList(const QList<SlashCommand>& commands, std::function<void(const SlashCommand&)> picked,
                                   QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("slashSheet"));
  const Theme& theme = currentTheme();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* host = new QWidget(scroll);
  auto* rows = new QVBoxLayout(host);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  int i = 0;
  for (const SlashCommand& command : commands) {
    auto* row = new TapRow([picked, command] { picked(command); }, host);
    row->setObjectName(QStringLiteral("slashSheetCommand_%1").arg(i++));
    row->setAccessibleName(QLatin1Char('/') + command.name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(14);
    line->addWidget(materialIconLabel(QStringLiteral("terminal"), 22, kBrand(), row), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new ElidedLabel(commandTitle(command.name), row);
    title->setObjectName(QStringLiteral("slashSheetCommandTitle"));
    setTextColor(title, theme.onSurface);
    texts->addWidget(title);
    auto* sub = new ElidedLabel(command.description + QStringLiteral("  ·  @") + command.bot, row);
    sub->setObjectName(QStringLiteral("slashSheetCommandSub"));
    QFont small = sub->font();
    small.setPixelSize(12);
    sub->setFont(small);
    setTextColor(sub, theme.onSurfaceVariant);
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    rows->addWidget(row);
  }
  rows->addStretch(1);
  scroll->setWidget(host);
  column->addWidget(scroll, 1);
}

SlashOptionsDialog::SlashOptionsDialog(const SlashSheetModel& model, GatewayClient* gateway, QWidget* parent)
    : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("slashOptionsDialog"));
  setMinimumWidth(420);
  auto* column = new QVBoxLayout(this);
  addDialogTitle(this, column, commandTitle(model.picked() ? model.picked()->name : QString()));
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll);
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(12);
  QWidget* first = nullptr;
  for (const SlashSheetModel::Field& f : model.fields()) {
    QWidget* control = fieldFor(f, gateway, body);
    fields->addWidget(control);
    if (!first) first = control;
  }
  error_ = sheetText(QString(), body, 12, currentTheme().error);
  error_->setObjectName(QStringLiteral("slashSheetError"));
  error_->hide();
  fields->addWidget(error_);
  fields->addStretch(1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* cancel = buttons->addButton(L10n::t(QStringLiteral("cancel")), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("slashSheetCancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  QPushButton* run = buttons->addButton(L10n::t(QStringLiteral("run_command")), QDialogButtonBox::AcceptRole);
  run->setObjectName(QStringLiteral("slashSheetRun"));
  setButtonVariant(run, ButtonVariant::filled);
  // Enter in a field runs, as the run button does.
  run->setDefault(true);
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::accepted, this, &SlashOptionsDialog::tryRun);
  // The dialog opens as tall as its fields, up to most of the window.
  const int wanted = body->sizeHint().height() + buttons->sizeHint().height() + 96;
  const int room = parent && parent->window() ? parent->window()->height() * 9 / 10 : wanted;
  resize(qMax(minimumWidth(), sizeHint().width()), qMin(wanted, qMax(room, 200)));
  if (first) {
    if (auto* edit = first->findChild<QLineEdit*>()) edit->setFocus();
    else if (auto* combo = qobject_cast<QComboBox*>(first->findChild<QComboBox*>())) combo->setFocus();
  }
}

QWidget* SlashOptionsDialog::fieldFor(const SlashSheetModel::Field& f, GatewayClient* gateway, QWidget* parent) {
  using Control = SlashSheetModel::Field::Control;
  const Theme& theme = currentTheme();
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("slashSheetOption_") + f.name);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  if (f.control == Control::Switch) {
    auto on = std::make_shared<bool>(false);
    QWidget* row = switchTile(QStringLiteral("slashSheetField_") + f.name, f.label(), f.description, false, true,
                              [on](bool checked) { *on = checked; }, box);
    column->addWidget(row);
    readers_.append([on] { return SlashSheetModel::Input{QJsonValue(*on), {}}; });
    return box;
  }
  QLabel* label = sheetText(f.label(), box, 13, theme.onSurface);
  label->setObjectName(QStringLiteral("slashSheetLabel_") + f.name);
  column->addWidget(label);
  if (f.dropdown()) {
    auto* combo = new QComboBox(box);
    combo->setObjectName(QStringLiteral("slashSheetField_") + f.name);
    combo->setAccessibleName(f.name);
    // Long names are cut with an ellipsis rather than widening the dialog.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    combo->view()->setTextElideMode(Qt::ElideRight);
    for (const SlashPickerItem& entry : f.choices) combo->addItem(entry.title, entry.value.toVariant());
    combo->setPlaceholderText(f.description.isEmpty() ? f.name : f.description);
    combo->setCurrentIndex(-1);
    column->addWidget(combo);
    const QList<SlashPickerItem> entries = f.choices;
    readers_.append([combo, entries] {
      SlashSheetModel::Input in;
      const int at = combo->currentIndex();
      if (at >= 0 && at < entries.size()) in.picked = entries.at(at).value;
      return in;
    });
    return box;
  }
  QLineEdit* edit = nullptr;
  if (f.control == Control::Autocomplete && model_.picked()) {
    auto* field = new SlashAutocompleteField(
        new SlashAutocompleteModel(model_.channelId(), model_.picked()->name, f.name, gateway), f.name, f.numeric, box);
    edit = field->edit();
    column->addWidget(field);
  } else {
    edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("slashSheetField_") + f.name);
    edit->setAccessibleName(f.name);
    if (f.numeric) edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(edit);
  }
  edit->setPlaceholderText(f.description);
  readers_.append([edit] { return SlashSheetModel::Input{std::nullopt, edit->text()}; });
  return box;
}

QList<SlashSheetModel::Input> SlashOptionsDialog::inputs() const {
  QList<SlashSheetModel::Input> out;
  for (const auto& read : readers_) out.append(read());
  return out;
}

void SlashOptionsDialog::tryRun() {
  const QList<SlashSheetModel::Input> given = inputs();
  if (const std::optional<QString> error = model_.check(given)) {
    error_->setText(*error);
    error_->show();
    return;
  }
  values_ = model_.collect(given);
  accept();
}

QCoro::Task<> showSlashSheet(QWidget* context, SlashController& slash) {
  QPointer<QWidget> view(context);
  QPointer<SlashController> controller(&slash);
  auto model = std::make_shared<SlashSheetModel>(slash);
  QCoro::Task<> loading = model->load();
  co_await std::move(loading);
  if (!view || !controller) co_return;
  if (model->commands().isEmpty()) {
    showSnack(view, L10n::t(QStringLiteral("no_commands")));
    co_return;
  }
  auto chosen = std::make_shared<std::optional<SlashCommand>>();
  auto sheet = std::make_shared<QPointer<BottomSheet>>();
  auto* list = new SlashCommandList(model->commands(), [chosen, sheet](const SlashCommand& command) {
    *chosen = command;
    if (*sheet) (*sheet)->dismiss();
  });
  QCoro::Task<> shown = showBottomSheet(view, list, sheet.get());
  co_await std::move(shown);
  if (!*chosen || !view || !controller) co_return;
  QCoro::Task<> picking = model->pick(**chosen);
  co_await std::move(picking);
  if (!view || !controller) co_return;
  // A command without options runs as soon as it is picked.
  if (model->fields().isEmpty()) {
    model->run(QJsonObject{});
    co_return;
  }
  GatewayClient* gateway = hasAppContainer() ? keptValue(appContainer(), gatewayClientProvider) : nullptr;
  auto* dialog = new SlashOptionsDialog(*model, gateway, view->window());
  QPointer<SlashOptionsDialog> open(dialog);
  auto values = std::make_shared<QJsonObject>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [values, open] {
    if (open) *values = open->values();
  });
  QCoro::Task<int> asked = awaitDialog(dialog);
  const int result = co_await std::move(asked);
  if (result != QDialog::Accepted || !view || !controller) co_return;
  model->run(*values);
}

}  // namespace tavrune
