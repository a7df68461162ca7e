#include "features/chat/messages/presentation/views/component_press.h"

#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/server/server_config.h"
#include "features/chat/messages/presentation/controllers/component_interactions.h"
#include "shared/views/outside_link.h"
#include "shared/views/safe_launch.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/test_async.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::spinUntil;
using tavrune::testing::UiTest;

namespace {

class ComponentPressTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    await(Prefs::init(std::make_shared<MemoryPreferencesStore>()));
    ServerConfig::setAddresses({"https://api.example", "https://files.example", "https://web.example"});
    setUrlLauncherForTesting([this](const QUrl& url) {
      opened.append(url.toString());
      return true;
    });
  }
  void TearDown() override {
    setUrlLauncherForTesting(nullptr);
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    UiTest::TearDown();
  }
  ComponentPress linkButton(const QString& url) {
    ComponentPress press;
    press.messageId = 7;
    press.link = true;
    press.url = url;
    return press;
  }

  ComponentInteractions components;
  QStringList opened;
};

}  // namespace

TEST_F(ComponentPressTest, ABotsLinkButtonShowsWhereItGoesBeforeItOpens) {
  pressBotComponent(window(), components, linkButton("https://evil.example/pay"));
  ASSERT_NE(find<QDialog>("outsideLinkDialog"), nullptr);
  EXPECT_TRUE(find<QLabel>("outsideLinkHost")->text().contains("evil.example"));
  EXPECT_TRUE(opened.isEmpty()) << "nothing opens before the user agrees";
  QTest::mouseClick(find<QPushButton>("outsideLinkOpen"), Qt::LeftButton);
  EXPECT_TRUE(spinUntil([&] { return !opened.isEmpty(); }));
  EXPECT_EQ(opened, QStringList{"https://evil.example/pay"});
}

TEST_F(ComponentPressTest, ABotsLinkButtonToTheServicesOwnSiteOrAnotherSchemeAsksNothing) {
  pressBotComponent(window(), components, linkButton("https://web.example/#/shop"));
  EXPECT_EQ(find<QDialog>("outsideLinkDialog"), nullptr);
  EXPECT_TRUE(spinUntil([&] { return !opened.isEmpty(); }));
  EXPECT_EQ(opened, QStringList{"https://web.example/#/shop"});
  opened.clear();
  pressBotComponent(window(), components, linkButton("file:///etc/passwd"));
  EXPECT_EQ(find<QDialog>("outsideLinkDialog"), nullptr);
  EXPECT_TRUE(opened.isEmpty());
}
