/*
 * Builds three short settings categories out of link tiles: personal links, feedback, and facts
 * about the app. A tile with an action asks the page to navigate through a signal, opens a dialog
 * or the browser, or starts an update check. Each constructor ends with refresh(), and build()
 * lays the tiles out from the top with a stretch below them.
 */
#include "features/home/settings/presentation/sections/app_sections.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/ignore_errors.h"
#include "core/network/http_client.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "core/update/app_version.h"
#include "core/update/platform_updater.h"
#include "core/update/update_checker.h"
#include "features/social/feedback/presentation/feedback_dialog.h"
#include "features/home/settings/presentation/controllers/manual_update_check.h"
#include "shared/theme/theme.h"
#include "shared/views/safe_launch.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// A label the build may carry after the version; none in this build.
const QString kSettingsBuildLabel;

}  // namespace

bool settingsAdvancedShown() { return false; }

PersonalSection::PersonalSection(QWidget* parent) : SettingsSection(parent) {
  setObjectName(QStringLiteral("personal_section"));
  refresh();
}

void PersonalSection::build(QVBoxLayout* column) {
  // The route travels as a signal through the settings page, which passes it on under the same
  // name.
  column->addWidget(linkTile(QStringLiteral("reminders"), QStringLiteral("alarm"), t(QStringLiteral("reminders")), QString(),
                             [this] { Q_EMIT pushRequested(QStringLiteral("/reminders")); }, this));
  column->addWidget(linkTile(QStringLiteral("saved_messages"), QStringLiteral("bookmark"), t(QStringLiteral("saved_messages")),
                             QString(), [this] { Q_EMIT pushRequested(QStringLiteral("/saved")); }, this));
  column->addStretch(1);
}

FeedbackSection::FeedbackSection(QWidget* parent) : SettingsSection(parent) {
  setObjectName(QStringLiteral("feedback_section"));
  refresh();
}

void FeedbackSection::build(QVBoxLayout* column) {
  column->addWidget(settingsHeading(t(QStringLiteral("feedback_title")), this));
  column->addWidget(linkTile(QStringLiteral("feedback_entry"), QStringLiteral("feedback"), t(QStringLiteral("feedback_title")),
                             t(QStringLiteral("feedback_entry_desc")),
                             [this] { showFeedbackDialog(this); },
                             this));
  column->addStretch(1);
}

AppInfoSection::AppInfoSection(QWidget* parent) : SettingsSection(parent) {
  setObjectName(QStringLiteral("app_info_section"));
  refresh();
}

void AppInfoSection::build(QVBoxLayout* column) {
  QString version = kAppVersionText;
  // Parentheses appear only together with a label: version 1.0 with label x would read 1.0 (x),
  // and without one plain 1.0.
  if (!kSettingsBuildLabel.isEmpty()) version += QStringLiteral(" (") + kSettingsBuildLabel + QLatin1Char(')');
  // The empty callback fits a tile that has nothing to open.
  column->addWidget(linkTile(QStringLiteral("version"), QStringLiteral("info"), t(QStringLiteral("version")), version, {}, this, false));
  column->addWidget(linkTile(QStringLiteral("licenses"), QStringLiteral("description"), t(QStringLiteral("licenses")),
                             t(QStringLiteral("licenses_desc")),
                             [this] {
                               QMessageBox::aboutQt(this, QStringLiteral("Tavrune ") + kAppVersionText);
                             },
                             this));
  column->addWidget(linkTile(QStringLiteral("check_updates"), QStringLiteral("system_update"), t(QStringLiteral("check_updates")),
                             t(QStringLiteral("check_updates_desc")), [this] { checkUpdates(); }, this));
  // Read when the section is built, and the callback keeps its own copy, so the tile goes on
  // opening this address until the section is built again. With no web address the tile is left
  // out.
  const QString web = ServerConfig::webBase();
  if (!web.isEmpty()) {
    column->addWidget(linkTile(QStringLiteral("open_in_browser"), QStringLiteral("open_in_new"), t(QStringLiteral("open_in_browser")),
                               t(QStringLiteral("open_in_browser_desc")), [web] { safeLaunch(web); }, this));
  }
  column->addStretch(1);
}

QCoro::Task<> AppInfoSection::checkUpdates() {
  QPointer<AppInfoSection> self(this);
  // The callback starts a check by the shared checker without waiting for it and drops its errors;
  // this method shows only the message it awaits below.
  auto check = runManualUpdateCheck(PlatformUpdater::instance(),
                                    [] { ignoreErrors(UpdateChecker::instance().check()); });
  // The answer is a text key, translated just before it is shown; no value means there is nothing
  // to tell. The section may have been closed during the check, which the pointer reveals.
  const std::optional<QString> message = co_await check;
  if (self && message) showSnack(this, t(*message));
}

}  // namespace tavrune
