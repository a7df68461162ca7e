/*
 * Drives the channel block of the server settings page against scripted service replies and checks
 * both the requests sent and what the page then holds. A test registers replies with service.on,
 * calls openPage, presses a row's button, fills the dialog that appears and closes it through
 * finish. The page's own channel list, read through channels(), is compared with the request
 * bodies, so accepted and refused changes can be told apart. Replies needed while the page opens
 * must be registered before openPage, which empties the request log at its end. Shots is the
 * exception: it only renders pictures of the page and of the overwrite editor.
 */
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"

#include "features/community/guilds/data/models/guild_model.h"
#include "features/home/shell/home_shell_env.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_channel_dialogs.h"
#include "shared/view_shots.h"
#include "shared/widgets/settings_sidebar.h"
#include "support/member_pages.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The channel order matters to the tests below: channels()[0] is "cat", [1] is "c1" and [2] is
// "v1". Only c1 has a parent, and only v1 has a user limit.
QJsonObject settingsGuildJson(int afkTimeout = 5) {
  return QJsonObject{
      {"id", "g1"},
      {"name", "Guild g1"},
      {"myRole", "owner"},
      {"ownerId", "ann"},
      {"afkTimeout", afkTimeout},
      {"afkChannel", "v1"},
      {"channels", QJsonArray{QJsonObject{{"id", "cat"}, {"name", "Cat"}, {"kind", "category"}},
                              QJsonObject{{"id", "c1"}, {"name", "chat"}, {"kind", "text"}, {"parentId", "cat"}},
                              QJsonObject{{"id", "v1"}, {"name", "lounge"}, {"kind", "voice"}, {"maxUsers", 20}}}}};
}

// The settings page of an owner over the stand-in, on its channel block.
class ServerSettingsChannelsTest : public HomeShellEnv {
 protected:
  // The same JSON feeds the page and the GET /guilds reply, so a refresh gives back the starting
  // state unless a test registers another answer. That is how the tests see whether a local change
  // was undone.
  void openPage(QJsonObject guild = settingsGuildJson()) {
    service.on("GET", "/guilds", FakeReply::json(QJsonArray{guild}));
    page = std::make_unique<ServerSettingsPage>(GuildModel::fromJson(guild).toEntity(), "tok", *container);
    page->resize(900, 600);
    // The index comes from the key, since which categories exist depends on the viewer's role.
    page->categories()->select(int(page->categoryKeys().indexOf("channels")));
    page->show();
    settle();
    // Requests made while opening are dropped from the log, so the counts in the tests start at
    // zero. The registered replies stay in force.
    service.clearLog();
  }
  // The page was given the container by reference, so it goes before the base fixture takes the
  // container and the service down.
  ~ServerSettingsChannelsTest() override { page.reset(); }

  // Finds the row by its channelId property, not by position, so it still works after a reorder.
  // Answers null when no row has the id.
  QWidget* row(const char* id) const {
    for (QWidget* r : page->findChildren<QWidget*>("srv_channel_row")) {
      if (r->property("channelId").toString() == QLatin1String(id)) return r;
    }
    return nullptr;
  }
  // Looks the row up anew on each call, so no pointer from before a redraw is used. A failed
  // ASSERT leaves only this helper; the calling test runs on.
  void press(const char* id, const char* control) {
    QWidget* r = row(id);
    ASSERT_NE(r, nullptr) << id;
    auto* b = r->findChild<QToolButton*>(control);
    ASSERT_NE(b, nullptr) << control;
    b->click();
    // One round of events, not a full settle: a test with a held reply can look at the page while
    // the request is still out.
    QApplication::processEvents();
  }
  // Waits for a visible dialog, because some open only after their data has loaded. Hidden dialogs
  // of the same name are passed over, which matters when a test opens the same one twice. Null
  // means none appeared in time.
  QDialog* dialogNamed(const char* name) const {
    QDialog* found = nullptr;
    spinUntil([&] {
      for (auto* d : page->window()->findChildren<QDialog*>(name)) {
        if (d->isVisible()) found = d;
      }
      return found != nullptr;
    });
    return found;
  }
  // The dialog must be non-null and own the named button. Settling afterwards lets the requests
  // that the click starts be answered before the test checks them.
  void finish(QDialog* dialog, const char* button) {
    dialog->findChild<QPushButton*>(button)->click();
    settle();
  }
  // Empty text stands for no snack bar at all, so a comparison fails plainly instead of reading a
  // null label.
  QString snack() const {
    auto* label = page->findChild<QLabel*>("snackText");
    return label ? label->text() : QString();
  }
  // Reads the page's channel data, not the row widgets, so it shows the order the page would send
  // next.
  QStringList order() const {
    QStringList ids;
    for (const GuildChannel& c : page->channels()) ids << c.id();
    return ids;
  }

  std::unique_ptr<ServerSettingsPage> page;
};

}  // namespace

TEST_F(ServerSettingsChannelsTest, OneReorderAtATimeAndARefusalShowsTheServicesOrder) {
  openPage();
  // The first channel cannot go up and the last cannot go down, so their buttons at the ends of
  // the list are off.
  EXPECT_FALSE(row("cat")->findChild<QToolButton*>("srv_channel_up")->isEnabled());
  EXPECT_FALSE(row("v1")->findChild<QToolButton*>("srv_channel_down")->isEnabled());
  // A held reply keeps the first reorder unanswered until releaseHeld, which makes the time in
  // between testable.
  service.on("POST", "/channels/reorder", FakeReply::held());
  press("cat", "srv_channel_down");
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // The move shows before the service has answered: cat and c1 have swapped, turning cat, c1, v1
  // into c1, cat, v1.
  EXPECT_EQ(order(), QStringList({"c1", "cat", "v1"}));
  // The request carries the full list of ids in the new order, not just the channel that moved.
  EXPECT_EQ(service.last("POST", "/channels/reorder")->jsonObject().value("orderedIds").toArray(),
            (QJsonArray{"c1", "cat", "v1"}));
  // Cat now stands in the middle, so there is room for another move down; only the pending request
  // holds it back.
  press("cat", "srv_channel_down");
  settle();
  EXPECT_EQ(service.count("POST", "/channels/reorder"), 1) << "a second move waits for the first";
  service.releaseHeld(FakeReply::error("busy", 500));
  settle();
  EXPECT_EQ(snack(), t("error_short"));
  // The log was emptied in openPage, so this one read is the refresh that follows the refusal.
  EXPECT_EQ(service.count("GET", "/guilds"), 1);
  EXPECT_EQ(order(), QStringList({"cat", "c1", "v1"})) << "the refresh takes the service's order";
}

TEST_F(ServerSettingsChannelsTest, AnEditWithABadSlowModeSendsNothing) {
  openPage();
  press("c1", "srv_channel_edit");
  QDialog* dialog = dialogNamed("channel_edit_dialog");
  ASSERT_NE(dialog, nullptr);
  // The name is valid and changed, so a rename would be due if the slow mode did not stop the
  // whole edit.
  dialog->findChild<QLineEdit*>("ch_name")->setText("news");
  dialog->findChild<QLineEdit*>("slowmode_sec2")->setText("abc");
  finish(dialog, "channel_edit_ok");
  EXPECT_EQ(service.count("POST", "/channels/rename"), 0);
  EXPECT_EQ(snack(), t("invalid_slowmode"));
  // Index 1 is c1, which keeps its old name on the page too.
  EXPECT_EQ(page->channels()[1].name(), "chat");
}

TEST_F(ServerSettingsChannelsTest, AnEditSendsWhatChangedAndARefusedHubIsAFailure) {
  // One edit leads to two requests with different outcomes: the limit is accepted and the hub is
  // refused.
  service.on("POST", "/channels/limit", FakeReply::json(QJsonObject{}));
  service.on("POST", "/channels/jtc/hub", FakeReply::error("no permission", 403));
  openPage();
  press("v1", "srv_channel_edit");
  QDialog* dialog = dialogNamed("channel_edit_dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QLineEdit*>("user_limit_hint")->text(), "20");
  // The editor of a voice channel has no topic field.
  EXPECT_EQ(dialog->findChild<QLineEdit*>("channel_topic"), nullptr);
  dialog->findChild<QLineEdit*>("user_limit_hint")->setText("5");
  dialog->findChildren<QAbstractButton*>("jtc_switch").first()->click();
  finish(dialog, "channel_edit_ok");
  EXPECT_EQ(service.last("POST", "/channels/limit")->jsonObject().value("maxUsers").toInt(), 5);
  EXPECT_EQ(service.last("POST", "/channels/jtc/hub")->jsonObject(), (QJsonObject{{"channelId", "v1"}, {"enabled", true}}));
  // One refused request is enough for the error text, although the limit went through.
  EXPECT_EQ(snack(), t("error_short"));
  EXPECT_FALSE(page->channels()[2].jtc()) << "the row keeps what the service has";
  EXPECT_EQ(service.count("GET", "/guilds"), 1);

  // Replaces the earlier refusal for this path, so the same click now succeeds.
  service.on("POST", "/channels/jtc/hub", FakeReply::json(QJsonObject{}));
  press("v1", "srv_channel_edit");
  dialog = dialogNamed("channel_edit_dialog");
  ASSERT_NE(dialog, nullptr);
  dialog->findChildren<QAbstractButton*>("jtc_switch").first()->click();
  finish(dialog, "channel_edit_ok");
  EXPECT_EQ(snack(), t("saved"));
  // The guild list still answers without a hub flag for v1, so this value can only come from the
  // accepted edit.
  EXPECT_TRUE(page->channels()[2].jtc());
}

// The member block shows the first page; the editor offers every member.
TEST_F(ServerSettingsChannelsTest, TheOverwriteEditorOffersEveryMemberOfEveryPage) {
  const QStringList names{"ann", "bob", "cem", "dil", "eda"};
  // With two members to a page, the block holds two of the five names; the editor has to read on
  // to get cem, dil and eda.
  service.on("GET", "/guilds/members", pagedMembers(names, 2));
  service.on("GET", "/channels/overwrites", FakeReply::json(QJsonObject{{"overwrites", QJsonArray{}}}));
  service.on("GET", "/guilds/roles", FakeReply::json(QJsonObject{{"roles", QJsonArray{}}}));
  service.on("POST", "/channels/overwrites", FakeReply::json(QJsonObject{}));
  openPage();
  EXPECT_EQ(page->loadedMembers().size(), 2);
  press("c1", "srv_channel_permissions");
  QDialog* editor = dialogNamed("overwrite_editor");
  ASSERT_NE(editor, nullptr);
  QStringList chips;
  // The chips are gathered in the order of names, so the comparison proves that each one exists,
  // not where it stands on screen.
  for (const QString& name : names) {
    if (editor->findChild<QPushButton*>("overwrite_chip_member_" + name)) chips << name;
  }
  EXPECT_EQ(chips, names);
  auto* last = editor->findChild<QPushButton*>("overwrite_chip_member_eda");
  ASSERT_NE(last, nullptr);
  last->click();
  // The button's name carries the permission's bit value, so denying it on a target with nothing
  // stored must send a deny of 2.
  editor->findChild<QToolButton*>("overwrite_2_deny")->click();
  finish(editor, "overwrite_ok");
  ASSERT_EQ(service.count("POST", "/channels/overwrites"), 1);
  const QJsonObject sent = service.last("POST", "/channels/overwrites")->jsonObject();
  EXPECT_EQ(sent.value("targetType"), "member");
  // Eda is the last of the five, a member the first page does not hold, so the save works for
  // members read later too.
  EXPECT_EQ(sent.value("targetId"), "eda");
  EXPECT_EQ(sent.value("deny").toInteger(), 2);
}

// The editor is a narrow column: its targets wrap from the leading edge, and
// with room on the screen every permission row shows without scrolling.
TEST_F(ServerSettingsChannelsTest, TheOverwriteEditorWrapsItsTargetsAndShowsEveryRow) {
  service.on("GET", "/guilds/members", pagedMembers({"ann", "bob", "cem", "dil", "eda"}, 5));
  service.on("GET", "/channels/overwrites", FakeReply::json(QJsonObject{{"overwrites", QJsonArray{}}}));
  QJsonArray roles;
  for (const char* name : {"Administrators", "Moderators", "Players"}) {
    // The size is read before the append, which gives the roles the ids 1, 2 and 3.
    roles.append(QJsonObject{{"id", roles.size() + 1}, {"name", name}});
  }
  service.on("GET", "/guilds/roles", FakeReply::json(QJsonObject{{"roles", roles}}));
  openPage();
  // The window grows before the editor opens, so the editor finds the room it needs for all its
  // rows.
  page->resize(1400, 900);
  settle();
  press("c1", "srv_channel_permissions");
  QDialog* editor = dialogNamed("overwrite_editor");
  ASSERT_NE(editor, nullptr);
  // Positions and scroll ranges are only final once the layout has run, so this comes before the
  // measuring.
  settle();
  auto* scroll = editor->findChild<QScrollArea*>("overwrite_scroll");
  ASSERT_NE(scroll, nullptr);
  EXPECT_LE(scroll->width(), 340);
  // A maximum of 0 means the content fits and there is nothing to scroll to.
  EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "every permission row shows";
  auto* everyone = editor->findChild<QPushButton*>("overwrite_chip_everyone");
  auto* last = editor->findChild<QPushButton*>("overwrite_chip_member_eda");
  ASSERT_TRUE(everyone && last);
  EXPECT_EQ(everyone->x(), 0) << "the chips start at the leading edge";
  EXPECT_GT(last->y(), everyone->y()) << "the chips wrap";
  // Closes the editor without saving; this test registers no reply for a POST.
  editor->reject();
  settle();
}

TEST_F(ServerSettingsChannelsTest, TheOverwriteEditorWritesOnlyWhatChangedOverWhatIsStoredNow) {
  service.on("GET", "/channels/overwrites",
             FakeReply::json(QJsonObject{{"overwrites", QJsonArray{QJsonObject{
                                                            {"targetType", "role"}, {"targetId", "7"}, {"allow", 5}, {"deny", 512}}}}}));
  service.on("GET", "/guilds/roles",
             FakeReply::json(QJsonObject{{"roles", QJsonArray{QJsonObject{{"id", 7}, {"name", "mod"}}}}}));
  service.on("POST", "/channels/overwrites", FakeReply::json(QJsonObject{}));
  openPage();
  press("c1", "srv_channel_permissions");
  QDialog* editor = dialogNamed("overwrite_editor");
  ASSERT_NE(editor, nullptr);
  editor->findChild<QPushButton*>("overwrite_chip_role_7")->click();
  // The stored allow of 5 is 1 | 4, so the button for bit 1 starts checked; the deny of 512 checks
  // its own button.
  EXPECT_TRUE(editor->findChild<QToolButton*>("overwrite_1_allow")->isChecked());
  EXPECT_TRUE(editor->findChild<QToolButton*>("overwrite_512_deny")->isChecked());
  // Allowing 512 has to take it out of deny as well, as one permission cannot stand on both sides.
  editor->findChild<QToolButton*>("overwrite_512_allow")->click();
  // Someone else allows muting while the editor is open.
  service.on("GET", "/channels/overwrites",
             FakeReply::json(QJsonObject{{"overwrites", QJsonArray{QJsonObject{
                                                            {"targetType", "role"}, {"targetId", "7"}, {"allow", 5 | 64}, {"deny", 512}}}}}));
  finish(editor, "overwrite_ok");
  ASSERT_EQ(service.count("POST", "/channels/overwrites"), 1);
  const QJsonObject body = service.last("POST", "/channels/overwrites")->jsonObject();
  EXPECT_EQ(body.value("targetType"), "role");
  EXPECT_EQ(body.value("targetId"), "7");
  // The sum is 581: 5 was stored at the start, 64 was added while the editor was open, and 512 is
  // this editor's own click. Sending the state loaded at opening would lose the 64.
  EXPECT_EQ(body.value("allow").toInteger(), 5 | 64 | 512);
  EXPECT_EQ(body.value("deny").toInteger(), 0);
}

TEST_F(ServerSettingsChannelsTest, FailedLoadsOpenNoEditorAndSendNothing) {
  // The roles load and the overwrites fail: one failed read of the two is enough to keep the
  // editor shut.
  service.on("GET", "/channels/overwrites", FakeReply::error("down", 500));
  service.on("GET", "/guilds/roles", FakeReply::json(QJsonObject{{"roles", QJsonArray{}}}));
  openPage();
  press("c1", "srv_channel_permissions");
  settle();
  EXPECT_EQ(snack(), t("error_short"));
  EXPECT_EQ(page->window()->findChildren<QDialog*>("overwrite_editor").size(), 0);

  // The private roles dialog needs the role list, so now that read fails.
  service.on("GET", "/guilds/roles", FakeReply::error("down", 500));
  press("c1", "srv_channel_privacy");
  settle();
  EXPECT_EQ(page->window()->findChildren<QDialog*>("private_roles_dialog").size(), 0);
  // With no dialog there is no choice to send, so the channel's privacy stays untouched.
  EXPECT_EQ(service.count("POST", "/channels/private"), 0);
}

TEST_F(ServerSettingsChannelsTest, SpecialChannelsKeepAStoredTimeoutAndReopenFromWhatWasSaved) {
  service.on("POST", "/guilds/channels/special", FakeReply::json(QJsonObject{}));
  // Ten differs from the helper's default of 5, so a dialog that fell back to some fixed value
  // would be noticed.
  openPage(settingsGuildJson(10));
  page->setSpecialChannels();
  QDialog* dialog = dialogNamed("special_channels_dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QComboBox*>("afk_timeout_l")->currentData().toInt(), 10);
  auto* afk = dialog->findChild<QComboBox*>("afk_ch");
  EXPECT_EQ(afk->currentData().toString(), "v1");
  // The first entry stands for no channel; its choice goes out as an empty string.
  afk->setCurrentIndex(0);
  finish(dialog, "special_channels_ok");
  QJsonObject sent = service.last("POST", "/guilds/channels/special")->jsonObject();
  EXPECT_EQ(sent.value("afkTimeout").toInt(), 10);
  EXPECT_EQ(sent.value("afkChannel"), "");
  // The guild JSON names no system channel, and that too is sent as an empty string.
  EXPECT_EQ(sent.value("systemChannel"), "");

  page->setSpecialChannels();
  dialog = dialogNamed("special_channels_dialog");
  ASSERT_NE(dialog, nullptr);
  // GET /guilds still answers with "v1", so the empty choice must come from what the page kept
  // after the first save.
  EXPECT_EQ(dialog->findChild<QComboBox*>("afk_ch")->currentData().toString(), "") << "reopened from the saved values";
  finish(dialog, "special_channels_ok");
  sent = service.last("POST", "/guilds/channels/special")->jsonObject();
  EXPECT_EQ(sent.value("afkChannel"), "") << "a second save does not put the first one back";
}

TEST_F(ServerSettingsChannelsTest, LockPrivacyKindAndCategoryMoveShowWhatTheServiceAccepted) {
  service.on("POST", "/channels/lock", FakeReply::json(QJsonObject{}));
  service.on("POST", "/channels/private", FakeReply::json(QJsonObject{}));
  service.on("POST", "/channels/kind", FakeReply::error("no", 403));
  service.on("POST", "/channels/move", FakeReply::json(QJsonObject{}));
  // The id is 2^53 + 1, which a double cannot hold: it would round to 9007199254740992. The role
  // id must therefore stay a 64-bit integer from the reply to the request.
  service.on("GET", "/guilds/roles",
             FakeReply::json(QJsonObject{{"roles", QJsonArray{QJsonObject{{"id", qint64(9007199254740993)}, {"name", "big"}}}}}));
  openPage();
  EXPECT_EQ(row("v1")->findChild<QToolButton*>("srv_channel_lock"), nullptr) << "locking is for text-like rows";
  // A category row offers no privacy button.
  EXPECT_EQ(row("cat")->findChild<QToolButton*>("srv_channel_privacy"), nullptr);
  press("c1", "srv_channel_lock");
  settle();
  EXPECT_EQ(snack(), t("ch_locked"));
  EXPECT_TRUE(page->channels()[1].locked());

  press("c1", "srv_channel_privacy");
  QDialog* roles = dialogNamed("private_roles_dialog");
  ASSERT_NE(roles, nullptr);
  // The switch is found by the full id in its name, so a rounded id would already fail here.
  roles->findChild<QAbstractButton*>("private_role_9007199254740993")->click();
  finish(roles, "private_roles_ok");
  const QJsonObject body = service.last("POST", "/channels/private")->jsonObject();
  EXPECT_EQ(body.value("private"), true);
  EXPECT_EQ(body.value("roleIds").toArray().first().toInteger(), 9007199254740993);
  EXPECT_TRUE(page->channels()[1].isPrivate());

  // Called directly with the current channel; the 403 registered above must leave the kind as it
  // was.
  page->setChannelKind(page->channels()[1], "announcement");
  settle();
  EXPECT_EQ(snack(), t("error_short"));
  EXPECT_EQ(page->channels()[1].kind(), "text");

  press("v1", "srv_channel_category");
  QDialog* move = dialogNamed("move_category_dialog");
  ASSERT_NE(move, nullptr);
  // V1 has no parent in the guild JSON, so the option for no category is the current one.
  EXPECT_TRUE(move->findChild<QPushButton*>("move_category_none")->property("current").toBool());
  // Each option shows its own icon; only the current one carries the mark.
  for (const char* option : {"move_category_none", "move_category_cat"}) {
    auto* button = move->findChild<QPushButton*>(option);
    EXPECT_FALSE(button->icon().isNull()) << option;
    // The mark must be there for move_category_none and missing for move_category_cat; comparing
    // the two booleans checks both cases in one line.
    EXPECT_EQ(button->findChild<QLabel*>("move_category_check") != nullptr,
              QLatin1String(option) == QLatin1String("move_category_none"))
        << option;
  }
  // Picking a category sends the move at once; this dialog has no separate button to confirm.
  move->findChild<QPushButton*>("move_category_cat")->click();
  settle();
  EXPECT_EQ(service.last("POST", "/channels/move")->jsonObject(), (QJsonObject{{"channelId", "v1"}, {"parentId", "cat"}}));
  EXPECT_EQ(page->channels()[2].parentId(), "cat");
}

TEST_F(ServerSettingsChannelsTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  const Guild guild = GuildModel::fromJson(settingsGuildJson()).toEntity();
  ShotSpec page{QStringLiteral("server_settings_channels"),
                [this, guild](QWidget* host) -> QWidget* {
                  // The host is the page's parent and so owns it; nothing here deletes it.
                  auto* p = new ServerSettingsPage(guild, "tok", *container, host);
                  p->categories()->select(int(p->categoryKeys().indexOf("channels")));
                  return p;
                },
                {QSize(820, 560), QSize(1400, 800)},
                [] { QApplication::processEvents(); }};
  // Two sizes are listed in the spec, hence two pictures.
  expectShots(saveShots(page), 2);
  ShotSpec editor{QStringLiteral("overwrite_editor"),
                  [](QWidget* host) -> QWidget* {
                    auto edit = std::make_shared<OverwriteEdit>();
                    // Role 7 comes with allow 5 and deny 512 stored, so the picture shows checked
                    // buttons on both sides.
                    QDialog* d = buildOverwriteEditor(host, "chat", {{"role", "7", 5, 512}}, {Role{7, "mod", "", 0, false}},
                                                      {QJsonObject{{"username", "deniz"}}}, edit);
                    // Qt::Widget takes away the dialog's own window, so it is drawn inside the
                    // host like an ordinary child.
                    d->setParent(host, Qt::Widget);
                    return d;
                  },
                  {QSize(380, 460)},
                  [] { QApplication::processEvents(); }};
  expectShots(saveShots(editor));
}
