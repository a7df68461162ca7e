#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class SettingsRemoteDataSource;

// The account's safety mode. Unknown until a read succeeds, and the switch
// stays unusable while it is unknown: showing "off" for a failed read would
// tell the user something the service never said. A change the service does
// not confirm with a 2xx goes back.
class SafetyModeController : public QObject {
  Q_OBJECT
 public:
  explicit SafetyModeController(std::shared_ptr<SettingsRemoteDataSource> source, QObject* parent = nullptr);

  std::optional<bool> on() const { return on_; }
  bool sending() const { return sending_; }
  bool enabled() const { return on_.has_value() && !sending_; }

  QCoro::Task<> load();
  QCoro::Task<> set(bool value);

 Q_SIGNALS:
  void changed();
  void message(const QString& key);

 private:
  std::shared_ptr<SettingsRemoteDataSource> source_;
  std::optional<bool> on_;
  bool sending_ = false;
};

}  // namespace tavrune
