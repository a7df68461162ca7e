#pragma once

#include "features/home/settings/presentation/sections/settings_widgets.h"

#include <QPointer>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tavrune {

class NotificationSectionController;

// The notifications category: default level, keywords and quiet hours.
class NotificationsSection : public SettingsSection {
  Q_OBJECT
 public:
  // Asks the user for a time (minutes after midnight); none when dismissed.
  using TimePicker = std::function<QCoro::Task<std::optional<int>>(QWidget* context, int minutes)>;

  explicit NotificationsSection(NotificationSectionController& controller, QWidget* parent = nullptr);

  void setTimePickerForTesting(TimePicker picker) { timePicker_ = std::move(picker); }
  QCoro::Task<> pickQuietTime(bool start);

 protected:
  void build(QVBoxLayout* column) override;

 private:
  void addKeyword();

  QPointer<NotificationSectionController> controller_;
  TimePicker timePicker_;
  QString pendingKeyword_;
};

}  // namespace tavrune
