/*
 * Checks text lookup with its fallbacks, language switching, the mapping of server messages to
 * texts, and the reading direction taken from content. L10nTest replaces the resource's table with
 * a small one that has gaps on purpose, while the SettingsTest cases read the real resource after
 * a reset. Language and table are shared static state, so a test sets the language it needs before
 * it looks anything up.
 */
#include "core/app_kernel/l10n.h"

#include "core/app_kernel/content_direction.h"
#include "core/app_kernel/revision_counter.h"
#include "core/app_kernel/server_error_text.h"
#include "core/app_kernel/settings_test_fixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::SettingsTest;

namespace {

QJsonObject smallTable() {
  return QJsonDocument::fromJson(R"({
    "greeting": {"tr": "Merhaba", "en": "Hello", "de": "Hallo", "ar": "مرحبا", "ru": "Привет"},
    "only_en": {"en": "English only"},
    "no_en": {"tr": "Sadece Türkçe"},
    "with_n": {"en": "{n} new", "tr": "{n} yeni"},
    "no_perm": {"en": "You lack permission"},
    "err_invalid_code": {"en": "Code is invalid"},
    "error_occurred": {"en": "Something went wrong"},
    "bad_invite": {"en": "Invite is invalid"}
  })").object();
}

class L10nTest : public SettingsTest {
 protected:
  void SetUp() override {
    // This override hides the base SetUp, so the base has to be called by hand.
    SettingsTest::SetUp();
    L10n::setTableForTesting(smallTable());
  }
};

}  // namespace

TEST_F(L10nTest, LookupFallsBackToEnglishThenTheKey) {
  struct Case {
    const char* lang;
    const char* key;
    QString expected;
  };
  // A missing text goes to English and then to the key, with no stop at other languages: "no_en"
  // has a Turkish text, yet English shows the key.
  const Case cases[] = {
      {"de", "greeting", "Hallo"},
      {"ar", "greeting", "مرحبا"},
      {"tr", "only_en", "English only"},
      {"en", "no_en", "no_en"},
      {"en", "missing_key", "missing_key"},
      {"fr", "greeting", "Hello"},  // a stored code outside the five
      {"tr", "with_n", "{n} yeni"},  // placeholders are the caller's to fill
  };
  for (const Case& c : cases) {
    L10n::restoreLang(c.lang);
    EXPECT_EQ(t(c.key), c.expected) << c.lang << " " << c.key;
  }
}

TEST_F(L10nTest, SetLangStoresTheLanguageAndRaisesTheRevision) {
  auto store = initWith({{"lang", "tr"}});
  EXPECT_EQ(L10n::lang(), "tr");
  QSignalSpy spy(&L10n::revision(), &RevisionCounter::changed);

  L10n::setLang("de");
  EXPECT_EQ(L10n::lang(), "de");
  EXPECT_EQ(store->getString("lang"), "de");
  EXPECT_EQ(L10n::revision().value(), 1);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
  EXPECT_EQ(t("greeting"), "Hallo");

  // An unsupported code is refused as a whole: language, stored value, revision and signal count
  // stay as "de" left them.
  L10n::setLang("fr");
  EXPECT_EQ(L10n::lang(), "de");
  EXPECT_EQ(store->getString("lang"), "de");
  EXPECT_EQ(L10n::revision().value(), 1);
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(SettingsTest, TranslationTableIsReadFromTheCoreResources) {
  L10n::resetForTesting();
  // This lookup has to come before the file check. Qt does not register a static library's
  // resources by itself, so until something does, the path does not exist.
  EXPECT_EQ(L10n::t("surely_not_a_real_key"), "surely_not_a_real_key");
  // The resource of the static library must have been registered by the lookup.
  EXPECT_TRUE(QFile::exists(":/l10n/texts.json"));
}

// Only the current language's texts are held, so each switch must bring the
// new language's texts from the resource, every key of it.
TEST_F(SettingsTest, EachLanguageSwitchShowsThatLanguagesTextsFromTheResource) {
  auto store = initWith({{"lang", "en"}});
  L10n::resetForTesting();
  L10n::restoreLang("en");
  QFile file(":/l10n/texts.json");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
  // An unreadable table would parse to an empty object, and the loops below would then pass
  // without comparing a text.
  ASSERT_GT(table.size(), 100);
  // "de" comes twice, so going back to a language that was replaced is covered too.
  for (const char* lang : {"de", "ar", "tr", "ru", "en", "de"}) {
    L10n::setLang(lang);
    int differs = 0;
    for (auto it = table.begin(); it != table.end(); ++it) {
      // A key without a text in this language counts as well: the table gives an empty string, the
      // lookup its fallback.
      if (t(it.key()) != it.value().toObject().value(lang).toString()) ++differs;
    }
    EXPECT_EQ(differs, 0) << lang;
    EXPECT_EQ(t("surely_not_a_real_key"), "surely_not_a_real_key") << lang;
  }
}

// A test's table serves every language until the resource is asked for again.
TEST_F(L10nTest, ATestTableStaysAcrossSwitchesAndAResetBringsTheResourceBack) {
  auto store = initWith({{"lang", "en"}});
  L10n::setLang("tr");
  EXPECT_EQ(t("greeting"), "Merhaba");
  L10n::setLang("ru");
  EXPECT_EQ(t("greeting"), "Привет");
  EXPECT_EQ(t("no_en"), "no_en");
  L10n::resetForTesting();
  L10n::restoreLang("en");
  // "greeting" belongs to the small table, so its key coming back shows that table is gone;
  // "error_occurred" has a text in the resource.
  EXPECT_EQ(t("greeting"), "greeting");
  EXPECT_NE(t("error_occurred"), "error_occurred");
}

TEST_F(L10nTest, ServerErrorsMapThroughTheFixedTable) {
  L10n::restoreLang("en");
  EXPECT_EQ(tServerError("  No Permission \n"), "You lack permission");
  EXPECT_EQ(tServerError("Invalid or expired code"), "Code is invalid");
  // An unknown message gives the general text, or the text of the key passed along with it, so the
  // server's raw wording is not shown.
  EXPECT_EQ(tServerError("Database exploded at row 17"), "Something went wrong");
  EXPECT_EQ(tServerError("Database exploded", "bad_invite"), "Invite is invalid");
  EXPECT_EQ(tServerError(QString(), "bad_invite"), "Invite is invalid");
  EXPECT_EQ(tServerError(""), "Something went wrong");
  // Keys without a text show as keys, like any lookup.
  EXPECT_EQ(tServerError("raid_lockdown"), "err_join_raid_lockdown");
}

TEST(ContentDirection, FirstDecidingLetterWins) {
  struct Case {
    QString text;
    Qt::LayoutDirection expected;
    const char* name;
  };
  // Latin and Cyrillic decide for left-to-right, Hebrew and Arabic for right-to-left, and text
  // without such a letter stays left-to-right. Unicode's first-strong rule would let the Japanese
  // letters decide, so it cannot replace this check. The lone surrogate must not swallow the
  // Hebrew letter after it as its second half.
  const Case cases[] = {
      {"123 مرحبا", Qt::RightToLeft, "digits then Arabic"},
      {"123 hello", Qt::LeftToRight, "digits then Latin"},
      {"😀!?", Qt::LeftToRight, "emoji and punctuation only"},
      {"привет", Qt::LeftToRight, "Russian"},
      {"hi שלום", Qt::LeftToRight, "Hebrew after Latin"},
      {"😀 שלום", Qt::RightToLeft, "a surrogate pair decides nothing"},
      {QString(QChar(0xD83D)) + "ש abc", Qt::RightToLeft, "a lone surrogate decides nothing"},
      {"ﻻ", Qt::RightToLeft, "Arabic presentation form"},
      {"日本語 שלום", Qt::RightToLeft, "other scripts decide nothing"},
      {"", Qt::LeftToRight, "empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(contentDirection(c.text), c.expected) << c.name;
}
