// Demo referrals: a code per account ("<NAME>-INVITE"), the users it brought
// in and how many of them paid, and a ladder of coin and premium-day tiers
// (one sold out). A claim is refused for the own code (400), an unknown code
// (404), a second code (409) and an account more than 14 days old on the
// service's clock (403); a taken claim counts for the code's owner and
// credits the claimer's welcome bonus. The demo account starts with seven
// paid referrals.

#include "demo_world.h"

#include "core/time/clock.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <memory>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

namespace {

constexpr qint64 kReferralClaimWindowMs = 14LL * 24 * 3600 * 1000;
constexpr int kReferralReward = 250;
constexpr int kReferralWelcome = 100;

struct ReferralDemoAccount {
  int referred = 0;
  int paid = 0;
  int earned = 0;
  int bonus = 0;
  QString claimed;  // the code this account entered
};

struct ReferralDemoState {
  QHash<QString, ReferralDemoAccount> accounts;  // lower-cased user name
  QHash<QString, qint64> firstSeen;
};

QString referralDemoCode(const QString& user) { return user.toUpper() + QStringLiteral("-INVITE"); }

QJsonArray referralDemoTiers(int paid) {
  struct Tier {
    int threshold;
    const char* kind;
    int reward;
    const char* label;
    bool soldOut;
  };
  static const Tier tiers[] = {{3, "coins", 500, "referral_tier_3", false},
                               {10, "premium_days", 30, "referral_tier_10", false},
                               {25, "coins", 5000, "referral_tier_25", true},
                               {100, "premium_days", 365, "referral_tier_100", false}};
  QJsonArray out;
  for (const Tier& t : tiers) {
    const bool reached = paid >= t.threshold;
    out.append(QJsonObject{{"threshold", t.threshold}, {"rewardKind", t.kind}, {"reward", t.reward}, {"label", t.label},
                           {"reached", reached}, {"earned", reached && !t.soldOut}, {"soldOut", t.soldOut}});
  }
  return out;
}

void installReferralsDemo(FakeService& service, const DemoAccount& account) {
  DemoWorld* w = &DemoWorld::of(service);
  auto state = std::make_shared<ReferralDemoState>();
  ReferralDemoAccount& primary = state->accounts[account.username.toLower()];
  primary.referred = 9;
  primary.paid = 7;
  primary.earned = 500 + 9 * kReferralReward;
  const auto ageOf = [state](const QString& user) {
    const qint64 now = Clock::instance().nowMs();
    const qint64 first = state->firstSeen.value(user, now);
    state->firstSeen.insert(user, first);
    return now - first;
  };
  // Every account is new when the service starts.
  for (const QString& name : w->accountNames()) ageOf(name.toLower());

  w->onSignedIn("GET", "/referrals/me", [state](const RecordedRequest&, const QString& me) {
    const ReferralDemoAccount a = state->accounts.value(me.toLower());
    return FakeReply::json(QJsonObject{{"code", referralDemoCode(me)},
                                       {"referred", a.referred},
                                       {"paidCount", a.paid},
                                       {"earned", a.earned},
                                       {"reward", kReferralReward},
                                       {"welcome", kReferralWelcome},
                                       {"tiers", referralDemoTiers(a.paid)}});
  });
  w->onSignedIn("POST", "/referrals/claim", [state, w, ageOf](const RecordedRequest& r, const QString& me) {
    const QString code = r.jsonObject().value("code").toString().trimmed().toUpper();
    const QString user = me.toLower();
    if (code == referralDemoCode(me)) return FakeReply::error("own code", 400);
    QString owner;
    for (const QString& name : w->accountNames()) {
      if (referralDemoCode(name) == code) owner = name.toLower();
    }
    if (owner.isEmpty()) return FakeReply::error("unknown code", 404);
    ReferralDemoAccount& claimer = state->accounts[user];
    if (!claimer.claimed.isEmpty()) return FakeReply::error("already claimed", 409);
    if (ageOf(user) > kReferralClaimWindowMs) return FakeReply::error("account too old", 403);
    claimer.claimed = code;
    claimer.bonus += kReferralWelcome;
    ReferralDemoAccount& referrer = state->accounts[owner];
    referrer.referred += 1;
    referrer.earned += kReferralReward;
    return FakeReply::json(QJsonObject{{"bonus", kReferralWelcome}});
  });
}

const DemoRegistration kReferralsDemoRegistration("referrals", &installReferralsDemo);

}  // namespace

}  // namespace tavrune::devservice
