/*
 * Reads and writes one account flag through the remote source, showing a new value at once and
 * putting the old one back when the write fails.
 */
#include "features/home/settings/presentation/controllers/safety_mode_controller.h"

#include "features/home/settings/data/datasources/settings_remote_data_source.h"

#include <QPointer>

namespace tavrune {

SafetyModeController::SafetyModeController(std::shared_ptr<SettingsRemoteDataSource> source, QObject* parent)
    : QObject(parent), source_(std::move(source)) {}

QCoro::Task<> SafetyModeController::load() {
  QPointer<SafetyModeController> self(this);
  // The local copy keeps the source alive should the controller be deleted during the wait.
  auto source = source_;
  const std::optional<bool> value = co_await source->getSafetyMode();
  if (!self) co_return;
  // A failed read also replaces an earlier known value with unknown.
  on_ = value;
  Q_EMIT changed();
}

QCoro::Task<> SafetyModeController::set(bool value) {
  if (!enabled()) co_return;
  QPointer<SafetyModeController> self(this);
  const std::optional<bool> before = on_;
  on_ = value;
  sending_ = true;
  Q_EMIT changed();
  auto source = source_;
  const bool ok = co_await source->setSafetyMode(value);
  if (!self) co_return;
  if (!ok) {
    on_ = before;
    Q_EMIT message(QStringLiteral("error_short"));
  }
  sending_ = false;
  Q_EMIT changed();
}

}  // namespace tavrune
