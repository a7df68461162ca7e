#include "core/format_helpers/time_format.h"

#include "core/time/clock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavrune;

namespace {

QDateTime local(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime); }

}  // namespace

TEST(FmtTs, FormatsDateTimesAndIsoTextInLocalTime) {
  const QDateTime at = local(2026, 3, 5, 9, 7);
  EXPECT_EQ(fmtTs(at), "2026-03-05 09:07");
  EXPECT_EQ(fmtTs(QVariant(at)), "2026-03-05 09:07");
  // ISO text with an offset and in UTC both land on the same local clock time.
  EXPECT_EQ(fmtTs(QVariant(at.toOffsetFromUtc(3 * 3600).toString(Qt::ISODate))), "2026-03-05 09:07");
  EXPECT_EQ(fmtTs(QVariant(at.toUTC().toString(Qt::ISODateWithMs))), "2026-03-05 09:07");
  EXPECT_EQ(fmtTs(QVariant(local(987, 12, 31, 23, 59))), "987-12-31 23:59");  // the year is not padded
}

TEST(FmtTs, AnswersUnparsableValuesAsTheirText) {
  EXPECT_EQ(fmtTs(QVariant(QStringLiteral("yesterday"))), "yesterday");
  EXPECT_EQ(fmtTs(QVariant(42)), "42");
  EXPECT_EQ(fmtTs(QVariant()), "");
}

TEST(FmtUntilMs, TodayShowsTheTimeOtherDaysTheFullStamp) {
  const QDateTime now = local(2026, 6, 10, 12, 0);
  const qint64 nowMs = now.toMSecsSinceEpoch();
  const qint64 later = local(2026, 6, 10, 18, 5).toMSecsSinceEpoch();
  const qint64 tomorrow = local(2026, 6, 11, 0, 30).toMSecsSinceEpoch();
  struct Case {
    QVariant value;
    QString expected;
  };
  const Case cases[] = {
      {QVariant(later), "18:05"},
      {QVariant(double(later) + 0.9), "18:05"},        // a fraction is truncated
      {QVariant(QString::number(later)), "18:05"},     // digits as text read as the number
      {QVariant(tomorrow), "2026-06-11 00:30"},
      {QVariant(0), "—"},
      {QVariant(-5), "—"},
      {QVariant(QStringLiteral("soon")), "—"},
      {QVariant(), "—"},
      {QVariant(-1e300), "—"},
      {QVariant(std::nan("")), "—"},
  };
  for (const Case& c : cases) EXPECT_EQ(fmtUntilMs(c.value, nowMs), c.expected) << c.value.toString().toStdString();
  // A number past every 64-bit millisecond count is held at the last one, not wrapped to a past date.
  EXPECT_TRUE(fmtUntilMs(QVariant(1e300), nowMs).startsWith(QStringLiteral("292278994-")));
}

TEST(FmtUntilMs, ReadsTodayFromTheProcessClock) {
  const qint64 nowMs = local(2026, 6, 10, 8, 0).toMSecsSinceEpoch();
  ScopedVirtualClock clock(nowMs);
  EXPECT_EQ(fmtUntilMs(QVariant(nowMs + 3600'000)), "09:00");
  clock->advance(24 * 3600'000);
  EXPECT_EQ(fmtUntilMs(QVariant(nowMs + 3600'000)), "2026-06-10 09:00");
}
