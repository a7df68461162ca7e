/*
 * Checks the home frame as a user meets it: which parts stand at which width, what is built again
 * on a change and what stays, and how the rail, channel panel, drawers, quick switcher and banners
 * answer clicks, keys and gateway events. The fixture registers two guilds and a member list with
 * the fake service, and frameAt() opens the state if there is none, then puts a new frame of the
 * wanted width over it. Replies a test needs must therefore be registered before its first
 * frameAt(), or the shell dropped so that the next call loads them. Widgets are found by object
 * name and routes are read from the frame's goRequested signal. Themes, addresses, language, ports
 * and collapsed categories are shared by the whole process, so the tests that change them set them
 * back.
 */
#include "features/home/shell/presentation/pages/home_page.h"

#include "core/app_kernel/app_settings.h"
#include "core/realtime/gw_event.h"
#include "core/server/server_config.h"
#include "core/voice_session/voice_session.h"
#include "features/community/channels/presentation/channel_page_ports.h"
#include "features/games/chess/presentation/chess_entry.h"
#include "features/home/shell/domain/channel_grouping.h"
#include "features/home/shell/home_shell_env.h"
#include "features/home/shell/presentation/pages/channel_pane.h"
#include "features/home/shell/presentation/pages/channel_panel.h"
#include "features/home/shell/presentation/pages/quick_switcher.h"
#include "features/home/shell/presentation/pages/server_rail.h"
#include "features/home/shell/presentation/widgets/channel_tile.h"
#include "features/home/shell/shell_providers.h"
#include "shared/profile/banner_picture.h"
#include "shared/theme/theme.h"
#include "shared/view_shots.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/spinner.h"
#include "support/colour_contrast.h"


#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Holds one frame at a time over the state of the base class. The constructor only registers
// replies; nothing is loaded until open() or frameAt() runs, which leaves a test free to replace a
// reply first.
class HomePageTest : public HomeShellEnv {
 protected:
  HomePageTest() {
    // g1 has a category with a text and a voice channel, and an announcement channel outside it.
    // c1 is unread with 3 mentions and top is unread with none; the tests on marks and on the
    // order of channels rest on these values.
    QJsonArray guilds{guildJson("g1",
                                {{"cat", "category"},
                                 {"c1", "text", "cat", true, 3},
                                 {"v1", "voice", "cat"},
                                 {"top", "announcement", "", true, 0}},
                                "owner"),
                      guildJson("g2", {{"gen", "text"}})};
    // Indexing the array gives a value that is a copy once converted, so the changed object has to
    // be written back. With ann as owner, the frame offers what only an owner may do, such as
    // adding a channel.
    QJsonObject first = guilds[0].toObject();
    first.insert("ownerId", "ann");
    guilds[0] = first;
    service.on("GET", "/guilds", FakeReply::json(guilds));
    // Names keep their case in object names: the row of "Bob" is member_row_Bob.
    service.on("GET", "/guilds/members",
               FakeReply::json(QJsonObject{{"members", QJsonArray{QJsonObject{{"username", "ann"}, {"online", true}},
                                                                  QJsonObject{{"username", "Bob"}, {"online", true},
                                                                              {"status", "idle"}},
                                                                  QJsonObject{{"username", "cem"}}}}}));
  }
  // The frame only borrows the shell, so it goes before the base class takes the shell down.
  ~HomePageTest() override { frame.reset(); }

  // The frame at `width`, on an open guild state, in a window of its own.
  HomePage& frameAt(int width, std::optional<QString> guild = QString("g1"), std::optional<QString> channel = {}) {
    // Opens the state on the first call only. Later calls build a new frame over the same shell,
    // so other arguments reach the frame but load nothing; a test that needs new replies resets
    // the shell first.
    if (!shell) open(guild, channel);
    // Destroyed before the next one is made: make_unique alone would build the new frame while the
    // old one still listened to the same shell.
    frame.reset();
    auto* pane = new QLabel(QStringLiteral("pane"));
    pane->setObjectName(QStringLiteral("routed_pane"));
    frame = std::make_unique<HomePage>(std::shared_ptr<HomeShellController>(shell.get(), [](HomeShellController*) {}),
                                       pane, guild, channel);
    frame->resize(width, 560);
    frame->show();
    // The second round carries out what the first has put off, such as a rebuild after the resize.
    QApplication::processEvents();
    QApplication::processEvents();
    return *frame;
  }

  template <typename T = QWidget>
  T* child(const char* name) {
    return frame->findChild<T*>(QString::fromLatin1(name));
  }
  // True when the widget would be on screen if the frame is. A part that was never built and one
  // that is hidden both give false, so tests use this where either will do.
  bool shown(const char* name) {
    QWidget* w = child(name);
    return w && w->isVisibleTo(frame.get());
  }

  std::unique_ptr<HomePage> frame;
};

}  // namespace

TEST_F(HomePageTest, BreakpointsPlaceThePartsByWidth) {
  // One width and the parts expected at it; membersInRow is the member panel beside the pane,
  // membersButton the button that opens it as a drawer instead.
  struct Case {
    int width;
    bool compact, rail, panel, routed, membersInRow, membersButton, more;
  };
  // The widths stand on both sides of each breakpoint. At 899 the layout is compact and at 900 the
  // rail and the channel panel stand in the row; at 1039 the members are still behind their button
  // and at 1040 they get a panel. The routed pane shows at every width.
  const QList<Case> cases{
      {899, true, false, false, true, false, true, true},
      {900, false, true, true, true, false, true, false},
      {1039, false, true, true, true, false, true, false},
      {1040, false, true, true, true, true, false, false},
      {1400, false, true, true, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    frameAt(c.width);
    EXPECT_EQ(frame->frameLayout().compact, c.compact);
    EXPECT_EQ(shown("server_rail"), c.rail);
    EXPECT_EQ(shown("channel_panel"), c.panel);
    EXPECT_EQ(shown("routed_pane"), c.routed);
    EXPECT_EQ(shown("member_panel"), c.membersInRow);
    EXPECT_EQ(shown("members_button"), c.membersButton);
    EXPECT_EQ(shown("more_menu"), c.more);
    // The title and the more menu take turns in the bar, so one flag covers both.
    EXPECT_EQ(shown("bar_hub_title"), !c.more);
    EXPECT_EQ(shown("drawer_button"), c.compact);
  }
}

// Opening a channel builds a new frame: it is built for its width once, not
// again by the change its own route makes; a later change still rebuilds it.
TEST_F(HomePageTest, ANewFrameIsBuiltOnceAndAgainOnlyForALaterChange) {
  open(QString("g1"));
  auto* pane = new QLabel(QStringLiteral("pane"));
  // Built by hand, because frameAt() handles events before it returns and a second build would be
  // over before the pointers below could be taken.
  frame = std::make_unique<HomePage>(std::shared_ptr<HomeShellController>(shell.get(), [](HomeShellController*) {}),
                                     pane, QString("g1"), std::nullopt);
  frame->resize(1400, 560);
  frame->show();
  // These pointers turn null when their widgets are destroyed. Looking the parts up by name again
  // would find the new ones and hide a rebuild.
  QPointer<QWidget> bar = child("home_app_bar");
  QPointer<QWidget> panel = child("channel_panel");
  ASSERT_TRUE(bar && panel);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(bar) << "the app bar was built again";
  EXPECT_TRUE(panel) << "the channel panel was built again";
  // A route change after the build, from no channel to c1, has to replace the panel, so the check
  // above cannot pass merely because the frame never rebuilds.
  shell->setRoute(QString("g1"), QString("c1"));
  QApplication::processEvents();
  EXPECT_FALSE(panel) << "a change after the build keeps the old panel";
  EXPECT_NE(child("channel_panel"), nullptr);
}

TEST_F(HomePageTest, WithoutAGuildThereIsNoMembersButtonOrPane) {
  // 1039 is a width at which an open guild would have the members button, and 1400 one at which it
  // would have the panel; a narrower or wider frame would not test the missing guild.
  frameAt(1039, std::nullopt);
  EXPECT_FALSE(shown("members_button"));
  frameAt(1400, std::nullopt);
  EXPECT_FALSE(shown("member_panel"));
  EXPECT_EQ(child<QLabel>("channel_panel_title")->text(), QString("—"));
}

// A guild name longer than the pane is cut with an ellipsis, never
// mid-letter; a short one shows whole.
TEST_F(HomePageTest, ALongGuildNameEndsInAnEllipsis) {
  const QString longName = QStringLiteral("Tavrune Demo Community of Very Long Names and More");
  QJsonArray guilds{guildJson("g1", {{"gen", "text"}})};
  QJsonObject g = guilds[0].toObject();
  g.insert("name", longName);
  guilds[0] = g;
  // Takes the place of the fixture's list, and must do so before frameAt() opens the state.
  service.on("GET", "/guilds", FakeReply::json(guilds));
  frameAt(1400);
  auto* title = child<ElidedLabel>("channel_panel_title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), longName) << "the whole name is kept";
  // text() holds the whole name while shownLines() gives what is painted, so the cut is checked on
  // the second.
  const QStringList shown = title->shownLines();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.first().endsWith(QChar(0x2026))) << shown.first().toStdString();
  // The cut text with its ellipsis must itself fit; a line ending in an ellipsis could still run
  // over the label's edge.
  EXPECT_LE(title->fontMetrics().horizontalAdvance(shown.first()), title->width());
}

TEST_F(HomePageTest, TheCompactDrawerHoldsRailAndChannelsAndClosesOnAChannel) {
  auto& f = frameAt(899);
  f.openDrawer();
  QApplication::processEvents();
  // The drawer lies over the frame's window, so it is looked up from there.
  QWidget* drawer = f.window()->findChild<QWidget*>(QStringLiteral("home_drawer"));
  ASSERT_NE(drawer, nullptr);
  EXPECT_NE(drawer->findChild<QWidget*>(QStringLiteral("server_rail")), nullptr);
  EXPECT_NE(drawer->findChild<QWidget*>(QStringLiteral("channel_panel")), nullptr);
  // No hide button inside the drawer.
  EXPECT_EQ(drawer->findChild<QWidget*>(QStringLiteral("rail_hide")), nullptr);
  // The route is collected before the click, since the tile reports it at once and the drawer
  // closes afterwards.
  QStringList went;
  QObject::connect(&f, &HomePage::goRequested, [&](const QString& to) { went << to; });
  auto* tile = drawer->findChild<QWidget*>(QStringLiteral("channel_tile_c1"));
  ASSERT_NE(tile, nullptr);
  QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(went, QStringList({"/channels/g1/c1"}));
  QPointer<QWidget> open(drawer);
  // Lets the closing animation run out on the test clock; the drawer is deleted only at its end.
  clock->advance(1000);
  QApplication::processEvents();
  // processEvents() called from a test does not carry out deleteLater(), so the pending deletions
  // are sent by hand. Without this the pointer would never turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(open.isNull());
}

TEST_F(HomePageTest, TheMembersButtonOpensTheEndDrawerBelow1040) {
  // Between 900 and 1040 the frame is not compact, yet has no room for the member panel, so the
  // button is there to open it.
  auto& f = frameAt(1000);
  QTest::mouseClick(child<QToolButton>("members_button"), Qt::LeftButton);
  QApplication::processEvents();
  auto* drawer = f.window()->findChild<QWidget*>(QStringLiteral("member_panel_drawer"));
  ASSERT_NE(drawer, nullptr);
  EXPECT_NE(drawer->findChild<QWidget*>(QStringLiteral("member_row_Bob")), nullptr);
}

TEST_F(HomePageTest, HidingTheRailLeavesTheChannelPanelAtTheEdge) {
  frameAt(1400);
  QTest::mouseClick(child<QToolButton>("rail_hide"), Qt::LeftButton);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(shown("server_rail"));
  // A left edge of 0 shows that the rail's room was given to the channel panel and not left as a
  // gap.
  EXPECT_EQ(child("channel_panel")->geometry().left(), 0);
  QTest::mouseClick(child<QToolButton>("rail_show"), Qt::LeftButton);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(shown("server_rail"));
}

TEST_F(HomePageTest, CtrlKOpensTheQuickSwitcherFromAnyFocus) {
  auto& f = frameAt(1400);
  QWidget* inner = child("channel_panel");
  // The panel is made to take focus so that the key press starts deep inside the frame; the
  // shortcut has to work from there and not only from the frame itself.
  inner->setFocusPolicy(Qt::StrongFocus);
  inner->setFocus();
  QTest::keyClick(inner, Qt::Key_K, Qt::ControlModifier);
  QApplication::processEvents();
  auto* switcher = f.findChild<QuickSwitcher*>();
  ASSERT_NE(switcher, nullptr);
  // A reader hears what the dialog is, and the field's icon is no unnamed button.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(switcher)->text(QAccessible::Name), L10n::t(QStringLiteral("quick_switch")));
  for (QToolButton* icon : switcher->field()->findChildren<QToolButton*>()) {
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(icon)->text(QAccessible::Name).isEmpty()) << "an unnamed icon in the field";
  }
  // Every channel but categories, in guild then channel order.
  EXPECT_EQ(switcher->list()->count(), 4);
  // Typed in capitals to show that the filter ignores case: "GEN" leaves only gen.
  QTest::keyClicks(switcher->field(), "GEN");
  ASSERT_EQ(switcher->list()->count(), 1);
  QStringList went;
  QObject::connect(&f, &HomePage::goRequested, [&](const QString& to) { went << to; });
  // Emits the signal itself, because whether a single or a double click activates a list item
  // depends on the platform's style.
  emit switcher->list()->itemActivated(switcher->list()->item(0));
  QApplication::processEvents();
  EXPECT_EQ(went, QStringList({"/channels/g2/gen"}));
}

TEST_F(HomePageTest, TheConnectionBannerWaitsForTheFirstConnection) {
  auto& f = frameAt(1400);
  // No connection has been made yet, so there is none to report as lost.
  EXPECT_FALSE(shown("connection_banner"));
  (void)f;
}

// The reconnecting bar's ring turned in the accent teal on the amber bar.
TEST_F(HomePageTest, TheReconnectingBarTurnsAnAmberRing) {
  frameAt(1400);
  // The banner stays away until there has been a connection, so Connected has to come first for
  // Reconnecting to show it.
  Q_EMIT gateway.stateChanged(GwState::Connected);
  Q_EMIT gateway.stateChanged(GwState::Reconnecting);
  Spinner* ring = nullptr;
  // Looked up anew on each try, as the ring exists only once the banner has been built.
  ASSERT_TRUE(spinUntil([&] {
    ring = frame->findChild<Spinner*>(QStringLiteral("connection_banner_ring"));
    return ring && ring->isVisible();
  }));
  const QImage drawn = ring->grab().toImage();
  int amber = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const QColor c = drawn.pixelColor(x, y);
      // Strong red, fair green and little blue: (255, 193, 7) counts as amber, while a teal such
      // as (0, 150, 136) already fails on red. The limits are wide because the ring's edges are
      // blended with the bar.
      if (c.red() > 180 && c.green() > 120 && c.blue() < 110) ++amber;
    }
  }
  EXPECT_GT(amber, 0) << "no amber in the ring";
}

TEST_F(HomePageTest, GroupedChannelsShowUnreadAndMentionMarks) {
  frameAt(1400, QString("g1"), QString("top"));
  // The announcement channel is selected: unread but no mark.
  auto* top = child<ChannelTile>("channel_tile_top");
  ASSERT_NE(top, nullptr);
  // The tile of the channel on screen hides its mark although the channel is still unread in the
  // fixture.
  EXPECT_FALSE(top->marks().unreadMark);
  auto* c1 = child<ChannelTile>("channel_tile_c1");
  ASSERT_NE(c1, nullptr);
  // c1 is unread and has 3 mentions, so it carries both the mark and the pill.
  EXPECT_TRUE(c1->marks().unreadMark);
  EXPECT_TRUE(c1->marks().mentionPill);
  EXPECT_EQ(child<ChannelTile>("channel_tile_v1")->marks().countText, QString("0/20"));
  // The owner adds channels; go-live waits for the broadcast feature.
  EXPECT_TRUE(shown("add_channel"));
  EXPECT_FALSE(shown("go_live"));
}

// Another channel of the guild shown comes into the same frame: the panel
// stays and only the two rows concerned change their marks, unless the rows
// listed change with it (a collapsed category lists its open channel), when
// the panel is built again.
TEST_F(HomePageTest, AnotherChannelOfTheGuildMovesTheMarkInTheSameFrame) {
  // Each case starts at top and moves to another channel of g1; panelKept says whether the channel
  // panel must survive the move.
  struct Case {
    const char* name;
    bool collapsed;
    const char* to;
    bool panelKept;
  };
  // c1 is listed before and after, so the rows stay as they were and the panel is kept. With cat
  // collapsed v1 has no row until it is opened; the new row changes the list and the panel is
  // built again.
  const Case cases[] = {
      {"rows as they were", false, "c1", true},
      {"a collapsed category now lists the open channel", true, "v1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The set is shared by the whole process, so each case starts from nothing collapsed.
    AppSettings::collapsedCategories = OrderedSet();
    if (c.collapsed) toggleCategory(AppSettings::collapsedCategories, QStringLiteral("cat"));
    frameAt(1400, QString("g1"), QString("top"));
    ASSERT_TRUE(frame->showsGuild(QString("g1")));
    EXPECT_FALSE(frame->showsGuild(QString("g2")));
    if (c.collapsed) {
      EXPECT_EQ(child<ChannelTile>("channel_tile_v1"), nullptr) << "the collapsed voice room is listed";
    }
    // Taken before the move: each pointer tells afterwards whether that very widget is still
    // there, which a new lookup by name could not.
    QPointer<QWidget> panel = child("channel_panel");
    QPointer<QWidget> rail = child("server_rail");
    QPointer<QWidget> members = child("member_panel");
    QPointer<QWidget> oldPane = frame->routedPane();
    auto* pane = new QLabel(QStringLiteral("next"));
    // The frame takes the new pane over and drops the old one, so the test deletes neither.
    frame->takePane(pane, QString::fromLatin1(c.to));
    QApplication::processEvents();
    // The old pane and a replaced panel go through deleteLater(), which processEvents() does not
    // carry out here; only after this do the pointers tell kept from replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(frame->routedPane(), pane);
    EXPECT_FALSE(oldPane) << "the pane left stays";
    EXPECT_TRUE(pane->isVisibleTo(frame.get()));
    EXPECT_TRUE(rail && members) << "the rail or the member list was built again";
    EXPECT_EQ(bool(panel), c.panelKept);
    // The state has to follow the frame, or the next change would be judged against the channel
    // that was left.
    EXPECT_EQ(shell->routeChannelId(), QString::fromLatin1(c.to));
    // Looked up after the move, since in the second case the tiles belong to a new panel.
    auto* opened = child<ChannelTile>((std::string("channel_tile_") + c.to).c_str());
    auto* left = child<ChannelTile>("channel_tile_top");
    ASSERT_TRUE(opened && left);
    EXPECT_TRUE(opened->state().selected);
    EXPECT_FALSE(opened->marks().unreadMark) << "the open channel shows its unread mark";
    EXPECT_FALSE(left->state().selected);
    // top was unread all along and only hid its mark while it was open, so leaving it brings the
    // mark back.
    EXPECT_TRUE(left->marks().unreadMark) << "the channel left lost its unread mark";
  }
  // Leaves nothing collapsed for the tests that follow.
  AppSettings::collapsedCategories = OrderedSet();
}

// The guild's banner heads its pane, full width and 80 px high, drawn once
// its picture has come; a guild without one, or one whose picture fails,
// shows the title bar at the top.
TEST_F(HomePageTest, TheGuildsBannerHeadsItsPane) {
  // Files are asked for under /files, so a guild's "/banners/g1.png" reaches the fake service as
  // "/files/banners/g1.png", the path registered below.
  ServerConfig::setAddresses({service.baseUrl(), service.baseUrl() + "/files", service.baseUrl()});
  // Orange but for a blue strip over the leftmost 40 of its 300 columns, so a sample from the
  // middle has one known colour.
  QImage wide(300, 60, QImage::Format_ARGB32);
  wide.fill(QColor(0xFF, 0x8A, 0x00));
  for (int x = 0; x < 40; ++x) {
    for (int y = 0; y < 60; ++y) wide.setPixelColor(x, y, QColor(0x58, 0x65, 0xF2));
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  wide.save(&buffer, "PNG");
  service.on("GET", "/files/banners/g1.png", FakeReply::raw(png, 200, "image/png"));
  service.on("GET", "/files/banners/gone.png", FakeReply::error("not found", 404));
  struct Case {
    const char* bannerUrl;
    bool shown;
  };
  // A picture that arrives, one answered with 404, and no picture at all. The last two must end
  // alike although only one of them ever has a banner widget.
  for (const Case& c : {Case{"/banners/g1.png", true}, Case{"/banners/gone.png", false}, Case{"", false}}) {
    SCOPED_TRACE(c.bannerUrl);
    QJsonArray guilds{guildJson("g1", {{"gen", "text"}})};
    QJsonObject g = guilds[0].toObject();
    g.insert("bannerUrl", c.bannerUrl);
    guilds[0] = g;
    service.on("GET", "/guilds", FakeReply::json(guilds));
    // The frame goes first because it borrows the shell. The shell has to go too, or frameAt()
    // would keep the old state and never load the list just registered.
    frame.reset();
    shell.reset();
    frameAt(1400);
    // The frame builds its panes anew as the state changes: looked up afresh.
    const auto banner = [this] {
      QWidget* panel = child("channel_panel");
      return panel ? panel->findChild<BannerPicture*>(QStringLiteral("guild_banner")) : nullptr;
    };
    const bool hasUrl = QString::fromLatin1(c.bannerUrl).size() > 0;
    // The address alone decides whether the widget is built; whether its picture can be loaded is
    // not known yet.
    EXPECT_EQ(banner() != nullptr, hasUrl);
    if (banner()) {
      // Its place is kept while the picture is on its way.
      EXPECT_EQ(banner()->height(), 80);
      EXPECT_EQ(banner()->width(), child("channel_panel")->width());
      EXPECT_EQ(banner()->geometry().top(), 0);
    }
    settle();
    if (hasUrl) {
      // Either end will do for the wait, a picture or a hidden banner; the checks after it tell
      // which one was due.
      EXPECT_TRUE(spinUntil([&] { return banner() && (!banner()->image().isNull() || banner()->isHidden()); }));
      ASSERT_NE(banner(), nullptr);
      EXPECT_EQ(!banner()->isHidden(), c.shown);
      EXPECT_EQ(!banner()->image().isNull(), c.shown);
    }
    QApplication::processEvents();
    QWidget* panel = child("channel_panel");
    ASSERT_NE(panel, nullptr);
    if (c.shown) {
      QImage drawn(panel->size(), QImage::Format_ARGB32);
      panel->render(&drawn);
      // Half the panel's width and half of the banner's 80 px, a point clear of the blue strip.
      EXPECT_EQ(QColor(drawn.pixel(panel->width() / 2, 40)), QColor(0xFF, 0x8A, 0x00)) << "the banner is not drawn";
    } else {
      // A hidden banner must give up its 80 px as well, which puts the title bar at 0.
      EXPECT_EQ(child("channel_title_bar")->mapTo(panel, QPoint(0, 0)).y(), 0) << "the title bar is not at the top";
    }
  }
  // An extra for runs that want pictures; the checks above do not depend on it.
  if (shotsWanted()) {
    QJsonArray guilds{guildJson("g1", {{"cat", "category"}, {"c1", "text", "cat"}, {"v1", "voice", "cat"}})};
    QJsonObject g = guilds[0].toObject();
    g.insert("bannerUrl", "/banners/g1.png");
    guilds[0] = g;
    service.on("GET", "/guilds", FakeReply::json(guilds));
    frame.reset();
    shell.reset();
    // Opened here because the builder below makes its own frame and does not go through frameAt().
    open(QString("g1"));
    ShotSpec spec{QStringLiteral("home_frame_banner"),
                  [this](QWidget* host) -> QWidget* {
                    auto* pane = new QLabel(QStringLiteral("pane"));
                    return new HomePage(std::shared_ptr<HomeShellController>(shell.get(), [](HomeShellController*) {}),
                                        pane, QString("g1"), std::nullopt, host);
                  },
                  {QSize(1040, 560)},
                  [this] {
                    // Waits for the banner's picture, which would otherwise be missing from the
                    // shot.
                    settle();
                    QApplication::processEvents();
                  }};
    expectShots(saveShots(spec));
  }
  // The fake service ends with this test, so its address must not stay in the shared
  // configuration.
  ServerConfig::setAddresses(ServiceAddresses::defaults());
}

// The open guild's circle stands out from the rail in both themes (the
// light rail is the accent itself), and every circle answers the pointer:
// another shade under it and while held, never the rail's, and its white
// initial stays readable in every state.
TEST_F(HomePageTest, GuildCirclesStandOutFromTheRailAndAnswerThePointer) {
  // Adds up the differences in red, green and blue, from 0 for the same colour to 765 for black
  // against white. (10, 20, 30) and (20, 30, 40) are 30 apart, which just fails a check for more
  // than 30.
  const auto distance = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
  };
  // White on the accent itself (the direct-messages circle) is the floor.
  const auto initialReadable = [](QColor fill) { return contrast(Qt::white, fill) >= 2.5; };
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    // Set before the frame is built, so that every part is made under the theme being tested.
    applyTheme(brandTheme(dark));
    frameAt(1400, QString("g1"));
    QPointer<QWidget> rail = child("server_rail");
    ASSERT_FALSE(rail.isNull());
    // A point of the circle clear of its initial, and the rail beside it.
    const auto colourAt = [&rail](QWidget* button) {
      // Grabs the rail anew at every call, which paints it in its state at that moment; an image
      // kept from before would show no change.
      const QImage image = rail->grab().toImage();
      const QPoint inCircle = button->mapTo(rail, QPoint(14, 24));
      return QColor(image.pixel(inCircle));
    };
    // Two pixels from the left edge, beside the circles rather than on one.
    const QColor railColour = QColor(rail->grab().toImage().pixel(2, rail->height() / 2));
    for (const char* id : {"g1", "g2"}) {
      SCOPED_TRACE(id);
      QPointer<QWidget> button = child((QByteArray("rail_guild_") + id).constData());
      ASSERT_FALSE(button.isNull());
      const QColor rest = colourAt(button);
      EXPECT_GT(distance(rest, railColour), 30) << "the circle vanishes into the rail";
      EXPECT_TRUE(initialReadable(rest)) << "the initial fades into " << rest.name().toStdString();
      // No real pointer is over the window, so the enter event is made by hand, with the same
      // point in local, window and screen coordinates.
      QEnterEvent enter(QPointF(30, 24), button->mapToGlobal(QPointF(30, 24)), button->mapToGlobal(QPointF(30, 24)));
      QApplication::sendEvent(button, &enter);
      const QColor hovered = colourAt(button);
      EXPECT_GT(distance(hovered, rest), 20) << "no hover state";
      EXPECT_TRUE(initialReadable(hovered)) << "under the pointer the initial fades into " << hovered.name().toStdString();
      QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 24));
      const QColor pressed = colourAt(button);
      EXPECT_GT(distance(pressed, hovered), 20) << "no pressed state";
      EXPECT_TRUE(initialReadable(pressed)) << "held, the initial fades into " << pressed.name().toStdString();
      EXPECT_GT(distance(pressed, railColour), 30) << "held, the circle vanishes into the rail";
      EXPECT_GT(distance(hovered, railColour), 30) << "under the pointer, the circle vanishes into the rail";
      // The leave is sent while the button is still held, so that after the release nothing holds
      // the circle in its hover or pressed shade.
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(button, &leave);
      QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 24));
      // The release can count as a tap and ask for a route; g1 is already open, and for neither
      // guild may the rail be replaced, or the pointer would be dead for the last look.
      ASSERT_FALSE(button.isNull()) << "the tap built the rail anew";
      EXPECT_EQ(colourAt(button), rest) << "the circle did not come back to rest";
    }
  }
  // Puts the dark theme back for the tests that follow.
  applyTheme(brandTheme(true));
}

TEST_F(HomePageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  open(QString("g1"));
  // The same widths as in the breakpoint test, so that each layout is pictured at its edges.
  for (int w : {899, 900, 1039, 1040, 1400}) {
    ShotSpec spec{QStringLiteral("home_frame"),
                  [this](QWidget* host) -> QWidget* {
                    auto* pane = new ChannelPane("g1", "c1", std::nullopt, "ann");
                    // The host becomes the page's parent and so its owner, and the page owns the
                    // pane; the shell remains the fixture's.
                    auto* page = new HomePage(
                        std::shared_ptr<HomeShellController>(shell.get(), [](HomeShellController*) {}), pane,
                        QString("g1"), QString("c1"), host);
                    return page;
                  },
                  {QSize(w, 560)},
                  [] { QApplication::processEvents(); }};
    expectShots(saveShots(spec));
  }
}

// The voice bar sits between the channel list and the user bar, and its way
// back to the room goes to that channel's route in its guild.
TEST_F(HomePageTest, TheVoiceBarReturnsToItsRoomsRoute) {
  QString opened;
  // Set before the frame is built, as the panel asks the factory for its bar while it is being
  // made. The factory stands in for the real voice bar and hands the test the way back to the
  // room.
  setVoiceBarFactory([&opened](QWidget* parent, std::function<bool(const QString&)> openRoom) -> QWidget* {
    auto* bar = new QPushButton(parent);
    bar->setObjectName(QStringLiteral("voiceBar"));
    QObject::connect(bar, &QPushButton::clicked, bar, [openRoom, &opened] {
      // openRoom answers whether it found the room. One click tries a known and an unknown one, so
      // the text must read "yes, nowhere: no".
      opened = openRoom(QStringLiteral("v1")) ? QStringLiteral("yes") : QStringLiteral("no");
      if (!openRoom(QStringLiteral("nowhere"))) opened += QStringLiteral(", nowhere: no");
    });
    return bar;
  });
  HomePage& page = frameAt(1200);
  QSignalSpy goes(&page, &HomePage::goRequested);
  auto* bar = child<QPushButton>("voiceBar");
  ASSERT_NE(bar, nullptr);
  QWidget* panel = bar->parentWidget();
  auto* column = qobject_cast<QVBoxLayout*>(panel->layout());
  ASSERT_NE(column, nullptr);
  const int at = column->indexOf(bar);
  // Above 0, so something stands over the bar in the column; the next line checks that the user
  // bar follows directly.
  ASSERT_GT(at, 0);
  EXPECT_EQ(column->itemAt(at + 1)->widget()->objectName(), "user_bar");
  QTest::mouseClick(bar, Qt::LeftButton);
  // The factory holds a reference to the local string and is shared by the process, so it is
  // emptied before the test ends.
  setVoiceBarFactory({});
  EXPECT_EQ(opened, "yes, nowhere: no");
  // One route for two tries: the unknown room must not move the frame anywhere.
  ASSERT_EQ(goes.size(), 1);
  EXPECT_EQ(goes[0][0].toString(), "/channels/g1/v1");
}

// The frame answers the gateway's match prompts: a friend's invite opens its
// prompt, and a vote while in a match opens the vote sheet, which tells the
// controller when it has closed so the next vote can open one again.
TEST_F(HomePageTest, MatchPromptsFromTheGatewayOpenTheirSheets) {
  // The invite names its game by "chess", so that game has to be registered before the event comes
  // in.
  registerBoardGameEntry(chessEntry());
  frameAt(1200);
  push("GAME_INVITE", {{"from", "bob"}, {"game", "chess"}, {"matchId", "7"}});
  QDialog* invite = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    // The dialog is a window of its own and not a child that the frame could be searched for.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "gameInviteDialog" && w->isVisible()) invite = qobject_cast<QDialog*>(w);
    }
    return invite != nullptr;
  }));
  // Closes the invite so that it does not stand over the vote in the second half.
  invite->reject();

  VoiceSession& voice = VoiceSession::instance();
  // Answers for the requests that being in a match and leaving it can send.
  service.on("POST", "/voice/leave", FakeReply::json(QJsonObject{}));
  service.on("POST", "/voice/heartbeat", FakeReply::json(QJsonObject{}));
  service.on("POST", "/matchmaking/leave", FakeReply::json(QJsonObject{}));
  tavrune::testing::await(voice.joinMatch("mm:7", "", "loopback://media/mm:7", "mt", false, "ann"));
  voiceSpecial = true;
  // Ten seconds ahead on the test clock, which does not run by itself, so the vote cannot expire
  // while the test waits. JSON numbers are doubles, hence the cast.
  const double deadline = double(clock->nowMs() + 10'000);
  // The vote is given twice: to the voice session, which holds the match, and through the gateway
  // to the shell, which opens the sheet.
  voice.onGatewayEvent(GwEvent{"VOICE_VOTE", QString(), "mm:7", QJsonObject{{"deadline", deadline}}});
  push("VOICE_VOTE", {{"deadline", deadline}});
  ASSERT_TRUE(spinUntil([&] { return frame->findChild<QWidget*>("matchVoteSheet") != nullptr; }));
  EXPECT_TRUE(shell->voteSheetOpen());
  // The outcome of the vote arrives at the voice session alone, and the sheet has to close because
  // of it.
  voice.onGatewayEvent(GwEvent{"VOICE_MODE", QString(), "mm:7", QJsonObject{{"mode", "global"}}});
  // At most 50 x 20 ms = 1 second for the closing animation, ending as soon as the controller has
  // heard that the sheet is gone.
  for (int i = 0; i < 50 && shell->voteSheetOpen(); ++i) {
    clock->advance(20);
    QApplication::processEvents();
  }
  EXPECT_FALSE(shell->voteSheetOpen());
  // The voice session is one object for the whole process, so the match is left before the next
  // test.
  tavrune::testing::await(voice.leave());
}

// A worn nameplate was as tall as the member row: the name label stretched
// to the row's height. The plate is a tight box round the name, as in chat.
TEST_F(HomePageTest, AMemberNameplateIsATightBoxRoundTheName) {
  // Only Bob wears a plate; the other members get an empty answer and keep plain names.
  service.on("GET", "/cosmetics/profile", [](const RecordedRequest& r) {
    if (r.query.queryItemValue("user") != "Bob") return FakeReply::json(QJsonObject{{"equipped", QJsonObject{}}});
    return FakeReply::json(QJsonObject{
        {"equipped", QJsonObject{{"nameplate", QJsonObject{{"id", "np"}, {"data", QJsonObject{{"color", "#335577"}}}}}}}});
  });
  frameAt(1400);
  QLabel* name = nullptr;
  // The plate comes with a later answer, so the row is first there without it. The rounded border
  // in the style sheet shows that it has been applied; measuring before that would measure a plain
  // label.
  ASSERT_TRUE(spinUntil([&] {
    QWidget* row = frame->window()->findChild<QWidget*>(QStringLiteral("member_row_Bob"));
    name = row ? row->findChild<QLabel*>(QStringLiteral("member_name")) : nullptr;
    return name && name->styleSheet().contains(QStringLiteral("border-radius"));
  }));
  QApplication::processEvents();
  // The text's height and 4 px more: a font 16 px high allows a plate of 20.
  const int tight = name->fontMetrics().height() + 2 * 1 + 2;
  EXPECT_LE(name->height(), tight) << "the plate fills the row";
  EXPECT_LT(name->height(), name->parentWidget()->height());
}

// The fixed buttons stand as direct messages, notifications, matchmaking and
// meetings, each a stop of the rail's Up/Down walk; the meetings button offers
// to start a meeting.
TEST_F(HomePageTest, TheRailsFixedButtonsStandInOrderAndTheArrowKeysReachEachOne) {
  int menus = 0;
  // Puts a counter in place of the real meeting menu and keeps the old function, which is set back
  // at the end because the ports are shared.
  const auto savedMenu = std::exchange(appShellPorts().showMeetingMenu, [&menus](QWidget*) { ++menus; });
  frameAt(1400, QString("g1"));
  const QStringList names{"rail_dms", "rail_notifications", "rail_play", "rail_meet"};
  QList<QWidget*> buttons;
  for (const QString& name : names) {
    QWidget* b = frame->findChild<QWidget*>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    buttons << b;
  }
  for (int i = 1; i < buttons.size(); ++i) {
    // Compared in the frame's coordinates, as y within a parent says nothing about buttons with
    // different parents.
    EXPECT_LT(buttons[i - 1]->mapTo(frame.get(), QPoint()).y(), buttons[i]->mapTo(frame.get(), QPoint()).y())
        << names[i - 1].toStdString() << " is not above " << names[i].toStdString();
  }
  EXPECT_EQ(buttons[3]->toolTip(), L10n::t("meet_start"));
  EXPECT_EQ(buttons[3]->accessibleName(), L10n::t("meet_title"));
  // focusWidget() is null unless the window is active, so this has to come before the keys.
  frame->activateWindow();
  buttons[0]->setFocus();
  for (int i = 1; i < buttons.size(); ++i) {
    // Sent to whichever widget has the focus and not to a named button, so every step rests on the
    // one before it having moved the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), buttons[i]) << "Down does not reach " << names[i].toStdString();
  }
  // Space presses the focused button, which must reach the menu through the port, once.
  QTest::keyClick(buttons[3], Qt::Key_Space);
  EXPECT_EQ(menus, 1);
  QTest::keyClick(buttons[3], Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), buttons[2]);
  appShellPorts().showMeetingMenu = savedMenu;
}

// A press on a guild's circle that is dragged off it and let go elsewhere
// does not open the guild; let go on the circle, it does.
TEST_F(HomePageTest, AGuildCircleLetGoOutsideItIsNoTap) {
  frameAt(1400, QString("g1"));
  QPointer<ServerRail> rail = child<ServerRail>("server_rail");
  ASSERT_FALSE(rail.isNull());
  // Listens to the rail itself, where the tap is decided, and not to the frame that passes the
  // route on.
  QSignalSpy goes(rail, &ServerRail::goRequested);
  QPointer<QWidget> other = child("rail_guild_g2");
  ASSERT_FALSE(other.isNull());
  QTest::mousePress(other, Qt::LeftButton, {}, QPoint(24, 24));
  // Let go 30 px below the circle's lower edge, though the button still receives the release
  // because it was pressed there.
  QTest::mouseRelease(other, Qt::LeftButton, {}, QPoint(24, other->height() + 30));
  EXPECT_EQ(goes.count(), 0) << "a press let go below the circle opened its guild";
  // The same press let go in place must open the guild; without this half, a circle that never
  // reacts would pass as well.
  QTest::mousePress(other, Qt::LeftButton, {}, QPoint(24, 24));
  QTest::mouseRelease(other, Qt::LeftButton, {}, QPoint(24, 24));
  ASSERT_EQ(goes.count(), 1);
  // The route names no channel, so choosing one is left to whatever handles it.
  EXPECT_EQ(goes.first().first().toString(), "/channels/g2");
}

// The hint of a guild with no channel open shows in the compact layout too,
// where the channels sit in a drawer rather than beside the pane: it points
// to no side of the window, in any language.
TEST_F(HomePageTest, TheNoChannelHintNamesNoSideOfTheWindow) {
  // A language and the words its hint must not contain.
  const struct {
    const char* lang;
    QStringList sides;
  } cases[] = {
      {"en", {"left", "right"}},          {"tr", {"sol", "sağ"}},          {"de", {"links", "rechts"}},
      {"ru", {"слева", "справа"}},        {"ar", {"يسار", "يمين", "القائمة"}},
  };
  // The language is shared by the process, so the one in use is kept and set back after the loop.
  const QString before = L10n::lang();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    L10n::setLang(QString::fromLatin1(c.lang));
    const QString hint = L10n::t("join_a_channel");
    // A hint equal to its key means that no text was found; it would hold none of the words below
    // and pass without proving anything.
    ASSERT_NE(hint, QStringLiteral("join_a_channel"));
    // Looks for the words anywhere in the text and in any case, so "Left" at the start of a
    // sentence is caught too.
    for (const QString& side : c.sides) EXPECT_FALSE(hint.contains(side, Qt::CaseInsensitive)) << side.toStdString();
  }
  L10n::setLang(before);
}
