#include "features/home/shell/domain/guild_actions.h"

#include "features/community/guilds/data/models/guild_model.h"

#include <QJsonObject>
#include <QMap>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// The strip's routes by label key; operations read as "op:<name>".
QMap<QString, QString> stripOf(const QJsonObject& json) {
  QMap<QString, QString> out;
  for (const GuildAction& a : guildActionsFor(GuildModel::fromJson(json).toEntity())) {
    out.insert(a.labelKey, a.route.isEmpty() ? QStringLiteral("op:") + a.operation : a.route);
  }
  return out;
}

}  // namespace

// Who sees which administration page from the strip, and what each route
// carries: the manage flag and the settings only for those who manage, the
// represented guild's name as one query value whatever it holds.
TEST(GuildActions, EachRoleGetsItsRoutesAndTheirValues) {
  const QString name = QStringLiteral("Kervan & Evi?");
  const struct {
    const char* role;
    bool boosted;
    bool manages;
  } cases[] = {{"owner", false, true}, {"admin", true, true}, {"member", false, false}, {"", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    const QMap<QString, QString> strip =
        stripOf(QJsonObject{{"id", "g7"}, {"name", name}, {"myRole", c.role}, {"boosted", c.boosted}});
    EXPECT_EQ(strip.value("events"), "/guild/g7/events");
    EXPECT_EQ(strip.value(c.boosted ? "unboost" : "boost_srv"), "op:boost");
    EXPECT_FALSE(strip.contains(c.boosted ? "boost_srv" : "unboost"));
    EXPECT_EQ(strip.value("guild_xp_title"), c.manages ? "/guildxp/g7?manage=1" : "/guildxp/g7");
    const QString war = strip.value("gw_title");
    EXPECT_TRUE(war.startsWith("/guildwar?rep=g7&name=")) << war.toStdString();
    const QUrlQuery query(QUrl(war).query());
    EXPECT_EQ(query.queryItemValue("name", QUrl::FullyDecoded), name);
    EXPECT_EQ(query.queryItemValue("rep"), "g7");
    EXPECT_EQ(strip.value("insights_title"), c.manages ? "/insights/g7" : QString());
    EXPECT_EQ(strip.value("server_settings"), c.manages ? "/guild/g7/settings" : QString());
  }
}
