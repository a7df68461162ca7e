#pragma once

#include "core/router/kept_page_state.h"
#include "features/home/settings/presentation/controllers/device_settings_controller.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;

namespace tavrune {

class AssistantConsentController;
class CategorizedSettings;
class NotificationSectionController;
class ProfileSectionController;
class ProviderContainer;
class SafetyModeController;

// The user's settings: one category at a time beside the category list.
// Categories that need the session are left out without one. The page built
// anew by a language, text-size or accent change opens on the category the
// user was in.
class SettingsPage : public QWidget, public KeptPageState {
  Q_OBJECT
 public:
  // `devices` empty: the media stack's own device lists.
  SettingsPage(std::optional<QString> token, std::optional<QString> username, ProviderContainer& container,
               std::unique_ptr<DeviceSource> devices = {}, QWidget* parent = nullptr);
  ~SettingsPage() override;

  // The text keys of the category headings, in order.
  QStringList categoryKeys() const;
  CategorizedSettings* categories() const { return categories_; }
  bool loading() const;
  // The app bar's title.
  QString title() const;

  ProfileSectionController* profile() const { return profile_; }
  SafetyModeController* safety() const { return safety_; }
  NotificationSectionController* notifications() const { return notifications_; }
  DeviceSettingsController* devices() const { return devices_; }
  AssistantConsentController* consent() const { return consent_; }

  // The text key of the category shown (or to be shown once loaded).
  QVariant keptState() const override;
  void restoreKeptState(const QVariant& state) override;

 Q_SIGNALS:
  void backRequested();
  void pushRequested(const QString& location);

 private:
  QList<QWidget*> flatSections();
  void showBody();

  std::optional<QString> token_;
  std::optional<QString> username_;
  ProviderContainer& container_;
  // Children of the page.
  ProfileSectionController* profile_ = nullptr;
  SafetyModeController* safety_ = nullptr;
  NotificationSectionController* notifications_ = nullptr;
  DeviceSettingsController* devices_ = nullptr;
  AssistantConsentController* consent_ = nullptr;
  QStackedWidget* body_ = nullptr;
  QLabel* title_ = nullptr;
  CategorizedSettings* categories_ = nullptr;
  QStringList categoryKeys_;
  QString keptCategory_;  // to select once the categories are built
};

}  // namespace tavrune
