// A reply body of the store, rewards, broadcasts and daily word as their
// readers take it, and its numbers through the bounded readers: what a
// reader makes of a number stays in its range, and a scaled number is the
// exact product or none.
#include "fuzz_target.h"

#include "core/json/json_read.h"
#include "core/network/read_list.h"
#include "features/games/daily_word/domain/entities/daily_word_status.h"
#include "features/store/billing/domain/entities/premium_offer.h"
#include "features/store/campaigns/domain/campaign.h"
#include "features/store/referrals/domain/entities/referral_info.h"
#include "features/voice/broadcasts/domain/entities/broadcast_records.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdlib>
#include <limits>

using namespace tavrune;

namespace {

void readNumbers(const QJsonObject& o) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    const QJsonValue v = it.value();
    if (const std::optional<qint64> n = json::boundedInt(v, -1000, 1000); n && (*n < -1000 || *n > 1000)) std::abort();
    if (const std::optional<int> n = json::intNumber(v, 0, 24); n && (*n < 0 || *n > 24)) std::abort();
    const std::optional<qint64> whole = json::wholeNumber(v);
    const std::optional<qint64> ms = json::scaledInt(v, 1000, 1, json::kLatestEpochMs);
    if (ms && (!whole || *ms != *whole * 1000 || *ms < 1 || *ms > json::kLatestEpochMs)) std::abort();
    const int clamped = json::clampedInt(v, -5, 5);
    if (clamped < -5 || clamped > 5) std::abort();
  }
}

void readEveryStoreModel(const QJsonObject& o) {
  try {
    (void)Campaign::fromJson(o);
    (void)ReferralInfo::fromJson(o);
    (void)ReferralTier::fromJson(o);
    (void)PremiumPricing::fromJson(o);
    (void)RefundEligibility::fromJson(o);
    (void)DailyWordStatus::fromJson(o);
    (void)checkoutOutcome(PostJsonResult{o, 200});
    (void)readLiveBroadcasts(o);
    (void)readVods(o);
  } catch (const JsonTypeError&) {
    // A field of the wrong type: the caller shows the failure.
  }
  readNumbers(o);
}

}  // namespace

TAVRUNE_FUZZ_TARGET(store_replies) {
  fuzz::ensureApplication();
  const std::optional<QJsonObject> reply = json::parseObject(fuzz::bytesOf(data, size));
  if (!reply) return;
  readEveryStoreModel(*reply);
  for (auto it = reply->begin(); it != reply->end(); ++it) {
    if (it.value().isObject()) readEveryStoreModel(it.value().toObject());
    for (const QJsonObject& item : json::objects(it.value())) readEveryStoreModel(item);
  }
}
