// Demo campaigns: announcements with ids, colours and badges, two pointing
// into the app ("/store", then the yearly summary once the others are
// dismissed), one at a web address (its banner does not react to taps).

#include "demo_world.h"

#include <QJsonArray>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

namespace {

void installCampaignsDemo(FakeService& service, const DemoAccount&) {
  DemoWorld* w = &DemoWorld::of(service);
  w->onSignedIn("GET", "/campaigns", [](const RecordedRequest&, const QString&) {
    return FakeReply::json(QJsonObject{
        {"campaigns",
         QJsonArray{QJsonObject{{"id", 3}, {"title", "Winter sale"}, {"body", "Frames and name colours at half price this week."},
                                {"badge", "SALE"}, {"color", "#F0B232"}, {"ctaRoute", "/store"}},
                    QJsonObject{{"id", 7}, {"title", "Season two is coming"}, {"body", "Read what changes on our blog."},
                                {"badge", "NEWS"}, {"color", "#5865F2"}, {"ctaRoute", "https://tavrune.app/blog"}},
                    QJsonObject{{"id", 12}, {"title", "Your year in review"},
                                {"body", "Your days, servers, coins and best streak on one card."},
                                {"badge", "NEW"}, {"color", "#7C5CFF"}, {"ctaRoute", "/wrapped"}}}}});
  });
}

const DemoRegistration kCampaignsDemoRegistration("campaigns", &installCampaignsDemo);

}  // namespace

}  // namespace tavrune::devservice
