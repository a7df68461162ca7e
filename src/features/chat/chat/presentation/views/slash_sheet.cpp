#include "features/chat/chat/presentation/views/slash_sheet.h"

#include "core/app_kernel/l10n.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "features/chat/chat/presentation/controllers/slash_autocomplete_model.h"
#include "features/chat/chat/presentation/views/slash_option_fields.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QLabel* sheetLabel(const QString& text, QWidget* parent, int px = 0, bool muted = false) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  // Bot texts are mostly left to right; they still start at the window's start edge.
  if (parent && parent->layoutDirection() == Qt::RightToLeft) label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  QString css;
  if (px > 0) css += QStringLiteral("font-size: %1px;").arg(px);
  if (muted) css += QStringLiteral("color: %1;").arg(currentTheme().onSurfaceVariant.name());
  if (!css.isEmpty()) label->setStyleSheet(css);
  return label;
}

}  // namespace

SlashSheet::SlashSheet(SlashController& slash, std::function<void()> done, QWidget* parent)
    : QWidget(parent), model_(std::make_unique<SlashSheetModel>(slash)), done_(std::move(done)) {
  setObjectName(QStringLiteral("slashSheet"));
  // The guild's members and roles have come: the picked command's form.
  connect(model_.get(), &SlashSheetModel::formReady, this, &SlashSheet::rebuild);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(16, 12, 16, 12);
  column_->setSpacing(8);
  rebuild();
}

SlashSheet::~SlashSheet() = default;

void SlashSheet::rebuild() {
  if (body_) {
    // Rebuilt from a click on one of its own buttons: let that click finish first.
    column_->removeWidget(body_);
    body_->hide();
    body_->deleteLater();
  }
  inputs_.clear();
  filter_ = nullptr;
  listRows_ = nullptr;
  error_ = nullptr;
  body_ = new QWidget(this);
  column_->addWidget(body_);
  if (model_->picked()) buildForm();
  else buildList();
}

void SlashSheet::pick(const SlashCommand& command) {
  model_->pick(command);
  rebuild();
}

void SlashSheet::buildList() {
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  auto* title = sheetLabel(L10n::t(QStringLiteral("commands_h")), body_);
  title->setFont(currentTheme().text.titleMedium);
  column->addWidget(title);
  filter_ = new QLineEdit(body_);
  filter_->setObjectName(QStringLiteral("slashSheetFilter"));
  filter_->setPlaceholderText(L10n::t(QStringLiteral("slash_filter_hint")));
  filter_->setClearButtonEnabled(true);
  column->addWidget(filter_);
  auto* scroll = new QScrollArea(body_);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* rows = new QWidget(scroll);
  listRows_ = new QVBoxLayout(rows);
  listRows_->setContentsMargins(0, 0, 0, 0);
  listRows_->setSpacing(2);
  scroll->setWidget(rows);
  scroll->setMinimumHeight(220);
  column->addWidget(scroll, 1);
  connect(filter_, &QLineEdit::textChanged, this, [this] { fillList(); });
  fillList();
  filter_->setFocus();
}

void SlashSheet::fillList() {
  clearListRows(listRows_);
  const Theme& theme = currentTheme();
  int i = 0;
  for (const SlashCommand& command : model_->commands(filter_->text())) {
    auto* row = new QPushButton(listRows_->parentWidget());
    row->setObjectName(QStringLiteral("slashSheetCommand_%1").arg(i++));
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setIcon(materialIcon(QStringLiteral("terminal"), kBrand(), 18));
    // Plain text only: names and descriptions come from bots.
    // A bot's command reads left to right in a right-to-left window too.
    QString text = QChar(0x200E) + QLatin1Char('/') + command.name;
    if (!command.description.isEmpty()) text += QStringLiteral("  —  ") + command.description;
    text += QStringLiteral("   @") + command.bot;
    row->setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));  // a bot's "&" is no shortcut
    row->setStyleSheet(QStringLiteral("QPushButton { text-align: %1; padding: 8px; color: %2; border-radius: 6px; background: transparent; border: none; }"
                                      "QPushButton:hover { background: %3; }")
                           .arg(QStringLiteral("left"),  // the style mirrors it in a right-to-left window
                                theme.onSurface.name(), theme.selection.name(QColor::HexArgb)));
    connect(row, &QPushButton::clicked, this, [this, command] { pick(command); });
    listRows_->addWidget(row);
  }
  listRows_->addStretch(1);
}

void SlashSheet::buildLoading(QVBoxLayout* column) {
  auto* spinner = new Spinner(28, body_);
  spinner->setObjectName(QStringLiteral("slashSheetLoading"));
  column->addSpacing(24);
  column->addWidget(spinner, 0, Qt::AlignCenter);
  column->addSpacing(24);
}

void SlashSheet::buildForm() {
  const SlashCommand& command = *model_->picked();
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  auto* head = new QHBoxLayout();
  auto* back = new QToolButton(body_);
  back->setObjectName(QStringLiteral("slashSheetBack"));
  back->setAutoRaise(true);
  back->setIcon(materialIcon(layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"),
                             currentTheme().onSurfaceVariant, 20));
  back->setToolTip(L10n::t(QStringLiteral("back")));
  back->setAccessibleName(L10n::t(QStringLiteral("back")));
  connect(back, &QToolButton::clicked, this, [this] {
    model_->back();
    rebuild();
  });
  head->addWidget(back);
  auto* title = sheetLabel(QChar(0x200E) + QLatin1Char('/') + command.name + QStringLiteral("  @") + command.bot, body_);
  title->setObjectName(QStringLiteral("slashSheetTitle"));
  title->setFont(currentTheme().text.titleMedium);
  head->addWidget(title, 1);
  column->addLayout(head);
  if (model_->loading()) {
    buildLoading(column);
    return;
  }
  if (!command.description.isEmpty()) column->addWidget(sheetLabel(command.description, body_, 12, true));
  GatewayClient* gateway = hasAppContainer() ? appContainer().read(gatewayClientProvider).get() : nullptr;
  QWidget* firstField = nullptr;
  for (const SlashSheetModel::Field& f : model_->fields()) {
    QString label = f.name + (f.required ? QStringLiteral(" *") : QStringLiteral("  (") + L10n::t(QStringLiteral("optional_w")) + QLatin1Char(')'));
    if (f.control != SlashSheetModel::Field::Control::Switch) column->addWidget(sheetLabel(label, body_, 13));
    // A typed field shows the description as its hint; a list and a switch under their label.
    if (!f.description.isEmpty() && f.control == SlashSheetModel::Field::Control::Choices) {
      column->addWidget(sheetLabel(f.description, body_, 11, true));
    }
    QWidget* focusable = nullptr;
    switch (f.control) {
      case SlashSheetModel::Field::Control::Switch: {
        auto* toggle = new QCheckBox(label, body_);
        toggle->setObjectName(QStringLiteral("slashSheetField_") + f.name);
        column->addWidget(toggle);
        if (!f.description.isEmpty()) column->addWidget(sheetLabel(f.description, body_, 12, true));
        inputs_.append([toggle] { return SlashSheetModel::Input{QJsonValue(toggle->isChecked()), {}}; });
        focusable = toggle;
        break;
      }
      case SlashSheetModel::Field::Control::Choices: {
        auto* combo = new QComboBox(body_);
        combo->setObjectName(QStringLiteral("slashSheetField_") + f.name);
        combo->setAccessibleName(f.name);
        // An optional option may be left out: the empty first entry.
        if (!f.required) combo->addItem(QString());
        for (const SlashPickerItem& choice : f.choices) combo->addItem(choice.title, choice.value.toVariant());
        column->addWidget(combo);
        inputs_.append([combo] {
          SlashSheetModel::Input in;
          if (combo->currentData().isValid()) in.chosen = QJsonValue::fromVariant(combo->currentData());
          return in;
        });
        focusable = combo;
        break;
      }
      case SlashSheetModel::Field::Control::Picker: {
        auto* picker = new SlashPickerField(f.choices, f.name, body_);
        picker->edit()->setPlaceholderText(f.description);
        column->addWidget(picker);
        inputs_.append([picker] { return SlashSheetModel::Input{picker->chosen(), picker->typed()}; });
        focusable = picker->edit();
        break;
      }
      case SlashSheetModel::Field::Control::Autocomplete: {
        auto* suggestions = new SlashAutocompleteModel(model_->channelId(), command.name, f.name, gateway);
        auto* field = new SlashAutocompleteField(suggestions, f.name, f.numeric, body_);
        field->edit()->setPlaceholderText(f.description);
        connect(field->edit(), &QLineEdit::returnPressed, this, &SlashSheet::runForm);
        column->addWidget(field);
        QLineEdit* edit = field->edit();
        inputs_.append([edit] { return SlashSheetModel::Input{std::nullopt, edit->text()}; });
        focusable = edit;
        break;
      }
      case SlashSheetModel::Field::Control::Text: {
        auto* edit = new QLineEdit(body_);
        edit->setObjectName(QStringLiteral("slashSheetField_") + f.name);
        edit->setAccessibleName(f.name);
        edit->setPlaceholderText(f.description);
        if (f.numeric) edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        connect(edit, &QLineEdit::returnPressed, this, &SlashSheet::runForm);
        column->addWidget(edit);
        inputs_.append([edit] { return SlashSheetModel::Input{std::nullopt, edit->text()}; });
        focusable = edit;
        break;
      }
    }
    if (!firstField) firstField = focusable;
  }
  error_ = sheetLabel(QString(), body_, 12);
  error_->setObjectName(QStringLiteral("slashSheetError"));
  error_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(currentTheme().error.name()));
  error_->hide();
  column->addWidget(error_);
  auto* run = new QPushButton(materialIcon(QStringLiteral("play_arrow"), Qt::white, 18), L10n::t(QStringLiteral("run_command")), body_);
  run->setObjectName(QStringLiteral("slashSheetRun"));
  run->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding: 6px 14px; border-radius: 6px; }")
                         .arg(kBrand().name()));
  connect(run, &QPushButton::clicked, this, &SlashSheet::runForm);
  column->addWidget(run, 0, Qt::AlignRight);
  // A short form sits at the top of a tall sheet.
  column->addStretch(1);
  if (firstField) firstField->setFocus();
}

void SlashSheet::runForm() {
  QList<SlashSheetModel::Input> inputs;
  for (const auto& read : inputs_) inputs.append(read());
  const SlashSheetModel::Collected collected = model_->collect(inputs);
  if (collected.error) {
    error_->setText(*collected.error);
    error_->show();
    return;
  }
  model_->submit(inputs);
  // Sent: the sheet closes and the running notice takes over.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* panel = qobject_cast<OverlayPanel*>(w)) {
      panel->dismiss();
      break;
    }
  }
  if (done_) done_();
}

QCoro::Task<> showSlashSheet(QWidget* context, SlashController& slash) {
  QPointer<QWidget> view(context);
  QPointer<SlashController> controller(&slash);
  QCoro::Task<> loading = slash.loadChannelCommands();
  co_await std::move(loading);
  if (!view || !controller) co_return;
  auto* content = new SlashSheet(*controller, {});
  if (!content->model().hasCommands()) {
    delete content;
    showSnack(view, L10n::t(QStringLiteral("no_commands")));
    co_return;
  }
  QCoro::Task<> shown = showBottomSheet(view, content);
  co_await std::move(shown);
}

}  // namespace tavrune
