#include "journey_client.h"
#include "journey_fixture.h"
#include "journey_settings.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "shared/theme/brand.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>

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

  static QAbstractButton* categoryTile(const QString& label) { return settingsCategoryTile(label); }
  static void openAppearance() { openAppearanceSettings(); }

  // The whole frame in `code`: its texts and its reading direction.
  static bool frameIn(const QString& code) {
    const Qt::LayoutDirection direction = code == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight;
    QWidget* settings = JourneyClient::find(QStringLiteral("categorizedSettings"));
    return L10n::lang() == code && QApplication::layoutDirection() == direction && settings &&
           settings->layoutDirection() == direction && categoryTile(t(QStringLiteral("appearance")));
  }

  static std::optional<qint64> storedAccent() {
    auto store = Prefs::store();
    return store ? store->getInt(QStringLiteral("accent")) : std::nullopt;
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

// The frame built anew around the settings page opens it on the category
// the user was in, not on the first one.
TEST_F(SettingsJourney, AChangedLanguageKeepsTheUserInTheAppearanceCategory) {
  const auto appearanceShown = [] {
    auto* pane = JourneyClient::find<QStackedWidget>(QStringLiteral("settingsPane"));
    QWidget* shown = pane ? pane->currentWidget() : nullptr;
    QWidget* section = shown ? shown->findChild<QWidget*>(QStringLiteral("appearance_section")) : nullptr;
    return section && section->isVisible();
  };
  openAppearance();
  for (const char* code : {"de", "en"}) {
    SCOPED_TRACE(code);
    QPointer<QWidget> before(JourneyClient::find(QStringLiteral("settings_page")));
    chooseLanguage(QString::fromLatin1(code));
    ASSERT_TRUE(JourneyClient::settle([&] { return !before && frameIn(QString::fromLatin1(code)); }))
        << "the frame was not built anew in " << code;
    EXPECT_TRUE(JourneyClient::settle(appearanceShown)) << "the settings page opened on another category";
  }
}

// The language and the accent, chosen with the pointer: each choice is
// stored before the frame is built anew around it, and the next start comes
// up with both. Then back to English.
TEST_F(SettingsJourney, TheLanguageAndTheAccentAreChosenKeptAndChangedBack) {
  if (stopped()) return;
  constexpr quint32 kBlurple = 0xFF5865F2;
  if (client.restarted()) {
    EXPECT_EQ(L10n::lang(), QStringLiteral("ar")) << "the language did not survive the restart";
    EXPECT_EQ(AppSettings::accent, kBlurple) << "the accent did not survive the restart";
    EXPECT_EQ(kBrand().rgba(), kBlurple);
    openAppearance();
    chooseLanguage(QStringLiteral("en"));
    EXPECT_TRUE(JourneyClient::settle([] { return frameIn(QStringLiteral("en")); })) << "the frame is not in English again";
    EXPECT_EQ(Prefs::getString(QStringLiteral("lang")), std::optional<QString>(QStringLiteral("en")));
    return;
  }
  openAppearance();
  chooseLanguage(QStringLiteral("ar"));
  ASSERT_TRUE(JourneyClient::settle([] { return frameIn(QStringLiteral("ar")); })) << "the frame did not turn Arabic";
  EXPECT_EQ(Prefs::getString(QStringLiteral("lang")), std::optional<QString>(QStringLiteral("ar")));
  client.shot(QStringLiteral("arabic_settings"));
  // The frame behind the settings page is Arabic too.
  JourneyClient::clickOn(QStringLiteral("settings_back"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("home_frame")), nullptr);
  client.settleRequests();
  client.shot(QStringLiteral("arabic_frame"));
  JourneyClient::clickOn(QStringLiteral("user_settings"));

  openAppearance();
  EXPECT_EQ(JourneyClient::find<QComboBox>(QStringLiteral("language_menu"))->currentData().toString(), QStringLiteral("ar"));
  const QString swatch = QStringLiteral("accent_%1").arg(kBlurple, 8, 16, QLatin1Char('0'));
  ASSERT_NE(AppSettings::accent, kBlurple) << "the journey starts on another accent";
  // Chosen with the keys: the swatch the user stands on is pressed with Space.
  auto* pressed = JourneyClient::waitFor<QAbstractButton>(swatch);
  ASSERT_NE(pressed, nullptr);
  pressed->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(pressed->window()));
  pressed->setFocus(Qt::TabFocusReason);
  QTest::keyClick(pressed, Qt::Key_Space);
  ASSERT_TRUE(JourneyClient::settle([] { return AppSettings::accent == kBlurple && frameIn(QStringLiteral("ar")); }))
      << "the accent did not change";
  // The frame drew itself again: the keys are on the swatch, ready for the next.
  EXPECT_TRUE(JourneyClient::settle([&swatch] {
    return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == swatch;
  })) << "the focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
  EXPECT_EQ(storedAccent(), std::optional<qint64>(kBlurple));
  // The frame drew itself again in the new accent: the swatch now marked
  // current is the chosen one.
  openAppearance();
  auto* chosen = JourneyClient::waitFor<QAbstractButton>(swatch);
  ASSERT_NE(chosen, nullptr);
  QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(chosen);
  ASSERT_NE(reading, nullptr);
  EXPECT_TRUE(reading->state().selected);

  client.stop();
  EXPECT_EQ(client.rerunInNewProcess(true), 0) << "the second start";
}

}  // namespace tavrune::journeys
