/*
 * Brings failures from view building and background coroutines to the log and to one process-wide
 * reporter. buildGuarded and runUnawaited catch the exceptions, turn them into text with
 * currentExceptionText, and pass that to toolkitError or uncaught. Those two log first and then
 * call the reporter, so until install has run an error still reaches the log.
 */
#include "app/error_hooks.h"

#include "core/app_kernel/l10n.h"
#include "core/error/exceptions.h"
#include "core/logging/app_logger.h"
#include "shared/theme/brand.h"
#include "shared/theme/text_color.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtGlobal>

#include <exception>

namespace tavrune {

namespace {

// Built on first use, so it is ready however early an error arrives.
ErrorHooks::Reporter& reporter() {
  static ErrorHooks::Reporter r;
  return r;
}

bool g_installed = false;

// The catch covers a reporter that throws before handing back its task. An empty stack is passed
// on as nullopt.
void report(const QString& error, const QString& stack, const QString& source) {
  if (!reporter()) return;
  try {
    runUnawaited(reporter()(error, stack.isEmpty() ? std::nullopt : std::optional<QString>(stack), source));
  } catch (...) {
  }
}

}  // namespace

void ErrorHooks::install(Reporter r) {
  reporter() = std::move(r);
  g_installed = true;
}

bool ErrorHooks::installed() { return g_installed; }

void ErrorHooks::toolkitError(const QString& error, const QString& stack) {
  // The toolkit's own presentation first: the console, nothing forced.
  qWarning().noquote() << "UI error:" << maskSecrets(error);
  QString line = QStringLiteral("UI toolkit error report: ") + maskSecrets(error);
  if (!stack.isEmpty()) line += QLatin1Char('\n') + stack;
  AppLogger::instance().e(line);
  report(error, stack, kToolkitSource);
}

void ErrorHooks::uncaught(const QString& error, const QString& stack) {
  QString line = QStringLiteral("Uncaught: ") + maskSecrets(error);
  if (!stack.isEmpty()) line += QLatin1Char('\n') + stack;
  AppLogger::instance().e(line);
  report(error, stack, kUncaughtSource);
}

void ErrorHooks::resetForTesting() {
  reporter() = nullptr;
  g_installed = false;
}

// Call this only inside a catch block: the bare throw raises the current exception again to sort
// it by type, and with none active it ends the process.
QString currentExceptionText() {
  try {
    throw;
  } catch (const AppException& e) {
    return e.toString();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

QWidget* crashScreen(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("crash_screen"));
  // A plain child widget doesn't paint its palette's Window colour unless this is set.
  box->setAutoFillBackground(true);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(brand::kDarkPage));
  box->setPalette(pal);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(24, 24, 24, 24);
  auto* label = new QLabel(t(QStringLiteral("crash_screen_msg")), box);
  label->setObjectName(QStringLiteral("crash_screen_text"));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(15);
  label->setFont(font);
  QColor text(Qt::white);
  text.setAlphaF(0.70);
  setTextColor(label, text);
  layout->addWidget(label);
  return box;
}

QWidget* buildGuarded(const std::function<QWidget*()>& build, QWidget* parent) {
  try {
    QWidget* view = build();
    // Moving a view to a new parent hides it, so the caller has to show it. A null view is
    // returned as null, without a crash screen.
    if (view && parent) view->setParent(parent);
    return view;
  } catch (...) {
    ErrorHooks::toolkitError(currentExceptionText());
    return crashScreen(parent);
  }
}

void runUnawaited(QCoro::Task<> task) {
  // The task is a parameter, not a capture: parameters live in the coroutine's frame, while
  // captures would go with the temporary lambda as soon as this statement ends, with the coroutine
  // perhaps still suspended.
  [](QCoro::Task<> t) -> QCoro::Task<> {
    QString error;
    bool failed = false;
    try {
      co_await std::move(t);
    } catch (...) {
      failed = true;
      error = currentExceptionText();
    }
    if (failed) ErrorHooks::uncaught(error);
  }(std::move(task));
}

}  // namespace tavrune
