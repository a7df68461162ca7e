#pragma once

#include "features/home/settings/presentation/sections/settings_widgets.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace tavrune {

// The personal category: reminders and saved messages.
class PersonalSection : public SettingsSection {
  Q_OBJECT
 public:
  explicit PersonalSection(QWidget* parent = nullptr);
 Q_SIGNALS:
  void pushRequested(const QString& location);

 protected:
  void build(QVBoxLayout* column) override;
};

// The feedback category's one entry: it opens the feedback dialog.
class FeedbackSection : public SettingsSection {
  Q_OBJECT
 public:
  explicit FeedbackSection(QWidget* parent = nullptr);

 protected:
  void build(QVBoxLayout* column) override;
};

// Version, licences, update check and the web app.
class AppInfoSection : public SettingsSection {
  Q_OBJECT
 public:
  explicit AppInfoSection(QWidget* parent = nullptr);
  QCoro::Task<> checkUpdates();

 protected:
  void build(QVBoxLayout* column) override;
};

// Whether the advanced category shows; off unless a build turns it on.
bool settingsAdvancedShown();

}  // namespace tavrune
