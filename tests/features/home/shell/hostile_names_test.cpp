// Guild names are the service's text: the rail shows them literally.
#include "features/home/shell/home_shell_env.h"
#include "features/home/shell/presentation/pages/server_rail.h"

#include "support/hostile_text.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class HostileGuildNamesTest : public HomeShellEnv {};

}  // namespace

TEST_F(HostileGuildNamesTest, TheRailsTooltipShowsTheNameLiterally) {
  QJsonArray guilds;
  const QStringList names = hostileTexts();
  for (qsizetype i = 0; i < names.size(); ++i) {
    // Ids run h0, h1 and so on, so each button can be looked up later as rail_guild_h0,
    // rail_guild_h1 whatever its name contains.
    QJsonObject g = guildJson(QByteArray("h" + QByteArray::number(i)).constData());
    g.insert("name", names[i]);
    guilds.append(g);
  }
  service.on("GET", "/guilds", FakeReply::json(guilds));
  open();
  // The rail takes a shared_ptr, but the fixture's shell keeps ownership. The empty deleter stops
  // the rail from deleting the controller when its last reference goes.
  ServerRail rail(std::shared_ptr<HomeShellController>(shell.get(), [](HomeShellController*) {}), false);
  rail.resize(72, 900);
  rail.show();
  for (qsizetype i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i].toStdString());
    auto* button = rail.findChild<QWidget*>(QStringLiteral("rail_guild_h%1").arg(i));
    ASSERT_NE(button, nullptr);
    // The check goes through shownText, so it compares what the tooltip displays rather than its
    // raw string.
    EXPECT_EQ(shownText(button->toolTip()), names[i]);
  }
}
