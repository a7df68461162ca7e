// Demo referrals: a code per account ("<NAME>-INVITE"), the users it brought
// in and how many of them paid, and a ladder of coin and premium-day tiers
// (one sold out). A claim is refused for the own code (400), an unknown code
// (404), a second code (409) and an account more than 14 days old on the
// service's clock (403); a taken claim counts for the code's owner and puts
// the claimer's welcome bonus and the owner's reward into their wallets. The
// demo account starts with seven paid referrals.

#include "demo_referrals.h"
#include "demo_wallets.h"
#include "demo_world.h"

#include "core/time/clock.h"

#include <QJsonArray>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

namespace {

constexpr qint64 kReferralClaimWindowMs = 14LL * 24 * 3600 * 1000;
constexpr int kReferralReward = 250;
constexpr int kReferralWelcome = 100;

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
  DemoReferrals* referrals = &DemoReferrals::of(service);
  DemoWallets* wallets = &DemoWallets::of(service);
  DemoReferrals::Account& primary = referrals->account(account.username);
  primary.referred = 9;
  primary.paid = 7;
  primary.earned = 500 + 9 * kReferralReward;
  // Every account is new when the service starts.
  for (const QString& name : w->accountNames()) referrals->ageMs(name);

  w->onSignedIn("GET", "/referrals/me", [referrals](const RecordedRequest&, const QString& me) {
    const DemoReferrals::Account a = referrals->value(me);
    return FakeReply::json(QJsonObject{{"code", referralDemoCode(me)},
                                       {"referred", a.referred},
                                       {"paidCount", a.paid},
                                       {"earned", a.earned},
                                       {"reward", kReferralReward},
                                       {"welcome", kReferralWelcome},
                                       {"tiers", referralDemoTiers(a.paid)}});
  });
  w->onSignedIn("POST", "/referrals/claim", [referrals, wallets, w](const RecordedRequest& r, const QString& me) {
    const QString code = r.jsonObject().value("code").toString().trimmed().toUpper();
    if (code == referralDemoCode(me)) return FakeReply::error("own code", 400);
    QString owner;
    for (const QString& name : w->accountNames()) {
      if (referralDemoCode(name) == code) owner = name;
    }
    if (owner.isEmpty()) return FakeReply::error("unknown code", 404);
    DemoReferrals::Account& claimer = referrals->account(me);
    if (!claimer.claimed.isEmpty()) return FakeReply::error("already claimed", 409);
    if (referrals->ageMs(me) > kReferralClaimWindowMs) return FakeReply::error("account too old", 403);
    claimer.claimed = code;
    claimer.bonus += kReferralWelcome;
    wallets->grant(me, kReferralWelcome);
    DemoReferrals::Account& referrer = referrals->account(owner);
    referrer.referred += 1;
    referrer.earned += kReferralReward;
    wallets->grant(owner, kReferralReward);
    return FakeReply::json(QJsonObject{{"bonus", kReferralWelcome}});
  });
}

const DemoRegistration kReferralsDemoRegistration("referrals", &installReferralsDemo);

}  // namespace

DemoReferrals::DemoReferrals(FakeService& service) : QObject(&service) { setObjectName(QStringLiteral("demo-referrals")); }

DemoReferrals& DemoReferrals::of(FakeService& service) {
  if (auto* r = service.findChild<DemoReferrals*>(QStringLiteral("demo-referrals"), Qt::FindDirectChildrenOnly)) return *r;
  return *new DemoReferrals(service);
}

qint64 DemoReferrals::ageMs(const QString& user) {
  const qint64 now = Clock::instance().nowMs();
  const qint64 first = firstSeen_.value(user.toLower(), now);
  firstSeen_.insert(user.toLower(), first);
  return now - first;
}

}  // namespace tavrune::devservice
