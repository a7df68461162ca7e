#pragma once

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/theme.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tavrune::testing {

// The application's dark theme and style sheet for a test whose fixture
// sets none (colours are read as the sheet draws them), put back after.
class ScopedAppTheme {
 public:
  ScopedAppTheme() : sheet_(qApp->styleSheet()), palette_(QApplication::palette()) { applyTheme(brandTheme(true)); }
  ~ScopedAppTheme() {
    qApp->setStyleSheet(sheet_);
    QApplication::setPalette(palette_);
  }
  ScopedAppTheme(const ScopedAppTheme&) = delete;
  ScopedAppTheme& operator=(const ScopedAppTheme&) = delete;

 private:
  QString sheet_;
  QPalette palette_;
};

// English texts, the default accent and the dark theme, animations as the
// platform allows them, and virtual time; a window to show views in.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppSettings::resetForTesting();
    L10n::resetForTesting();
    L10n::restoreLang(QStringLiteral("en"));
    setPlatformDisablesAnimations(false);
    QApplication::setLayoutDirection(Qt::LeftToRight);
    applyTheme(brandTheme(true));
    clock_ = std::make_unique<ScopedVirtualClock>();
    window_ = std::make_unique<QWidget>();
    window_->resize(820, 560);
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    QApplication::processEvents();
    clock_.reset();
    setPlatformDisablesAnimations(false);
    AppSettings::resetForTesting();
    L10n::resetForTesting();
  }

  VirtualClock& clock() { return clock_->clock(); }
  QWidget* window() { return window_.get(); }
  void advance(qint64 ms) {
    clock().advance(ms);
    QApplication::processEvents();
  }
  template <typename T = QWidget>
  T* find(const char* name, QObject* root = nullptr) {
    return (root ? root : window_.get())->findChild<T*>(QString::fromLatin1(name));
  }

  std::unique_ptr<ScopedVirtualClock> clock_;
  std::unique_ptr<QWidget> window_;
};

}  // namespace tavrune::testing
