// Service numbers a cast would wrap (1e30 into 64 bits, 1e10 into an int)
// read as if the field were missing, at every reply that keeps one.
#include "features/games/daily_word/domain/entities/daily_word_status.h"
#include "features/store/billing/domain/entities/premium_offer.h"
#include "features/store/campaigns/domain/campaign.h"
#include "features/store/referrals/domain/entities/referral_info.h"
#include "features/voice/broadcasts/domain/entities/broadcast_records.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// Malformed text gives a null document, whose object() is empty, so a typo in one of these
// literals reads as a reply with no fields. The cases below that expect 0 would then still pass.
QJsonObject object(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

}  // namespace

TEST(ServiceNumbers, OutOfRangeNumbersReadAsMissing) {
  EXPECT_EQ(Campaign::fromJson(object(R"({"id":1e30,"title":"t"})")).id, 0);
  EXPECT_EQ(Campaign::fromJson(object(R"({"id":-1e300})")).id, 0);
  // A fraction in range is cut, not rounded: 42.9 gives 42.
  EXPECT_EQ(Campaign::fromJson(object(R"({"id":42.9})")).id, 42);

  // Both 1e10 and 3e9 lie above 2147483647, while the 7 beside them is still read.
  const ReferralInfo referral = ReferralInfo::fromJson(object(R"({"referred":1e10,"paidCount":3e9,"earned":7})"));
  EXPECT_EQ(referral.referred, 0);
  EXPECT_EQ(referral.paidCount, 0);
  EXPECT_EQ(referral.earned, 7);

  // The default here is 48, not 0, so 1e12 hours must come out as 48.
  EXPECT_EQ(RefundEligibility::fromJson(object(R"({"refundable":true,"windowHours":1e12})")).windowHours, 48);
  EXPECT_EQ(RefundEligibility::fromJson(object(R"({"refundable":true,"windowHours":24})")).windowHours, 24);

  const DailyWordStatus day = DailyWordStatus::fromJson(object(R"({"streak":4e9,"guesses":-3e9})"));
  EXPECT_EQ(day.streak, 0);
  EXPECT_EQ(day.guesses, 0);

  // One bad number costs its field, not the whole entry: the entry stays in the list with its
  // other time intact.
  const QList<Vod> vods = readVods(object(R"({"vods":[{"id":"a","startedAt":1e300,"endedAt":5}]})"));
  ASSERT_EQ(vods.size(), 1);
  EXPECT_EQ(vods.first().startedAt, 0);
  EXPECT_EQ(vods.first().endedAt, 5);
}
