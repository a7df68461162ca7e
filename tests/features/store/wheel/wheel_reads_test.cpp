/*
 * Checks the wheel's building blocks one at a time, with no service and no page. JSON goes through
 * the slice and outcome readers, and the values they give are the kind that the angle, label and
 * reveal-text functions work on. The painters draw into images in memory, where single pixels or
 * whole pictures are compared. The countdown is the one part that needs time, which a virtual
 * clock supplies.
 */
#include "features/store/wheel/domain/entities/wheel_reads.h"
#include "features/store/wheel/domain/entities/wheel_spin_angle.h"
#include "features/store/wheel/presentation/painters/wheel_painters.h"
#include "features/store/cosmetics/presentation/views/daily_countdown.h"
#include "features/store/wheel/presentation/views/wheel_reveal_card.h"

#include "core/app_kernel/l10n.h"
#include "core/format_helpers/text_helpers.h"
#include "core/network/read_list.h"
#include "core/time/clock.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tavrune;

namespace {

constexpr qreal kPi = std::numbers::pi;

QImage paintedWheel(const QList<WheelSegment>& segments, int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  // A new image holds undefined pixels, so it is cleared first; the checks for transparency
  // outside the wheel depend on it.
  image.fill(Qt::transparent);
  QPainter p(&image);
  WheelPainter(segments, wheelSliceLabels(segments)).paint(p, QSizeF(side, side));
  return image;
}

WheelSegment slice(const char* color, const char* kind = "coins") {
  WheelSegment s;
  s.color = QString::fromLatin1(color);
  s.kind = QString::fromLatin1(kind);
  return s;
}

}  // namespace

TEST(WheelReadsTest, SlicesTakeTheirFieldsAndDefaults) {
  // Four entries give three slices, because the one that isn't an object is skipped. Numbers are
  // cut (3.9 to 3, 25.7 to 25) and the numeric label 12 becomes text.
  const QList<WheelSegment> read = parseWheelSegments(QJsonArray{
      QJsonObject{{"id", 3.9}, {"label", 12}, {"kind", "coins"}, {"amount", 25.7}, {"color", "#FF0000"},
                  {"limited", true}, {"stockLeft", 4}},
      "not an object",
      QJsonObject{{"limited", "true"}, {"stockLeft", QJsonValue::Null}},
      QJsonObject{{"limited", 1}},
  });
  ASSERT_EQ(read.size(), 3);
  EXPECT_EQ(read[0].id, 3);
  EXPECT_EQ(read[0].label, "12");
  EXPECT_EQ(read[0].amount, 25);
  EXPECT_TRUE(read[0].limited);
  EXPECT_EQ(read[0].stockLeft, 4);
  // Text "true" and a null stockLeft leave the defaults, so this slice equals an empty one.
  EXPECT_EQ(read[1], WheelSegment{});
  EXPECT_FALSE(read[2].limited) << "only the value true";
  EXPECT_TRUE(parseWheelSegments(QJsonObject{}).isEmpty());
  EXPECT_TRUE(parseWheelSegments("x").isEmpty());
  // Unlike the lenient fields above, an amount given as text throws and fails the whole list.
  EXPECT_THROW(parseWheelSegments(QJsonArray{QJsonObject{{"amount", "5"}}}), JsonTypeError);
}

TEST(WheelReadsTest, SpinOutcomeDefaults) {
  struct Case {
    const char* name;
    QJsonObject body;
    qint64 index;
    QString prizeKind;
    std::optional<qint64> balance;
  };
  // A prize that isn't an object counts as "nothing", and index 2.5 is cut to 2. A null balance
  // equals none given, while 0 is a real balance and is kept.
  const QList<Case> cases = {
      {"empty", {}, 0, "nothing", std::nullopt},
      {"prize not an object", {{"prize", "coins"}, {"index", 2.5}}, 2, "nothing", std::nullopt},
      {"everything", {{"prize", QJsonObject{{"kind", "coins"}}}, {"index", 1}, {"balance", 90}}, 1, "coins", 90},
      {"balance null", {{"balance", QJsonValue::Null}}, 0, "nothing", std::nullopt},
      {"balance 0", {{"balance", 0}}, 0, "nothing", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const SpinOutcome o = SpinOutcome::fromJson(k.body);
    EXPECT_EQ(o.index, k.index);
    EXPECT_EQ(o.prize.kind, k.prizeKind);
    EXPECT_EQ(o.balance, k.balance);
  }
}

TEST(WheelReadsTest, WheelHexColorKeepsAlphaWhereHexColorDoesNot) {
  struct Case {
    const char* text;
    QRgb wheel;
  };
  // Six digits get full opacity and eight keep their own alpha. Shorter hex text doesn't fall
  // back: "abc" is read as the plain number 0xABC, which leaves alpha 0.
  const QList<Case> cases = {
      {"#12b6a6", 0xFF12B6A6}, {"12B6A6", 0xFF12B6A6}, {"  #12B6A6 ", 0xFF12B6A6}, {"#80FF0000", 0x80FF0000},
      {"zz", kWheelFallbackColor}, {"", kWheelFallbackColor}, {"abc", 0x00000ABC},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(wheelHexColor(QString::fromLatin1(k.text)).rgba(), k.wheel);
  }
  // The second argument replaces the usual fallback colour.
  EXPECT_EQ(wheelHexColor("nope", QColor(Qt::red)).rgba(), QColor(Qt::red).rgba());
  EXPECT_EQ(hexColor(QStringLiteral("#80FF0000")), 0xFFFF0000u) << "the shared reader is opaque";
  EXPECT_EQ(wheelHexColor("#80FF0000").alpha(), 0x80);
}

TEST(WheelReadsTest, TheSpinEndsFiveTurnsOnAndOnTheSliceGivenOrHeldWithin) {
  struct Case {
    qreal current;
    qint64 index;
    int count;
    qreal random;
    int landsOn;
  };
  // Covers both ends of the random range, starts partway through a turn, and indexes outside the
  // wheel: -4 is held at 0, and 99 at 7.
  const QList<Case> cases = {
      {0, 0, 8, 0.5, 0},     {0, 3, 8, 0.0, 3},      {0, 3, 8, 0.9999, 3}, {7.3, 5, 8, 0.2, 5},
      {100, 1, 2, 0.5, 1},   {0, -4, 8, 0.5, 0},     {0, 99, 8, 0.5, 7},   {12 * kPi + 0.1, 6, 7, 0.7, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.current << " " << k.index << "/" << k.count << " r=" << k.random);
    const qreal end = wheelSpinEnd(k.current, k.index, k.count, k.random);
    EXPECT_GE(end - k.current, 10 * kPi);
    EXPECT_LT(end - k.current, 12 * kPi);
    EXPECT_EQ(wheelSliceAtPointer(end, k.count), k.landsOn);
    // Within 30 % of a slice of its middle.
    const qreal slice = 2 * kPi / k.count;
    // Turning the wheel forward brings earlier slices under the pointer, hence the minus sign. For
    // slice 3 of 8, a slice is π/4 and the middle is -3.5 × π/4, about -2.75.
    const qreal middle = -(k.landsOn + 0.5) * slice;
    // The remainder drops whole turns and leaves the shortest signed distance to the middle.
    const qreal off = std::remainder(end - middle, 2 * kPi);
    // With eight slices, 30 % is about 0.24 radians against a half slice of 0.39, so the pointer
    // keeps clear of the dividers. The tiny extra allows for rounding.
    EXPECT_LE(std::abs(off), 0.3 * slice + 1e-9);
  }
}

TEST(WheelReadsTest, LimitedSlicesCarryTheirBadgeAndLabelsGoThroughTheTable) {
  WheelSegment plain;
  plain.label = "wheel_prize_coins_10";
  WheelSegment stocked;
  stocked.label = "Ateş rozeti";
  stocked.limited = true;
  stocked.stockLeft = 3;
  WheelSegment open = stocked;
  // Limited but without a count: the badge stays and just the number is dropped.
  open.stockLeft.reset();
  const QList<WheelSliceLabel> labels = wheelSliceLabels({plain, stocked, open});
  EXPECT_EQ(labels[0].text, L10n::t("wheel_prize_coins_10"));
  // A text without a translation passes unchanged, so the check above would also hold for a key
  // absent from the table. This one proves the key is there.
  EXPECT_NE(labels[0].text, "wheel_prize_coins_10");
  EXPECT_FALSE(labels[0].badge);
  EXPECT_EQ(labels[1].text, "Ateş rozeti") << "a plain text passes unchanged";
  EXPECT_EQ(labels[1].badge, L10n::t("wheel_limited").toUpper() + " · 3");
  EXPECT_EQ(labels[2].badge, L10n::t("wheel_limited").toUpper());
}

TEST(WheelReadsTest, TheRevealLineNamesTheBalanceOnlyWhenGiven) {
  SpinOutcome coins;
  coins.prize.kind = "coins";
  coins.prize.amount = 50;
  const QString won = L10n::t("wheel_coins_won").replace("{n}", "50");
  EXPECT_EQ(WheelRevealCard::detailText(coins), won);
  // A balance of 0 is still a balance and must be shown.
  coins.balance = 0;
  EXPECT_EQ(WheelRevealCard::detailText(coins), won + "  ·  " + L10n::t("wheel_balance") + ": 0 🪙");
  SpinOutcome other;
  other.prize.kind = "mystery";
  other.prize.label = "Taç";
  EXPECT_TRUE(other.prize.isWin()) << "any other kind counts as a win";
  EXPECT_EQ(WheelRevealCard::detailText(other), "Taç");
  other.prize.kind = "";
  EXPECT_TRUE(other.prize.isWin());
  // A default outcome has the kind "nothing", which gets the come-back text in place of a prize.
  EXPECT_EQ(WheelRevealCard::detailText(SpinOutcome{}), L10n::t("wheel_come_back"));
}

TEST(WheelReadsTest, TheCountdownShowsHundredsOfHoursAndRunsOncePerTarget) {
  ScopedVirtualClock clock;
  int done = 0;
  // 100 hours and 5 seconds: the hours must run past 24 and not turn into days or wrap.
  const QDateTime until = clock->now().addMSecs((100LL * 3600 + 5) * 1000);
  DailyCountdown countdown(until, [&] { ++done; });
  countdown.setLabelKey("wheel_cooldown");
  EXPECT_EQ(countdown.text(), L10n::t("wheel_cooldown") + " 100:00:05");
  // Goes three seconds past the target, so a callback that ran on each tick after zero would count
  // more than once.
  clock->advance((100LL * 3600 + 8) * 1000);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(countdown.text(), L10n::t("wheel_cooldown") + " 00:00:00");
  countdown.setTarget(clock->now().addMSecs(1500));
  clock->advance(3000);
  EXPECT_EQ(done, 2) << "a new target runs it again";
}

TEST(WheelPaintersTest, TwoSlicesSplitTheWheelDownTheMiddle) {
  const QImage image = paintedWheel({slice("#FF0000", "nothing"), slice("#0000FF", "nothing")}, 200);
  // Slice 0 runs from straight up clockwise to straight down: the right half.
  const QColor right = image.pixelColor(150, 60);
  const QColor left = image.pixelColor(50, 60);
  EXPECT_GT(right.red(), right.blue());
  EXPECT_GT(left.blue(), left.red());
  // The dividers run straight up and down: darker than the slice beside them.
  EXPECT_LT(image.pixelColor(100, 40).lightness(), image.pixelColor(110, 40).lightness());
  // This corner lies about 139 pixels from the centre, while the wheel's radius can be 100 at
  // most.
  EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0) << "outside the wheel";
}

TEST(WheelPaintersTest, ATinyWheelAndALongLabelStillPaint) {
  WheelSegment longOne = slice("#37C871");
  longOne.label = QString(60, QLatin1Char('W'));
  longOne.limited = true;
  for (int side : {24, 560}) {
    const QImage image = paintedWheel({longOne, slice("#4B8DEF", "cosmetic"), slice("#E23B3B", "odd")}, side);
    // Samples a point straight above the centre, halfway to the edge: (12, 6) on the small wheel
    // and (280, 140) on the large one.
    EXPECT_NE(image.pixelColor(side / 2, side / 4).alpha(), 0) << side;
  }
}

TEST(WheelPaintersTest, ConfettiOnlyBetweenItsEnds) {
  // Both ends belong to the empty range: at exactly 0 and exactly 1 nothing is drawn, just as
  // outside them.
  for (qreal t : {0.0, 1.0, -0.5, 1.5}) {
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    WheelConfettiPainter(t, 42).paint(p, QRectF(0, 0, 300, 300));
    // Painting has to be finished before the image is compared.
    p.end();
    EXPECT_EQ(image, [] {
      QImage blank(300, 300, QImage::Format_ARGB32_Premultiplied);
      blank.fill(Qt::transparent);
      return blank;
    }()) << t;
  }
  const auto drawn = [](qint64 seed, qreal t) {
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    WheelConfettiPainter(t, seed).paint(p, QRectF(0, 0, 300, 300));
    return image;
  };
  // The same seed and time must give the same picture, or the pieces would jump about between
  // repaints of one burst.
  EXPECT_EQ(drawn(7, 0.4), drawn(7, 0.4)) << "the seed fixes the pieces";
  EXPECT_NE(drawn(7, 0.4), drawn(8, 0.4));
}
