/*
 * Checks how AppSettings words a stored ptt binding and how it works out the effective presence
 * from the chosen status, the voice flag and the time since the last input. These are static
 * members, so the tests write them directly and lean on the fixture to reset them around each
 * test.
 */
#include "core/app_kernel/app_settings.h"

#include "core/app_kernel/settings_test_fixture.h"
#include "core/time/clock.h"

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::SettingsTest;

TEST_F(SettingsTest, PttKeyLabelRules) {
  struct Case {
    const char* name;
    QList<qint64> keys;
    std::optional<int> mouse;
    QString label;
    QString expected;
  };
  // The rows fix the precedence: a stored label beats the mouse button, which beats the keys.
  // Codes 4, 8 and 16 have names of their own; 32 has none and falls back to hex, 0x20.
  const Case cases[] = {
      {"stored label wins over everything", {0x6d}, 8, "Caps", "Caps"},
      {"nothing bound", {}, std::nullopt, "", ""},
      {"keys joined, unknown key as ?", {0x6d, 0x100000801, 17}, std::nullopt, "", "M + F1 + ?"},
      {"mouse middle", {}, 4, "", "Mouse3 (Orta)"},
      {"mouse back wins over keys", {0x6d}, 8, "", "Mouse4 (Geri)"},
      {"mouse forward", {}, 16, "", "Mouse5 (İleri)"},
      {"other mouse code in hex", {}, 32, "", "Mouse (0x20)"},
  };
  // Stands in for the toolkit's key table.
  AppSettings::keyLabelLookup = [](qint64 id) -> QString {
    if (id == 0x6d) return QStringLiteral("M");
    if (id == 0x100000801) return QStringLiteral("F1");
    return {};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSettings::pttKeys = c.keys;
    AppSettings::pttMouse = c.mouse;
    AppSettings::pttLabel = c.label;
    EXPECT_EQ(AppSettings::pttKeyLabel(), c.expected);
  }
}

TEST_F(SettingsTest, PttKeyLabelWithoutAKeyTableNamesKeysQuestionMarks) {
  AppSettings::pttKeys = {0x6d, 0x61};
  EXPECT_EQ(AppSettings::pttKeyLabel(), "? + ?");
  EXPECT_TRUE(AppSettings::pttBound());
  AppSettings::pttKeys.clear();
  // Bound means that the optional holds a value, so even button 0 counts.
  AppSettings::pttMouse = 0;
  EXPECT_TRUE(AppSettings::pttBound());  // any stored button counts as bound
}

TEST_F(SettingsTest, PresenceTurnsIdleOnlyAfterMoreThanFiveMinutesWithoutInput) {
  ScopedVirtualClock clock;
  AppSettings::touch();
  clock->advance(300'000);
  EXPECT_EQ(AppSettings::effectivePresence(), "online");  // exactly 300 s still counts
  clock->advance(1);
  EXPECT_EQ(AppSettings::effectivePresence(), "idle");

  // Voice overrides idleness without any new input: the last touch is still 300,001 ms old here.
  AppSettings::inVoice = true;
  EXPECT_EQ(AppSettings::effectivePresence(), "online");
  AppSettings::inVoice = false;

  AppSettings::touch();
  EXPECT_EQ(AppSettings::effectivePresence(), "online");

  AppSettings::presence = "dnd";
  clock->advance(3'600'000);
  EXPECT_EQ(AppSettings::effectivePresence(), "dnd");
}

// With no touch on record, the 10,000,000 ms before the first look do not count; that look starts
// the idle time.
TEST_F(SettingsTest, IdleTimeCountsFromTheFirstLookWithoutInput) {
  ScopedVirtualClock clock;
  clock->advance(10'000'000);
  EXPECT_EQ(AppSettings::effectivePresence(), "online");
  clock->advance(300'001);
  EXPECT_EQ(AppSettings::effectivePresence(), "idle");
}
