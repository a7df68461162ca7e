/*
 * Checks the letter shown for an avatar, the reading of hex colours and the form of a nonce. The
 * first two never fail on the bad input tried here but answer with a fixed value, "?" or
 * 0xFF12B6A6.
 */
#include "core/format_helpers/text_helpers.h"

#include "core/time/clock.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavrune;

TEST(AvatarInitial, TakesTheFirstGraphemeUpperCased) {
  struct Case {
    std::optional<QString> name;
    QString expected;
  };
  const Case cases[] = {
      {std::nullopt, "?"},
      {QString(), "?"},
      {QStringLiteral("alice"), "A"},
      {QStringLiteral("ılgın"), "I"},
      {QStringLiteral("👍🏽 thumbs"), QStringLiteral("👍🏽")},       // emoji with a skin tone
      {QStringLiteral("👨‍👩‍👧 family"), QStringLiteral("👨‍👩‍👧")},  // joined emoji
      {QStringLiteral("e\u0301mile"), QStringLiteral("E\u0301")},  // combining accent stays
  };
  for (const Case& c : cases) EXPECT_EQ(avatarInitial(c.name), c.expected) << c.name.value_or("<none>").toStdString();
}

TEST(HexColor, ReadsTheLowTwentyFourBitsAsAnOpaqueColour) {
  struct Case {
    std::optional<QString> text;
    quint32 expected;
  };
  // "#80ff0000" keeps ff0000 and gets FF as its top byte. "12" is read as the number 0x12, which
  // gives 0xFF000012.
  const Case cases[] = {
      {QStringLiteral("#ff0000"), 0xFFFF0000}, {QStringLiteral("ff0000"), 0xFFFF0000},
      {QStringLiteral("#80ff0000"), 0xFFFF0000},  // alpha digits ignored
      {QStringLiteral("#57F287"), 0xFF57F287},    {QStringLiteral("12"), 0xFF000012},
      {std::nullopt, 0xFF12B6A6},                 {QString(), 0xFF12B6A6},
      {QStringLiteral("#zz0000"), 0xFF12B6A6},    {QStringLiteral("red"), 0xFF12B6A6},
      {QStringLiteral("#"), 0xFF12B6A6},
  };
  for (const Case& c : cases) EXPECT_EQ(hexColor(c.text), c.expected) << c.text.value_or("<none>").toStdString();
}

TEST(NewNonce, CarriesTheClockTimeAndARisingCounter) {
  ScopedVirtualClock clock(1'780'000'000'123);
  static const QRegularExpression form("^n(\\d+)-(\\d+)$");
  const auto a = form.match(newNonce());
  const auto b = form.match(newNonce());
  ASSERT_TRUE(a.hasMatch());
  ASSERT_TRUE(b.hasMatch());
  // The clock's 1780000000123 milliseconds appear times 1000.
  EXPECT_EQ(a.captured(1), "1780000000123000");
  // Only the step is checked, because the counter may have been raised earlier in the process.
  // With the clock standing still, it alone keeps the two nonces apart.
  EXPECT_EQ(b.captured(2).toLongLong(), a.captured(2).toLongLong() + 1);
}
