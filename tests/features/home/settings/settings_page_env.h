#pragma once

#include "core/app_kernel/l10n.h"
#include "features/home/settings/presentation/controllers/device_settings_controller.h"
#include "features/home/settings/presentation/pages/settings_page.h"
#include "shared/widgets/settings_sidebar.h"

#include "features/home/settings/settings_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>

namespace tavrune::testing {

// A settings page over the stand-in, with scripted device lists.
class SettingsPageEnv : public SettingsEnv {
 protected:
  SettingsPageEnv() {
    // Every account read answers "nothing known" unless a test says more.
    service.on("GET", "/users/profile", FakeReply::error("none", 404));
    service.on("GET", "/account/safety", FakeReply::error("none", 404));
    service.on("GET", "/notifications/prefs", FakeReply::error("none", 404));
    service.on("GET", "/notifications/quiet", FakeReply::error("none", 404));
    service.on("GET", "/ai/assistant/consent", FakeReply::error("none", 404));
    service.on("GET", "/ai/catchup/optout", FakeReply::error("none", 404));
    service.on("GET", "/voice/captions", FakeReply::error("none", 404));
    service.on("GET", "/client/version", FakeReply::json(QJsonObject{}));
  }
  // The page goes first, because it uses the container and its device callbacks point into this
  // fixture. Queued events then run while the base and its service still exist.
  ~SettingsPageEnv() override {
    page.reset();
    QCoreApplication::processEvents();
  }

  std::unique_ptr<DeviceSource> scriptedDevices() {
    auto source = std::make_unique<DeviceSource>();
    // The lists are read at each call, so a test can change them after the page is open and have
    // the next listing see it.
    source->listDevices = [this](MediaDeviceKind kind) -> QList<MediaDevice> {
      ++listings;
      if (kind == MediaDeviceKind::AudioInput) return mics;
      if (kind == MediaDeviceKind::AudioOutput) return speakers;
      return cameras;
    };
    source->requestAccess = [this] {
      ++accessRequests;
      // The returned function gives the access back. Comparing the two counters shows whether each
      // grant was released.
      return std::function<void()>([this] { ++accessReleases; });
    };
    source->connectedRoom = [] { return nullptr; };
    return source;
  }

  // Passing std::nullopt for both opens the page signed out. A second call destroys the earlier
  // page, so widget pointers found in it are no longer valid.
  SettingsPage& open(std::optional<QString> tok = QStringLiteral("tok"), std::optional<QString> user = QStringLiteral("ada"),
                     QSize size = QSize(820, 560)) {
    page = std::make_unique<SettingsPage>(tok, user, *container, scriptedDevices());
    page->resize(size);
    page->show();
    QCoreApplication::processEvents();
    return *page;
  }

  // Shows the category of that heading key.
  void selectCategory(const QString& key) {
    const int index = int(page->categoryKeys().indexOf(key));
    // An unknown key gives -1 and stops here. The assertion leaves only this helper; the calling
    // test runs on.
    ASSERT_GE(index, 0) << key.toStdString();
    page->categories()->select(index);
    QCoreApplication::processEvents();
  }

  template <typename T = QWidget>
  T* find(const QString& name) const {
    return page->findChild<T*>(name);
  }

  QAbstractButton* switchOf(const QString& name) const { return find<QAbstractButton>(name + QStringLiteral("_switch")); }

  QString snackText() const {
    // Searched from the window, as the bar need not sit inside the page. With several bars the
    // last one found counts, and with none the text is empty.
    const auto bars = page->window()->findChildren<QWidget*>(QStringLiteral("snackBar"));
    if (bars.isEmpty()) return QString();
    return bars.last()->findChild<QLabel*>(QStringLiteral("snackText"))->text();
  }

  QList<MediaDevice> mics{{"m1", "Desk mic", MediaDeviceKind::AudioInput}};
  QList<MediaDevice> speakers{{"s1", "Speakers", MediaDeviceKind::AudioOutput}};
  QList<MediaDevice> cameras;
  int listings = 0;
  int accessRequests = 0;
  int accessReleases = 0;
  std::unique_ptr<SettingsPage> page;
};

}  // namespace tavrune::testing
