/*
 * Lays out the notification preferences as a column of widgets and passes the user's changes to a
 * controller. Widgets are filled from the controller's current values and its changed signal
 * triggers a refresh, so state flows out of the controller and edits flow back through its
 * methods. The section itself holds just the keyword being typed, which has to outlive a rebuild.
 * The quiet-time buttons start a coroutine that waits for a replaceable time picker and then hands
 * the result to the controller.
 */
#include "features/home/settings/presentation/sections/notifications_section.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "features/home/settings/domain/settings_rules.h"
#include "features/home/settings/presentation/controllers/notification_section_controller.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/theme.h"
#include "shared/widgets/snack_bar.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Converts minutes after midnight to a clock time and back: 1350 opens as 22:30 (1350 / 60 = 22,
// 1350 % 60 = 30), and accepting 22:30 returns 22 * 60 + 30 = 1350. The input must lie in 0..1439,
// since 1440 would ask QTime for hour 24, which is invalid.
QCoro::Task<std::optional<int>> pickQuietTimeInDialog(QWidget* context, int minutes) {
  QPointer<QDialog> dialog = new QDialog(context);
  auto* v = new QVBoxLayout(dialog);
  auto* edit = new QTimeEdit(QTime(minutes / 60, minutes % 60), dialog);
  edit->setDisplayFormat(QStringLiteral("HH:mm"));
  v->addWidget(edit);
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(t(QStringLiteral("cancel")), QDialogButtonBox::RejectRole);
  buttons->addButton(t(QStringLiteral("ok")), QDialogButtonBox::AcceptRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  v->addWidget(buttons);
  // Stays empty unless the dialog is accepted, so a cancel differs from picking 00:00, which
  // yields 0. It lives in the coroutine frame, so the handler's reference holds while the
  // coroutine is suspended.
  std::optional<int> picked;
  QObject::connect(dialog, &QDialog::accepted, dialog, [&picked, edit] {
    picked = edit->time().hour() * 60 + edit->time().minute();
  });
  co_await awaitDialog(dialog);
  co_return picked;
}

}  // namespace

NotificationsSection::NotificationsSection(NotificationSectionController& controller, QWidget* parent)
    : SettingsSection(parent), controller_(&controller), timePicker_(pickQuietTimeInDialog) {
  setObjectName(QStringLiteral("notifications_section"));
  connect(&controller, &NotificationSectionController::changed, this, &NotificationsSection::refresh);
  connect(&controller, &NotificationSectionController::message, this,
          [this](const QString& key) { showSnack(this, t(key)); });
  // The first build starts here because a virtual build() called from the base constructor could
  // not yet reach this class.
  refresh();
}

void NotificationsSection::build(QVBoxLayout* column) {
  // The QPointer turns null once the controller is destroyed. The handlers below test it again
  // because they run long after this check.
  if (!controller_) return;
  NotificationSectionController& c = *controller_;
  column->addWidget(settingsHeading(t(QStringLiteral("notifications")), this));

  auto* levelRow = new QHBoxLayout;
  levelRow->addWidget(settingsPlainLabel(t(QStringLiteral("notif_default_level")), this), 1);
  auto* level = new QComboBox(this);
  level->setObjectName(QStringLiteral("notif_level_menu"));
  // The first item added becomes current by itself, so an unknown level shows as "all". For
  // "mentions" the match comes on the second pass, where count() is 2 and index 1 is selected.
  for (const char* l : {"all", "mentions", "nothing"}) {
    level->addItem(t("notif_level_" + QString::fromLatin1(l)), QString::fromLatin1(l));
    if (c.globalLevel == QLatin1String(l)) level->setCurrentIndex(level->count() - 1);
  }
  connect(level, &QComboBox::activated, this, [this, level](int index) {
    const QString value = level->itemData(index).toString();
    if (controller_ && !value.isEmpty()) controller_->setGlobalLevel(value);
  });
  levelRow->addWidget(level);
  column->addLayout(levelRow);

  column->addWidget(settingsBoldText(t(QStringLiteral("notif_keywords")), this));
  column->addWidget(settingsSmallText(t(QStringLiteral("notif_keywords_hint")), this));
  auto* keywordRow = new QHBoxLayout;
  QLineEdit* keyword = settingsField(QStringLiteral("notif_keyword_field"), t(QStringLiteral("notif_add_keyword")), this);
  // A refused keyword stays in the field across the rebuild.
  keyword->setText(pendingKeyword_);
  // textEdited fires for typing but not for setText, so filling the field during a build does not
  // write back.
  connect(keyword, &QLineEdit::textEdited, this, [this](const QString& text) { pendingKeyword_ = text; });
  connect(keyword, &QLineEdit::returnPressed, this, &NotificationsSection::addKeyword);
  keywordRow->addWidget(keyword, 1);
  keywordRow->addWidget(outlinedButton(QStringLiteral("notif_keyword_add"), QString(), t(QStringLiteral("add")),
                                       [this] { addKeyword(); }, this));
  column->addLayout(keywordRow);
  if (c.keywords.isEmpty()) {
    column->addWidget(settingsSmallText(t(QStringLiteral("notif_no_keywords")), this));
  } else {
    auto* chips = new QHBoxLayout;
    for (const QString& word : c.keywords) {
      auto* chip = outlinedButton(QStringLiteral("keyword_") + word, QStringLiteral("close"), word, {}, this);
      // A button draws its icon on the leading side; flipping the direction puts the close icon
      // after the word, in right-to-left locales too.
      chip->setLayoutDirection(chip->layoutDirection() == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight);
      connect(chip, &QPushButton::clicked, this, [this, word] {
        if (!controller_) return;
        controller_->removeKeyword(word);
        controller_->saveKeywords();
      });
      chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
  }

  column->addWidget(settingsBoldText(t(QStringLiteral("quiet_hours")), this));
  column->addWidget(settingsSmallText(t(QStringLiteral("quiet_hours_hint")), this));
  column->addWidget(switchTile(QStringLiteral("quiet_switch"),
                               t(c.quietActiveNow ? QStringLiteral("quiet_active_now") : QStringLiteral("quiet_enable")),
                               c.quietActiveNow ? t(QStringLiteral("quiet_active_now_hint")) : QString(), c.quietOn, true,
                               [this](bool v) {
                                 if (controller_) controller_->setQuietOn(v);
                               },
                               this));
  if (c.quietOn) {
    auto* times = new QHBoxLayout;
    times->addWidget(outlinedButton(QStringLiteral("quiet_from"), QStringLiteral("bedtime"),
                                    t(QStringLiteral("quiet_from")) + QLatin1Char(' ') + hhmm(c.quietStart),
                                    [this] { pickQuietTime(true); }, this));
    times->addWidget(outlinedButton(QStringLiteral("quiet_to"), QStringLiteral("wb_sunny"),
                                    t(QStringLiteral("quiet_to")) + QLatin1Char(' ') + hhmm(c.quietEnd),
                                    [this] { pickQuietTime(false); }, this));
    times->addStretch(1);
    column->addLayout(times);
    auto* zoneRow = new QHBoxLayout;
    zoneRow->addWidget(settingsPlainLabel(t(QStringLiteral("quiet_timezone")), this));
    auto* zone = new QComboBox(this);
    zone->setObjectName(QStringLiteral("quiet_zone_menu"));
    zone->setPlaceholderText(t(QStringLiteral("quiet_timezone")));
    for (const QJsonObject& z : c.zones) zone->addItem(json::text(z.value(QStringLiteral("tz"))));
    // A zone missing from the list gives -1, which shows the placeholder. The empty value is
    // handled separately because it could match an entry with blank text.
    zone->setCurrentIndex(int(zone->findText(c.zoneMenuValue(), Qt::MatchExactly)));
    if (c.zoneMenuValue().isEmpty()) zone->setCurrentIndex(-1);
    connect(zone, &QComboBox::activated, this, [this, zone](int index) {
      if (controller_ && index >= 0) controller_->setQuietTz(zone->itemText(index));
    });
    zoneRow->addWidget(zone, 1);
    column->addLayout(zoneRow);
  }
  column->addStretch(1);
}

// Reached from both Enter and the add button. A refused keyword returns early and keeps its text;
// an accepted one is cleared before refresh(), or the rebuilt field would show it again.
void NotificationsSection::addKeyword() {
  if (!controller_) return;
  if (!controller_->addKeyword(pendingKeyword_)) return;
  pendingKeyword_.clear();
  refresh();
  controller_->saveKeywords();
}

QCoro::Task<> NotificationsSection::pickQuietTime(bool start) {
  if (!controller_ || !timePicker_) co_return;
  // The section can be destroyed while the picker is open. After the wait, self is tested first
  // because controller_ is a member and must not be read through a dead section.
  QPointer<NotificationsSection> self(this);
  const int current = start ? controller_->quietStart : controller_->quietEnd;
  auto task = timePicker_(this, current);
  const std::optional<int> picked = co_await task;
  if (!self || !picked || !controller_) co_return;
  co_await controller_->setQuietTime(start, *picked);
}

}  // namespace tavrune
