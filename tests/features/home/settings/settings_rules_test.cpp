/*
 * Calls the settings helpers directly, without a page, and compares the results with small tables
 * of ordinary, boundary and malformed input.
 */
#include "features/home/settings/domain/settings_rules.h"
#include "features/home/settings/presentation/sections/settings_widgets.h"
#include "shared/theme/brand.h"

#include <gtest/gtest.h>

using namespace tavrune;

TEST(SettingsRulesTest, MinutesShowAsHoursAndMinutes) {
  // 1290 is 21 hours and 30 minutes; 1439 is the last minute of a day.
  const QList<QPair<int, QString>> cases{{0, "00:00"}, {420, "07:00"}, {1320, "22:00"}, {1290, "21:30"}, {1439, "23:59"}};
  for (const auto& [minutes, text] : cases) EXPECT_EQ(hhmm(minutes), text) << minutes;
}

TEST(SettingsRulesTest, EmailFormBeforeAnyRequest) {
  const QList<QPair<QString, bool>> cases{
      {"ada@example.com", true}, {"a@b.c", true},      {"ada@example", false}, {"@example.com", false},
      {"ada@.com", false},       {"ada@example.", false}, {"a da@x.com", false}, {"a@b@c.com", false},
      {"", false},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(isPlausibleEmail(text), ok) << text.toStdString();
  // The page trims before checking.
  EXPECT_TRUE(isPlausibleEmail(QStringLiteral("  ada@example.com ").trimmed()));
}

TEST(SettingsRulesTest, TextScaleStopsAndPercent) {
  EXPECT_EQ(textScaleStop(1.0), 3);  // the fourth of ten
  EXPECT_EQ(textScalePercent(textScaleAtStop(3)), "100%");
  EXPECT_EQ(textScalePercent(0.9), "90%");
  EXPECT_EQ(textScalePercent(0.85), "85%");
  // Values outside the range go to the nearest end: 0.5 to stop 0, and 2.0 to stop 9, which is
  // 1.3.
  EXPECT_EQ(textScaleStop(0.5), 0);
  EXPECT_EQ(textScaleStop(2.0), 9);
  EXPECT_DOUBLE_EQ(textScaleAtStop(9), 1.3);
}

TEST(SettingsRulesTest, DevicesKeepTheFirstOfEachId) {
  // The second "a" is dropped and the order kept. An empty label is no reason to drop a device.
  const QList<MediaDevice> devices{{"a", "Mic A"}, {"b", ""}, {"a", "Mic A again"}};
  const QList<MediaDevice> unique = uniqueDevices(devices);
  ASSERT_EQ(unique.size(), 2);
  EXPECT_EQ(unique[0].label, "Mic A");
  EXPECT_EQ(unique[1].deviceId, "b");
}

TEST(SettingsRulesTest, ProfileColourTexts) {
  EXPECT_EQ(colorOf("#57F287"), QColor(0x57, 0xF2, 0x87));
  EXPECT_EQ(colorOf("#57F287").alpha(), 255);
  EXPECT_EQ(colorOf("57f287"), QColor(0x57, 0xF2, 0x87));
  // The "#" is optional, but a text that gives no colour falls back to the brand colour, so
  // callers get something to paint with.
  for (const QString& bad : {QString(), QStringLiteral(""), QStringLiteral("#zz0000"), QStringLiteral("#")}) {
    EXPECT_EQ(colorOf(bad), kBrand()) << bad.toStdString();
  }
}
