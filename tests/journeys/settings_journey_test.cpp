#include "journey_client.h"
#include "journey_fixture.h"

#include "core/app_kernel/l10n.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

// Opens the settings page from the user bar under the channel pane.
class SettingsJourney : public SignedInJourney {
 protected:
  void SetUp() override {
    SignedInJourney::SetUp();
    if (stopped()) return;
    JourneyClient::clickOn(QStringLiteral("user_settings"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("categorizedSettings")), nullptr)
        << "the settings page did not open";
  }

  // The category tile showing `label`.
  static QAbstractButton* categoryTile(const QString& label) {
    QWidget* settings = JourneyClient::find(QStringLiteral("categorizedSettings"));
    for (auto* tile : settings->findChildren<QAbstractButton*>(QStringLiteral("settingsCatTile"))) {
      if (tile->isVisible() && tile->text() == label) return tile;
    }
    return nullptr;
  }
};

}  // namespace

TEST_F(SettingsJourney, EachCategoryOpensItsSection) {
  // Every category a signed-in user has, with the section its pane shows.
  const struct {
    const char* key;
    const char* section;
  } categories[] = {
      {"profile_h", "profile_section"},       {"appearance", "appearance_section"},
      {"settings_personal", "personal_section"}, {"notifications", "notifications_section"},
      {"audio_video", "audio_section"},         {"shortcuts", "shortcuts_section"},
      {"account", "account_section"},           {"feedback_title", "feedback_section"},
      {"server_section", nullptr},              {"app_section", "app_info_section"},
  };
  auto* pane = JourneyClient::find<QStackedWidget>(QStringLiteral("settingsPane"));
  ASSERT_NE(pane, nullptr);
  // From the last to the first, so that each click changes the pane.
  for (int i = int(std::size(categories)) - 1; i >= 0; --i) {
    SCOPED_TRACE(categories[i].key);
    QAbstractButton* tile = categoryTile(t(QString::fromLatin1(categories[i].key)));
    ASSERT_NE(tile, nullptr) << "no category tile";
    JourneyClient::click(tile);
    client.settleRequests();
    QWidget* shown = pane->currentWidget();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    if (categories[i].section) {
      QWidget* section = shown->findChild<QWidget*>(QString::fromLatin1(categories[i].section));
      ASSERT_NE(section, nullptr) << "the pane shows another section";
      EXPECT_TRUE(section->isVisible());
    }
  }
}

TEST_F(SettingsJourney, FeedbackIsSentFromItsDialog) {
  JourneyClient::click(categoryTile(t(QStringLiteral("feedback_title"))));
  JourneyClient::clickOn(QStringLiteral("feedback_entry"));
  QWidget* dialog = JourneyClient::waitFor(QStringLiteral("feedback_dialog"));
  ASSERT_NE(dialog, nullptr) << "the feedback entry opened no dialog";
  JourneyClient::click(dialog->findChild<QWidget*>(QStringLiteral("kind_problem")));
  const QString text = QStringLiteral("The member list jumps after each message.");
  JourneyClient::type(dialog->findChild<QPlainTextEdit*>(QStringLiteral("feedback_text")), text);
  JourneyClient::click(dialog->findChild<QWidget*>(QStringLiteral("feedback_send")));
  ASSERT_TRUE(client.settleReceived("POST", "/feedback"));
  const QJsonObject body = client.service().last("POST", "/feedback")->jsonObject();
  EXPECT_EQ(body.value("category").toString(), "problem");
  EXPECT_EQ(body.value("message").toString(), text);
  // The dialog closes with a thank-you.
  EXPECT_TRUE(JourneyClient::settle([] { return !JourneyClient::find(QStringLiteral("feedback_dialog")); }));
  auto* snack = JourneyClient::waitFor<QLabel>(QStringLiteral("snackText"));
  ASSERT_NE(snack, nullptr);
  EXPECT_EQ(snack->text(), t(QStringLiteral("feedback_thanks")));
}

}  // namespace tavrune::journeys
