// Demo yearly summary: GET "/wrapped" is worked out from what the other demos
// hold at the time of the request, so it follows the account's activity: the
// days since the service first saw the account, the guilds it is a member
// of, the coins its wallet was granted, its longest run of daily claims and
// the users its referral code brought in.

#include "demo_referrals.h"
#include "demo_wallets.h"
#include "demo_world.h"

namespace tavrune::devservice {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

namespace {

constexpr qint64 kWrappedDayMs = 24LL * 3600 * 1000;

void installWrappedDemo(FakeService& service, const DemoAccount&) {
  DemoWorld* w = &DemoWorld::of(service);
  DemoReferrals* referrals = &DemoReferrals::of(service);
  DemoWallets* wallets = &DemoWallets::of(service);
  w->onSignedIn("GET", "/wrapped", [w, referrals, wallets](const RecordedRequest&, const QString& me) {
    const DemoWallets::Wallet& wallet = wallets->of(me);
    return FakeReply::json(QJsonObject{{"memberSinceDays", double(referrals->ageMs(me) / kWrappedDayMs)},
                                       {"servers", int(w->guildsOf(me).size())},
                                       {"coinsEarned", double(wallet.earned)},
                                       {"streak", double(wallet.longestStreak)},
                                       {"referred", referrals->value(me).referred}});
  });
}

const DemoRegistration kWrappedDemoRegistration("wrapped", &installWrappedDemo);

}  // namespace

}  // namespace tavrune::devservice
