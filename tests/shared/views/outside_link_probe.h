#pragma once

// What a page's link did: the addresses that reached the browser, and the
// confirmation that shows a link's host, for tests that click a link where a
// user sees it.
#include "shared/views/safe_launch.h"
#include "support/test_async.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QUrl>

namespace tavrune::testing {

class OutsideLinkProbe {
 public:
  OutsideLinkProbe() {
    setUrlLauncherForTesting([this](const QUrl& url) {
      opened.append(url.toString());
      return true;
    });
  }
  ~OutsideLinkProbe() {
    if (QDialog* d = shownDialog(0)) d->reject();
    setUrlLauncherForTesting(nullptr);
  }
  OutsideLinkProbe(const OutsideLinkProbe&) = delete;
  OutsideLinkProbe& operator=(const OutsideLinkProbe&) = delete;

  // The confirmation shown now, waiting up to `waitMs` for it.
  static QDialog* shownDialog(int waitMs = 2000) {
    QDialog* found = nullptr;
    const auto look = [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("outsideLinkDialog") && w->isVisible()) found = qobject_cast<QDialog*>(w);
      }
      return found != nullptr;
    };
    if (waitMs > 0) {
      spinUntil(look, waitMs);
    } else {
      look();
    }
    return found;
  }
  // The host line of the confirmation shown now, "" with none.
  static QString shownHostLine() {
    QDialog* d = shownDialog(0);
    auto* host = d ? d->findChild<QLabel*>(QStringLiteral("outsideLinkHost")) : nullptr;
    return host ? host->text() : QString();
  }
  // Answers the confirmation shown now; false with none.
  static bool answer(bool open) {
    QDialog* d = shownDialog();
    auto* button = d ? d->findChild<QPushButton*>(open ? QStringLiteral("outsideLinkOpen") : QStringLiteral("outsideLinkCancel"))
                     : nullptr;
    if (!button) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
  }

  QStringList opened;
};

}  // namespace tavrune::testing
