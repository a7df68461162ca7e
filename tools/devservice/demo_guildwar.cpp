// The guild war leaderboard: a fixed all-time board and a smaller weekly
// one. Every account represents the demo guild until it picks another of the
// board's guilds.
#include "demo_data.h"
#include "demo_world.h"

#include <QHash>
#include <QJsonArray>

#include <memory>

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

bool onWarBoard(const QString& id) {
  for (const DemoWarRow& row : kAllTime)
    if (id == QLatin1String(row.id)) return true;
  return false;
}

void installGuildWarDemo(FakeService& service, const DemoAccount&) {
  DemoWorld* w = &DemoWorld::of(service);
  auto represented = std::make_shared<QHash<QString, QString>>();  // user -> guild id
  w->onSignedIn("POST", "/guildwar/represent", [represented](const RecordedRequest& r, const QString& me) {
    const QString id = r.jsonObject().value("guildId").toString();
    if (!onWarBoard(id)) return FakeReply::error(QStringLiteral("guild not found"), 404);
    represented->insert(me, id);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  w->onSignedIn("GET", "/guildwar", [represented](const RecordedRequest& r, const QString& me) {
    const QString mine = represented->value(me, QStringLiteral("g-demo"));
    const bool week = r.query.queryItemValue("scope") == QLatin1String("week");
    QJsonArray rows;
    int rank = 0;
    const auto add = [&rows, &rank, &mine](const DemoWarRow& row) {
      rows.append(QJsonObject{{"rank", ++rank},
                              {"name", row.name},
                              {"wins", row.wins},
                              {"points", row.points},
                              {"mine", QLatin1String(row.id) == mine}});
    };
    if (week) {
      for (const DemoWarRow& row : kThisWeek) add(row);
    } else {
      for (const DemoWarRow& row : kAllTime) add(row);
    }
    return FakeReply::json(QJsonObject{{"rows", rows}, {"myGuild", mine}});
  });
}

const DemoRegistration kGuildWarDemoRegistration("guildwar", &installGuildWarDemo);

}  // namespace

}  // namespace tavrune::devservice
