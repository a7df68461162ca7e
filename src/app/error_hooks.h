#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace tavrune {

// The process-wide error hooks that start-up installs: errors of the UI
// toolkit (building, laying out or painting a view) and asynchronous errors
// that nothing caught. Both are logged and sent to the crash reporter; the
// process goes on.
class ErrorHooks {
 public:
  using Reporter = std::function<QCoro::Task<>(QString error, std::optional<QString> stack, QString source)>;

  static inline const QString kToolkitSource = QStringLiteral("ui-toolkit");
  static inline const QString kUncaughtSource = QStringLiteral("uncaught");

  static void install(Reporter reporter);
  static bool installed();

  static void toolkitError(const QString& error, const QString& stack = {});
  static void uncaught(const QString& error, const QString& stack = {});

  static void resetForTesting();
};

// What replaces a view that failed to build: "crash_screen_msg" on a dark box.
QWidget* crashScreen(QWidget* parent = nullptr);

// Builds a view; when building throws, reports it as a toolkit error and
// answers the crash screen in its place.
QWidget* buildGuarded(const std::function<QWidget*()>& build, QWidget* parent = nullptr);

// Starts `task` without waiting for it; an error escaping it goes to the
// uncaught-error hook.
void runUnawaited(QCoro::Task<> task);

// The text of the exception being handled (inside a catch block).
QString currentExceptionText();

}  // namespace tavrune
