/*
 * Follows a link from the request to open it, through the dialog that names its host, to the
 * browser launcher. The launcher is replaced by one that records addresses, so a test sees exactly
 * what would have opened. openOutsideLink runs up to the dialog before it returns its task; a test
 * therefore answers the dialog first and awaits the task after, since waiting first would leave
 * nobody to answer.
 */
#include "shared/views/outside_link.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/server/server_config.h"
#include "shared/views/safe_launch.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/test_async.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::UiTest;

namespace {

class OutsideLinkTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Each test starts on its own in-memory preferences and leaves the stored ones alone.
    await(Prefs::init(std::make_shared<MemoryPreferencesStore>()));
    ServerConfig::setAddresses({"https://api.example", "https://files.example", "https://web.example"});
    setUrlLauncherForTesting([this](const QUrl& url) {
      opened.append(url.toString());
      return true;
    });
  }
  void TearDown() override {
    // The recording launcher holds a pointer to this fixture, so it must be taken out before the
    // fixture goes away.
    setUrlLauncherForTesting(nullptr);
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    UiTest::TearDown();
  }
  QDialog* dialog() { return find<QDialog>("outsideLinkDialog"); }
  // Needs an open dialog. The box is ticked before the click, because the click is what settles
  // the answer.
  void answer(bool open, bool trust) {
    ASSERT_NE(dialog(), nullptr);
    if (trust) find<QCheckBox>("outsideLinkTrust")->setChecked(true);
    QTest::mouseClick(find<QPushButton>(open ? "outsideLinkOpen" : "outsideLinkCancel"), Qt::LeftButton);
  }

  QStringList opened;
};

}  // namespace

TEST_F(OutsideLinkTest, ALinkOpensOnlyOnceItsHostWasShownAndAccepted) {
  // The label may say one site; the dialog names the host the link goes to.
  auto task = openOutsideLink(window(), "https://evil.example/login?next=https://web.example");
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(opened.isEmpty()) << "nothing opens before the user agrees";
  // The two characters are the Unicode left-to-right isolate and its end, which keep the host in
  // reading order inside right-to-left text.
  EXPECT_EQ(find<QLabel>("outsideLinkHost")->text(),
            t("link_goes_to").replace("{host}", QChar(0x2066) + QStringLiteral("evil.example") + QChar(0x2069)));
  answer(false, false);
  EXPECT_FALSE(await(std::move(task)));
  EXPECT_TRUE(opened.isEmpty());

  task = openOutsideLink(window(), "https://evil.example/a");
  answer(true, false);
  EXPECT_TRUE(await(std::move(task)));
  EXPECT_EQ(opened, QStringList{"https://evil.example/a"});
  // Agreeing once without the tick does not make the host trusted.
  EXPECT_TRUE(trustedLinkHosts().isEmpty());
}

TEST_F(OutsideLinkTest, ATrustedHostAndTheServicesOwnOpenAtOnce) {
  auto task = openOutsideLink(window(), "https://docs.example/start");
  answer(true, true);
  EXPECT_TRUE(await(std::move(task)));
  EXPECT_EQ(trustedLinkHosts(), QStringList{"docs.example"});
  struct Case {
    const char* url;
    bool asks;
  };
  // The whole host is compared, ignoring case: docs.example.evil merely begins with the trusted
  // name and still asks.
  const Case cases[] = {
      {"https://docs.example/other", false},
      {"https://DOCS.example/caps", false},
      {"https://web.example/invite/abc", false},
      {"https://files.example/a.png", false},
      {"https://docs.example.evil/x", true},
      // A look-alike letter is shown as what it is.
      {"https://d\u043Ecs.example/x", true},
  };
  for (const Case& c : cases) {
    opened.clear();
    auto opening = openOutsideLink(window(), QString::fromUtf8(c.url));
    EXPECT_EQ(dialog() != nullptr, c.asks) << c.url;
    if (dialog()) {
      // The look-alike host must appear in its encoded xn-- form; the other host that asks is
      // plain ASCII and is exempted by its ending.
      EXPECT_TRUE(find<QLabel>("outsideLinkHost")->text().contains("xn--") || QString(c.url).contains(".evil")) << c.url;
      answer(false, false);
    }
    EXPECT_EQ(await(std::move(opening)), !c.asks) << c.url;
    // Destroys the answered dialog, so the next round's lookup cannot find it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Awaiting at once is fine here, as no dialog opens that would need an answer.
TEST_F(OutsideLinkTest, WhatWouldNotOpenIsNotAskedAbout) {
  for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "tavrune://x", ""}) {
    EXPECT_FALSE(await(openOutsideLink(window(), url))) << url;
    EXPECT_EQ(dialog(), nullptr) << url;
  }
  EXPECT_TRUE(opened.isEmpty());
}
