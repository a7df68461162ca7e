#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/automod_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/invites_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/roles_page.h"

#include "core/app_kernel/l10n.h"
#include "core/server/server_config.h"
#include "features/admin/guild_settings/domain/rules/admin_list_rules.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/admin_list_dialogs.h"
#include "shared/view_shots.h"
#include "features/home/shell/home_shell_env.h"
#include "support/member_pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// 2^53 + 1, the first whole number a double cannot hold. An id that passed through a double
// anywhere would come out as 9007199254740992 and fail the comparisons.
constexpr qint64 kWideRoleId = 9007199254740993LL;

// The id is a qint64 so that kWideRoleId fits. The defaults give a role with no permissions, not
// hoisted and with a colour, so a test names only what it is about.
QJsonObject adminRole(qint64 id, const char* name, qint64 permissions = 0, const char* color = "#57F287",
                      bool hoist = false) {
  return QJsonObject{{"id", id}, {"name", name}, {"color", color}, {"permissions", permissions}, {"hoist", hoist}};
}

FakeReply roleList(const QJsonArray& roles) { return FakeReply::json(QJsonObject{{"roles", roles}}); }

// One administration list over the stand-in, shown at the usual size.
class AdminListPagesTest : public HomeShellEnv {
 protected:
  // Every write succeeds with an empty object unless a test registers something else. The lists
  // are not registered here: each test must supply its own before open, because opening a page
  // starts its read.
  AdminListPagesTest() {
    service.on("POST", "/guilds/roles/update", FakeReply::json(QJsonObject{}));
    service.on("POST", "/guilds/roles/create", FakeReply::json(QJsonObject{}));
    service.on("POST", "/guilds/roles/hoist", FakeReply::json(QJsonObject{}));
    service.on("POST", "/guilds/roles/delete", FakeReply::json(QJsonObject{}));
    service.on("POST", "/guilds/roles/reorder", FakeReply::json(QJsonObject{}));
    service.on("POST", "/guilds/roles/assign", FakeReply::json(QJsonObject{}));
    service.on("POST", "/guilds/invites/create", FakeReply::json(QJsonObject{}));
    service.on("POST", "/guilds/invites/revoke", FakeReply::json(QJsonObject{}));
    service.on("POST", "/guilds/automod/add", FakeReply::json(QJsonObject{}));
    service.on("POST", "/guilds/automod/remove", FakeReply::json(QJsonObject{}));
  }
  // The page was built over *container, so it is destroyed while the base fixture still stands.
  ~AdminListPagesTest() override { page.reset(); }

  // Opens P for guild g1 and waits up to two seconds for its first load. The fixture owns the page
  // and the returned pointer only borrows it: a second open deletes the earlier page, and pointers
  // into that one are dead from then on.
  template <typename P>
  P* open(bool embedded = false) {
    auto* p = new P("g1", embedded, *container);
    page.reset(p);
    p->resize(820, 560);
    p->show();
    // A time-out is not reported here; the caller's own checks then meet a page that is still
    // loading.
    spinUntil([p] { return !p->loading(); }, 2000);
    settle();
    return p;
  }

  // Rows by object name in the order findChildren gives them, so an index stands for a place in
  // the list. Hidden rows are left out, since a widget can stay in the tree after it has left the
  // screen. The pointers hold only until the page rebuilds its rows, so tests fetch them anew
  // after each read.
  QList<QWidget*> rows(const char* name) const {
    QList<QWidget*> out;
    for (QWidget* r : page->findChildren<QWidget*>(name)) {
      if (r->isVisible()) out << r;
    }
    return out;
  }
  // Taken from the labels on screen, not from the page's data, so it shows an order the page
  // displays before the service has confirmed it.
  QStringList roleNames() const {
    QStringList names;
    for (QWidget* r : rows("role_row")) names << r->findChild<QLabel*>("role_name")->text();
    return names;
  }
  QToolButton* control(QWidget* row, const char* name) const { return row->findChild<QToolButton*>(name); }
  // The assertion leaves only this helper, not the test that called it. click() does nothing on a
  // disabled button, so pressing one sends no request.
  void press(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    button->click();
    settle();
  }
  // Searches from the window, not the page, so a dialog is found whichever of the two is its
  // parent. The visibility check passes over closed dialogs of the same name that are still in the
  // tree. Gives null when none appears in time, so callers check the result or hand it to finish,
  // which does.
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
  // Takes any push button by its object name, so it serves for OK and cancel as well as for
  // picking a member. The button itself must exist; only the dialog is checked.
  void finish(QDialog* dialog, const char* button) {
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>(button)->click();
    settle();
  }
  // Empty when no message has been shown yet.
  QString snack() const {
    auto* label = page->findChild<QLabel*>("snackText");
    return label ? label->text() : QString();
  }
  // Only the newest POST to the path counts, and an empty object comes back when there was none.
  // Tests therefore wait for the expected count first; otherwise they could compare the body of an
  // earlier request.
  QJsonObject lastBody(const char* path) const {
    const auto r = service.last("POST", path);
    return r ? r->jsonObject() : QJsonObject{};
  }

  std::unique_ptr<QWidget> page;
};

}  // namespace

TEST_F(AdminListPagesTest, RolesShowTheirStatesAndTheSpinnerOnlyAtFirst) {
  L10n::restoreLang("en");
  // A refusal and a role whose id is text fail the load; a body that is no
  // object reads as no roles. None of them breaks the page.
  const struct {
    const char* name;
    FakeReply reply;
    bool failed;
  } odd[] = {{"refused", FakeReply::error("boom", 500), true},
             {"text id", roleList({QJsonObject{{"id", "7"}, {"name", "x"}}}), true},
             {"not json", FakeReply::raw("nope"), false}};
  // Each case opens a fresh page, so neither roles nor a failure carry over from the case before.
  for (const auto& c : odd) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/guilds/roles", c.reply);
    auto* shownPage = open<RolesPage>();
    EXPECT_EQ(shownPage->failed(), c.failed);
    // The retry button must be there exactly when the load failed, so the third case also proves
    // that it stays away.
    EXPECT_EQ(shownPage->findChild<QWidget*>("loadFailedRetry") != nullptr, c.failed);
    EXPECT_TRUE(shownPage->roles().isEmpty());
  }
  service.on("GET", "/guilds/roles", FakeReply::error("boom", 500));
  auto* roles = open<RolesPage>();
  ASSERT_NE(roles->findChild<QWidget*>("loadFailedRetry"), nullptr);

  service.on("GET", "/guilds/roles", roleList({}));
  // The good reply is registered before the press, because the press starts the read.
  press(roles->findChild<QPushButton*>("loadFailedRetry"));
  ASSERT_TRUE(spinUntil([&] { return !roles->failed(); }));
  settle();
  // The message is looked up by its text among the visible labels, so a hidden one does not count.
  bool empty = false;
  for (auto* l : roles->findChildren<QLabel*>()) empty = empty || (l->isVisible() && l->text() == t("no_roles"));
  EXPECT_TRUE(empty);

  // 12 is 4 + 8, shown as kick and ban. 512 matches no permission the row can name, so the second
  // role reads as having none; its empty colour falls back to #12b6a6 on the dot.
  service.on("GET", "/guilds/roles",
             roleList({adminRole(1, "Mod", 12), adminRole(2, "Plain", 512, ""), adminRole(kWideRoleId, "Wide", 0)}));
  roles->reload();
  ASSERT_TRUE(spinUntil([&] { return roleNames().size() == 3; }));
  EXPECT_EQ(roleNames(), (QStringList{"Mod", "Plain", "Wide"}));
  EXPECT_EQ(rows("role_row")[0]->findChild<QLabel*>("role_perms")->text(), t("perm_kick") + ", " + t("perm_ban"));
  EXPECT_EQ(rows("role_row")[1]->findChild<QLabel*>("role_perms")->text(), t("no_perm_label"));
  EXPECT_EQ(rows("role_row")[1]->findChild<QLabel*>("role_dot")->property("color").toString(), "#12b6a6");
  // The id has been through the reply and the reader by now and must still be exact to the last
  // digit.
  EXPECT_EQ(roles->roles()[2].id, kWideRoleId);

  // A later read keeps the rows until it answers: no spinner comes back.
  service.on("GET", "/guilds/roles", FakeReply::held());
  roles->reload();
  // Without this wait the two checks below could run before the reload was sent and would pass
  // without proving anything.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_EQ(roles->findChild<QWidget*>("admin_list_spinner"), nullptr);
  EXPECT_EQ(roleNames().size(), 3);
  // Only this answer takes the list from three rows to one.
  service.releaseHeld(roleList({adminRole(1, "Mod", 12)}));
  ASSERT_TRUE(spinUntil([&] { return roleNames().size() == 1; }));
}

TEST_F(AdminListPagesTest, AReadAfterAWriteKeepsTheScrollPosition) {
  QJsonArray many;
  // Forty rows are more than the page can show at 820 by 560, which gives the list something to
  // scroll.
  for (int i = 1; i <= 40; ++i) many.append(adminRole(i, QStringLiteral("role %1").arg(i).toUtf8().constData()));
  service.on("GET", "/guilds/roles", roleList(many));
  auto* roles = open<RolesPage>();
  auto* scroll = roles->findChild<QScrollArea*>("admin_list_scroll");
  ASSERT_NE(scroll, nullptr);
  // setValue clamps to the maximum, so with a shorter range the position would never reach 200 and
  // the last check would fail for the wrong reason.
  ASSERT_GT(scroll->verticalScrollBar()->maximum(), 200);
  scroll->verticalScrollBar()->setValue(200);
  // Taken after the first load, so the one extra read below can only come from the hoist.
  const int reads = service.count("GET", "/guilds/roles");
  press(control(rows("role_row")[10], "role_hoist"));
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/roles") == reads + 1; }));
  // The position is checked after the new rows have had time to go in, since a rebuild is what
  // could throw it back to the top.
  settle();
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 200);
}

// Three roles cover three starting points: a permission bit the editor does not show, no colour at
// all, and a colour outside the palette.
TEST_F(AdminListPagesTest, TheRoleEditorChangesOnlyTheBitsItShows) {
  service.on("GET", "/guilds/roles",
             roleList({adminRole(kWideRoleId, "Mod", 1024 | 12, "#ED4245"), adminRole(2, "Bare", 0, ""),
                       adminRole(3, "Lower", 0, "#12b6a6")}));
  auto* roles = open<RolesPage>();
  ASSERT_EQ(rows("role_row").size(), 3);

  // The click lands on the row itself, not on one of its controls; that is what opens the editor.
  QTest::mouseClick(rows("role_row")[0], Qt::LeftButton, {}, QPoint(40, 10));
  QDialog* editor = dialogNamed("role_dialog");
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->findChild<QCheckBox*>("role_perm_4")->isChecked());
  EXPECT_TRUE(editor->findChild<QCheckBox*>("role_perm_8")->isChecked());
  EXPECT_TRUE(editor->findChild<QToolButton*>("role_swatch_4")->isChecked());
  // The role starts at 1024 + 8 + 4 = 1036, and ticking bit 1 makes it 1037, the number expected
  // in the body. An editor that summed only its own boxes would send 13 and lose 1024.
  editor->findChild<QCheckBox*>("role_perm_1")->setChecked(true);
  editor->findChild<QLineEdit*>("role_name_field")->setText("  Moderator ");
  finish(editor, "role_ok");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/roles/update") == 1; }));
  // 1024 is no bit the editor shows: it stays.
  EXPECT_EQ(lastBody("/guilds/roles/update"),
            (QJsonObject{{"id", kWideRoleId}, {"name", "Moderator"}, {"color", "#ED4245"}, {"permissions", 1037}}));
  // The save makes the page read its roles again. Waiting for that keeps the next click from
  // landing on a row that is about to be replaced.
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/roles") == 2; }));

  // No colour opens on the first swatch; one outside the palette marks none
  // and is saved as it is; cancelling sends nothing.
  QTest::mouseClick(rows("role_row")[1], Qt::LeftButton, {}, QPoint(40, 10));
  editor = dialogNamed("role_dialog");
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->findChild<QToolButton*>("role_swatch_0")->isChecked());
  // A box is ticked before cancelling so that there is a change to throw away.
  editor->findChild<QCheckBox*>("role_perm_2")->setChecked(true);
  finish(editor, "role_cancel");
  EXPECT_EQ(service.count("POST", "/guilds/roles/update"), 1);

  QTest::mouseClick(rows("role_row")[2], Qt::LeftButton, {}, QPoint(40, 10));
  editor = dialogNamed("role_dialog");
  ASSERT_NE(editor, nullptr);
  // Every tool button of the dialog is visited, so the name prefix picks out the swatches.
  for (auto* swatch : editor->findChildren<QToolButton*>()) {
    if (swatch->objectName().startsWith("role_swatch_")) EXPECT_FALSE(swatch->isChecked()) << swatch->objectName().toStdString();
  }
  // Accepted untouched: the colour must go back as it came, not as the first swatch, and the
  // permissions stay 0.
  finish(editor, "role_ok");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/roles/update") == 2; }));
  EXPECT_EQ(lastBody("/guilds/roles/update").value("color"), "#12b6a6");
  EXPECT_EQ(lastBody("/guilds/roles/update").value("permissions"), 0);
  (void)roles;
}

TEST_F(AdminListPagesTest, CreatingSendsTheTickedBitsAndSwatchAndNothingForABlankName) {
  service.on("GET", "/guilds/roles", roleList({}));
  auto* roles = open<RolesPage>();
  // Counted before the blank attempt as well, so the single extra read at the end also shows that
  // the blank one caused none.
  const int reads = service.count("GET", "/guilds/roles");
  press(roles->findChild<QToolButton*>("roles_create"));
  QDialog* dialog = dialogNamed("role_dialog");
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>("role_name_field")->setText("   ");
  // Spaces alone count as no name. finish settles before the count is looked at, so a request
  // would have had time to go out.
  finish(dialog, "role_ok");
  EXPECT_EQ(service.count("POST", "/guilds/roles/create"), 0);

  press(roles->findChild<QToolButton*>("roles_create"));
  dialog = dialogNamed("role_dialog");
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>("role_name_field")->setText(" Oyuncu ");
  dialog->findChild<QCheckBox*>("role_perm_1")->setChecked(true);
  // Bits 1 and 256 together give the 257 in the body.
  dialog->findChild<QCheckBox*>("role_perm_256")->setChecked(true);
  // Clicked, not set, so that the dialog's own handling runs: choosing swatch 3 must take the mark
  // off swatch 0, where a new role starts. Swatch 3 is sent as #EB459E.
  dialog->findChild<QToolButton*>("role_swatch_3")->click();
  EXPECT_TRUE(dialog->findChild<QToolButton*>("role_swatch_3")->isChecked());
  EXPECT_FALSE(dialog->findChild<QToolButton*>("role_swatch_0")->isChecked());
  finish(dialog, "role_ok");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/roles/create") == 1; }));
  EXPECT_EQ(lastBody("/guilds/roles/create"),
            (QJsonObject{{"guildId", "g1"}, {"name", "Oyuncu"}, {"color", "#EB459E"}, {"permissions", 257}}));
  EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/roles") == reads + 1; }));
}

// Follows one list through several moves. A B C becomes A C B, which is sent and held. C then
// moves up to give C A B, and B moves up to give C B A. Only that final order is sent once the
// first request is answered.
TEST_F(AdminListPagesTest, OneReorderIsOutAtATimeThenTheLatestOrderGoes) {
  service.on("GET", "/guilds/roles", roleList({adminRole(1, "A"), adminRole(2, "B"), adminRole(3, "C")}));
  auto* roles = open<RolesPage>();
  // The first row cannot go up and the last cannot go down.
  EXPECT_FALSE(control(rows("role_row")[0], "role_up")->isEnabled());
  EXPECT_TRUE(control(rows("role_row")[0], "role_down")->isEnabled());
  EXPECT_FALSE(control(rows("role_row")[2], "role_down")->isEnabled());

  // Held, so the first reorder stays unanswered while the next moves are made.
  service.on("POST", "/guilds/roles/reorder", FakeReply::held());
  press(control(rows("role_row")[2], "role_up"));
  EXPECT_EQ(roleNames(), (QStringList{"A", "C", "B"}));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_EQ(lastBody("/guilds/roles/reorder"), (QJsonObject{{"guildId", "g1"}, {"orderedIds", QJsonArray{1, 3, 2}}}));
  // Two more moves while the first is out: shown at once, sent as one.
  press(control(rows("role_row")[1], "role_up"));
  press(control(rows("role_row")[2], "role_up"));
  EXPECT_EQ(roleNames(), (QStringList{"C", "B", "A"}));
  // Gives a second request time to appear before the count says that there is none.
  settle();
  EXPECT_EQ(service.count("POST", "/guilds/roles/reorder"), 1);

  // A read landing meanwhile does not put the old order back.
  roles->reload();
  settle();
  // The service still answers A B C here, so seeing C B A proves that the order on screen outranks
  // a read while a reorder is out.
  EXPECT_EQ(roleNames(), (QStringList{"C", "B", "A"}));

  // Taken before the release. The wait below asks for more reads than this, not for an exact
  // number.
  const int reads = service.count("GET", "/guilds/roles");
  // Registered before the release, because the second reorder goes out as soon as the first is
  // answered and must meet the refusal.
  service.on("POST", "/guilds/roles/reorder", FakeReply::error("no permission", 403));
  service.releaseHeld();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/roles/reorder") == 2; }));
  EXPECT_EQ(lastBody("/guilds/roles/reorder").value("orderedIds"), (QJsonArray{3, 2, 1}));
  // Refused: the service's order comes back.
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/roles") > reads; }));
  // The list reply was never changed, so reading it again restores A B C.
  ASSERT_TRUE(spinUntil([&] { return roleNames() == QStringList{"A", "B", "C"}; }));
  EXPECT_EQ(snack(), t("error_short"));

  service.on("GET", "/guilds/roles", roleList({adminRole(1, "A")}));
  roles->reload();
  ASSERT_TRUE(spinUntil([&] { return roleNames().size() == 1; }));
  // A single row is first and last at once, so both controls are off.
  EXPECT_FALSE(control(rows("role_row")[0], "role_up")->isEnabled());
  EXPECT_FALSE(control(rows("role_row")[0], "role_down")->isEnabled());
}

TEST_F(AdminListPagesTest, HoistDeleteAndAssignSendTheirRequests) {
  // Starts hoisted, so the toggle has to send false; a body that always said true would be caught.
  service.on("GET", "/guilds/roles", roleList({adminRole(kWideRoleId, "Mod", 0, "#57F287", true)}));
  service.on("GET", "/guilds/members", FakeReply::json(QJsonObject{{"members", QJsonArray{QJsonObject{{"username", "bob"}}}}}));
  auto* roles = open<RolesPage>();
  // The picker is filled from the members, which the page reads from a path of their own, so bob
  // has to be there before anyone is assigned.
  ASSERT_TRUE(spinUntil([&] { return roles->members().size() == 1; }));

  int reads = service.count("GET", "/guilds/roles");
  press(control(rows("role_row")[0], "role_hoist"));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/roles/hoist") == 1; }));
  EXPECT_EQ(lastBody("/guilds/roles/hoist"), (QJsonObject{{"id", kWideRoleId}, {"hoist", false}}));
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/roles") == reads + 1; }));

  press(control(rows("role_row")[0], "role_delete"));
  // Cancelling comes first, while the count is still 0, so the later count of 1 belongs to the
  // confirmed delete alone.
  finish(dialogNamed("confirmActionDialog"), "confirmCancel");
  EXPECT_EQ(service.count("POST", "/guilds/roles/delete"), 0);
  service.on("POST", "/guilds/roles/delete", FakeReply::error("no permission", 403));
  reads = service.count("GET", "/guilds/roles");
  press(control(rows("role_row")[0], "role_delete"));
  finish(dialogNamed("confirmActionDialog"), "confirmOk");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/roles/delete") == 1; }));
  EXPECT_EQ(lastBody("/guilds/roles/delete"), (QJsonObject{{"id", kWideRoleId}}));
  // A refused delete reads the list again too, so the rows match the service whatever the outcome.
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/roles") == reads + 1; }));
  EXPECT_EQ(snack(), t("error_short"));

  // Counted afresh, because assigning a role must not read the roles again, unlike the hoist and
  // the delete.
  reads = service.count("GET", "/guilds/roles");
  press(control(rows("role_row")[0], "role_assign"));
  finish(dialogNamed("pick_member_dialog"), "pick_member_0");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/roles/assign") == 1; }));
  EXPECT_EQ(lastBody("/guilds/roles/assign"), (QJsonObject{{"guildId", "g1"}, {"username", "bob"}, {"roleId", kWideRoleId}}));
  // The message marks the end of the request; only after it does an unchanged read count mean
  // anything.
  ASSERT_TRUE(spinUntil([&] { return snack() == "bob " + t("role_changed_w"); }));
  EXPECT_EQ(service.count("GET", "/guilds/roles"), reads);
}

// The service pages its members; the picker offers every one of them, the
// last page's too.
TEST_F(AdminListPagesTest, GivingARoleOffersEveryMemberOfEveryPage) {
  // Five names at two a page come as 2, 2 and 1, which makes the three reads expected below.
  const QStringList names{"ann", "bob", "cem", "dil", "eda"};
  service.on("GET", "/guilds/roles", roleList({adminRole(1, "Mod")}));
  service.on("GET", "/guilds/members", pagedMembers(names, 2));
  auto* roles = open<RolesPage>();
  ASSERT_TRUE(spinUntil([&] { return roles->members().size() == names.size(); }))
      << roles->members().size() << " of " << names.size();
  EXPECT_EQ(service.count("GET", "/guilds/members"), 3);
  press(control(rows("role_row")[0], "role_assign"));
  QDialog* picker = dialogNamed("pick_member_dialog");
  ASSERT_NE(picker, nullptr);
  QStringList offered;
  // Options are numbered across all pages, so index 4 is eda from the last one. A missing option
  // only shortens the list, and the comparison then shows which names are absent.
  for (int i = 0; i < names.size(); ++i) {
    auto* option = picker->findChild<QPushButton*>(QStringLiteral("pick_member_%1").arg(i));
    if (option) offered << option->text();
  }
  EXPECT_EQ(offered, names);
  finish(picker, "pick_member_4");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/roles/assign") == 1; }));
  EXPECT_EQ(lastBody("/guilds/roles/assign").value("username"), "eda");
}

// A cursor the service gives again ends the reading instead of asking for ever.
TEST_F(AdminListPagesTest, AMemberCursorThatComesBackEndsTheReading) {
  service.on("GET", "/guilds/roles", roleList({adminRole(1, "Mod")}));
  service.on("GET", "/guilds/members",
             FakeReply::json(QJsonObject{{"members", QJsonArray{QJsonObject{{"username", "bob"}}}}, {"nextCursor", "same"}}));
  auto* roles = open<RolesPage>();
  // Every read gives bob and the cursor "same". The first read leads to a second; that one returns
  // the cursor just used, and the reading stops. Bob is there twice because repeated members are
  // not merged.
  ASSERT_TRUE(spinUntil([&] { return roles->members().size() == 2; }));
  // Leaves time for a third read, which must not come.
  settle();
  EXPECT_EQ(service.count("GET", "/guilds/members"), 2);
}

TEST_F(AdminListPagesTest, InvitesCreateCopyAndRevoke) {
  // Pinned because the usage lines below are compared with English literals, not looked up through
  // t().
  L10n::restoreLang("en");
  service.on("GET", "/guilds/invites", FakeReply::error("no permission", 403));
  // Opened embedded, which is why the page has a settings body and no app bar further down.
  auto* invites = open<InvitesPage>(true);
  // A failed read shows no retry: the page keeps what it had (nothing yet).
  EXPECT_EQ(invites->findChild<QWidget*>("loadFailedRetry"), nullptr);
  // Nor does an invite list it cannot read.
  service.on("GET", "/guilds/invites",
             FakeReply::json(QJsonObject{{"invites", QJsonArray{QJsonObject{{"code", "abc"}, {"uses", "many"}}}}}));
  invites->reload();
  settle();
  // The text "many" where a number belongs makes the whole read fail, and the page goes on showing
  // its empty message.
  EXPECT_TRUE(invites->failed());
  EXPECT_TRUE(invites->invites().isEmpty());
  ASSERT_NE(invites->findChild<QLabel*>("invites_empty"), nullptr);
  EXPECT_EQ(invites->findChild<QWidget*>("page_app_bar"), nullptr);
  ASSERT_NE(invites->findChild<QWidget*>("embeddedSettingsBody"), nullptr);

  service.on("GET", "/guilds/invites",
             FakeReply::json(QJsonObject{{"invites", QJsonArray{QJsonObject{{"code", "abc"}, {"maxUses", 0}, {"uses", 3}},
                                                                QJsonObject{{"code", "xyz"},
                                                                            {"maxUses", 10},
                                                                            {"uses", 3},
                                                                            {"expiresAt", "2026-07-01T00:00:00Z"}}}}}));
  // The good list is already registered at this point, because a successful create reads the
  // invites again.
  press(invites->findChild<QToolButton*>("invites_create"));
  // Accepted without a choice, the dialog sends 0 for both values: unlimited uses and no expiry.
  finish(dialogNamed("invite_dialog"), "invite_ok");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/invites/create") == 1; }));
  EXPECT_EQ(lastBody("/guilds/invites/create"), (QJsonObject{{"guildId", "g1"}, {"maxUses", 0}, {"expiresInMinutes", 0}}));
  ASSERT_TRUE(spinUntil([&] { return rows("invite_row").size() == 2; }));
  // A limit of 0 leaves only the number of uses. The second invite has a limit of 10, hence 3/10,
  // and its expiry date adds the word timed.
  EXPECT_EQ(rows("invite_row")[0]->findChild<QLabel*>("invite_usage")->text(), "Uses: 3");
  EXPECT_EQ(rows("invite_row")[1]->findChild<QLabel*>("invite_usage")->text(), QString::fromUtf8("Uses: 3/10 • timed"));

  press(invites->findChild<QToolButton*>("invites_create"));
  QDialog* dialog = dialogNamed("invite_dialog");
  ASSERT_NE(dialog, nullptr);
  auto* uses = dialog->findChild<QComboBox*>("invite_max_uses");
  auto* lifetime = dialog->findChild<QComboBox*>("invite_duration");
  // Found by value, not by position, so the test does not depend on the order of the choices. 1440
  // minutes are 24 hours, shown as 1 day.
  uses->setCurrentIndex(uses->findData(25));
  lifetime->setCurrentIndex(lifetime->findData(1440));
  EXPECT_EQ(lifetime->currentText(), "1 " + t("days_word"));
  finish(dialog, "invite_ok");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/invites/create") == 2; }));
  EXPECT_EQ(lastBody("/guilds/invites/create"), (QJsonObject{{"guildId", "g1"}, {"maxUses", 25}, {"expiresInMinutes", 1440}}));

  press(control(rows("invite_row")[1], "invite_copy"));
  // What is copied is a whole link built on the configured service address, not the bare code.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), ServerConfig::apiBase() + "/i/xyz");

  press(control(rows("invite_row")[1], "invite_delete"));
  finish(dialogNamed("confirmActionDialog"), "confirmCancel");
  EXPECT_EQ(service.count("POST", "/guilds/invites/revoke"), 0);
  service.on("POST", "/guilds/invites/revoke", FakeReply::error("no permission", 403));
  // A refused revoke also reads the list again, as well as showing the short error.
  const int reads = service.count("GET", "/guilds/invites");
  press(control(rows("invite_row")[1], "invite_delete"));
  finish(dialogNamed("confirmActionDialog"), "confirmOk");
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/invites") == reads + 1; }));
  EXPECT_EQ(lastBody("/guilds/invites/revoke"), (QJsonObject{{"code", "xyz"}}));
  EXPECT_EQ(snack(), t("error_short"));
}

// The label is made from minutes and uses the largest unit that fits: 30 stays in minutes, while
// 1440 becomes 1 day and not 24 hours. The order matters too, since both lists fill the dialog's
// choices as they stand.
TEST(AdminListRulesTest, InviteLabelsAndUsageLines) {
  L10n::restoreLang("en");
  const QStringList lifetimes{t("never_exp"), "30 " + t("min_short"), "1 " + t("hours_word"),
                              "6 " + t("hours_word"), "1 " + t("days_word"), "7 " + t("days_word")};
  QStringList shown;
  for (const int m : inviteLifetimeChoices()) shown << inviteLifetimeLabel(m);
  EXPECT_EQ(shown, lifetimes);
  EXPECT_EQ(inviteMaxUsesLabel(0), t("unlimited"));
  EXPECT_EQ(inviteMaxUsesLabel(25), "25");
  EXPECT_EQ(inviteMaxUseChoices(), (QList<int>{0, 1, 5, 10, 25, 50, 100}));
}

TEST_F(AdminListPagesTest, BannedWordsAddTrimmedAndRemoveByTheirOwnId) {
  service.on("GET", "/guilds/automod", FakeReply::error("no permission", 403));
  // Unlike the invites page, this one offers a retry after a failed read; opened on its own, it
  // also has an app bar.
  auto* automod = open<AutomodPage>();
  ASSERT_NE(automod->findChild<QWidget*>("loadFailedRetry"), nullptr);
  ASSERT_NE(automod->findChild<QWidget*>("page_app_bar"), nullptr);

  service.on("GET", "/guilds/automod", FakeReply::json(QJsonObject{{"rules", QJsonArray{}}}));
  automod->reload();
  ASSERT_TRUE(spinUntil([&] { return automod->findChild<QLabel*>("automod_empty") != nullptr; }));
  EXPECT_NE(automod->findChild<QLabel*>("automod_hint"), nullptr);

  press(automod->findChild<QToolButton*>("automod_add"));
  QDialog* prompt = dialogNamed("text_prompt");
  ASSERT_NE(prompt, nullptr);
  prompt->findChild<QLineEdit*>("text_prompt_field")->setText("   ");
  finish(prompt, "text_prompt_ok");
  // A keyword of spaces alone is not sent, the same rule as for role names.
  EXPECT_EQ(service.count("POST", "/guilds/automod/add"), 0);

  // Both rules carry the same keyword and differ only in id, so a removal that went by the word
  // could not tell them apart.
  service.on("GET", "/guilds/automod",
             FakeReply::json(QJsonObject{{"rules", QJsonArray{QJsonObject{{"id", 7}, {"keyword", "Spam"}},
                                                              QJsonObject{{"id", 8}, {"keyword", "Spam"}}}}}));
  press(automod->findChild<QToolButton*>("automod_add"));
  prompt = dialogNamed("text_prompt");
  ASSERT_NE(prompt, nullptr);
  prompt->findChild<QLineEdit*>("text_prompt_field")->setText("  Spam ");
  finish(prompt, "text_prompt_ok");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/automod/add") == 1; }));
  EXPECT_EQ(lastBody("/guilds/automod/add"), (QJsonObject{{"guildId", "g1"}, {"keyword", "Spam"}}));
  ASSERT_TRUE(spinUntil([&] { return rows("automod_row").size() == 2; }));

  // The second row must send id 8; taking the first match for the word would send 7.
  press(control(rows("automod_row")[1], "automod_delete"));
  finish(dialogNamed("confirmActionDialog"), "confirmOk");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/automod/remove") == 1; }));
  EXPECT_EQ(lastBody("/guilds/automod/remove"), (QJsonObject{{"id", 8}}));
}

// Stops with a failure unless pictures were asked for, so it is meant to be run through
// scripts/shots and not with the rest.
TEST_F(AdminListPagesTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  // 511 is every bit from 1 to 256, 78 is 64 + 8 + 4 + 2, and the last role has neither
  // permissions nor a colour, so the picture shows a full, a partial and a bare row.
  service.on("GET", "/guilds/roles",
             roleList({adminRole(1, "Yönetici", 511, "#ED4245", true), adminRole(2, "Moderatör", 78),
                       adminRole(3, "Oyuncu", 0, "")}));
  // Set by the builder and read by the wait, which is why both lambdas capture it by reference and
  // the wait checks it for null. The page is a child of the host.
  RolesPage* roles = nullptr;
  // Two sizes, so two pictures are expected.
  expectShots(saveShots({"roles_page",
                         [&](QWidget* host) {
                           roles = new RolesPage("g1", false, *container, host);
                           return roles;
                         },
                         {QSize(820, 560), QSize(1200, 700)},
                         [&] { spinUntil([&] { return roles && !roles->loading(); }, 2000); }}),
              2);
  service.on("GET", "/guilds/invites",
             FakeReply::json(QJsonObject{{"invites", QJsonArray{QJsonObject{{"code", "DEMO2026"}, {"uses", 3}},
                                                                QJsonObject{{"code", "INV104"}, {"maxUses", 25}, {"uses", 2}, {"expiresAt", "2026-07-01T00:00:00Z"}}}}}));
  service.on("GET", "/guilds/automod", FakeReply::json(QJsonObject{{"rules", QJsonArray{}}}));
  // The base type is enough for both remaining pages, since the wait only asks whether loading is
  // over.
  AdminListPage* list = nullptr;
  expectShots(saveShots({"invites_page", [&](QWidget* host) {
                           list = new InvitesPage("g1", false, *container, host);
                           return list;
                         },
                         {QSize(820, 560)}, [&] { spinUntil([&] { return list && !list->loading(); }, 2000); }}));
  expectShots(saveShots({"automod_page_empty", [&](QWidget* host) {
                           list = new AutomodPage("g1", false, *container, host);
                           return list;
                         },
                         {QSize(820, 560)}, [&] { spinUntil([&] { return list && !list->loading(); }, 2000); }}));
  // The dialogs are built directly from their data and read nothing from the service, so they need
  // no wait. The 12 opens the editor with boxes 4 and 8 ticked.
  expectShots(saveShots({"role_dialog", [](QWidget* host) {
                           auto form = std::make_shared<RoleForm>(RoleForm{"Moderatör", "#EB459E", 12});
                           QDialog* dialog = buildRoleDialog(host, "edit_role", "save", form);
                           dialog->show();
                           return dialog;
                         }}));
  expectShots(saveShots({"invite_dialog", [](QWidget* host) {
                           QDialog* dialog = buildInviteDialog(host, std::make_shared<InviteChoice>());
                           dialog->show();
                           return dialog;
                         }}));
}

TEST_F(AdminListPagesTest, GivingARoleWithNoMembersOffersOnlyTheTitleAndDismissingSendsNothing) {
  service.on("GET", "/guilds/roles", roleList({adminRole(1, "Mod")}));
  // A refused member read leaves the page without members but does not stop the roles from
  // showing, so the picker can still be opened.
  service.on("GET", "/guilds/members", FakeReply::error("no permission", 403));
  open<RolesPage>();
  press(control(rows("role_row")[0], "role_assign"));
  QDialog* picker = dialogNamed("pick_member_dialog");
  ASSERT_NE(picker, nullptr);
  // Each member would be a push button, so finding none means that no one is offered.
  EXPECT_TRUE(picker->findChildren<QPushButton*>().isEmpty());
  // The same way out as pressing Escape: the dialog closes without a choice and no role is
  // assigned.
  picker->reject();
  settle();
  EXPECT_EQ(service.count("POST", "/guilds/roles/assign"), 0);
}
