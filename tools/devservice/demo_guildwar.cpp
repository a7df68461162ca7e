// The guild war leaderboard: a fixed all-time board and a smaller weekly
// one. Every demo account is in the demo guild, which is marked as theirs.
#include "demo_data.h"
#include "demo_world.h"

#include <QJsonArray>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

struct DemoWarRow {
  const char* id;
  const char* name;
  int wins;
  int points;
};

const DemoWarRow kAllTime[] = {{"g-demo", "Tavrune Demo", 14, 2310}, {"g-open", "Open Lounge", 9, 1490},
                               {"g-kervan", "Kervan", 4, 620}};
const DemoWarRow kThisWeek[] = {{"g-open", "Open Lounge", 2, 180}, {"g-demo", "Tavrune Demo", 1, 95}};

void installGuildWarDemo(FakeService& service, const DemoAccount&) {
  DemoWorld* w = &DemoWorld::of(service);
  w->onSignedIn("GET", "/guildwar", [](const RecordedRequest& r, const QString&) {
    const bool week = r.query.queryItemValue("scope") == QLatin1String("week");
    QJsonArray rows;
    int rank = 0;
    const auto add = [&rows, &rank](const DemoWarRow& row) {
      rows.append(QJsonObject{{"rank", ++rank},
                              {"name", row.name},
                              {"wins", row.wins},
                              {"points", row.points},
                              {"mine", QLatin1String(row.id) == QLatin1String("g-demo")}});
    };
    if (week) {
      for (const DemoWarRow& row : kThisWeek) add(row);
    } else {
      for (const DemoWarRow& row : kAllTime) add(row);
    }
    return FakeReply::json(QJsonObject{{"rows", rows}, {"myGuild", "g-demo"}});
  });
}

const DemoRegistration kGuildWarDemoRegistration("guildwar", &installGuildWarDemo);

}  // namespace

}  // namespace tavrune::devservice
