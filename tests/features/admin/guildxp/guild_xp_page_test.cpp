/*
 * Checks the guild XP page and its small parsing rules: the ranked board, the level roles shown to
 * managers, the dialog that adds one and the button that removes one. The fixture registers
 * working default replies, and open() builds the page from its route and waits for the load. Tests
 * override single replies, act on widgets found by object name, and compare the recorded requests
 * with what is drawn. Since the request log grows over a whole test, counts are either taken
 * before and after an action or checked before the next page opens.
 */
#include "features/admin/guildxp/presentation/pages/guild_xp_page.h"

#include "app/page_builders.h"
#include "core/app_kernel/l10n.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/admin/guildxp/domain/guild_xp_rules.h"
#include "features/home/shell/home_shell_env.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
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

QJsonObject xpRow(const char* name, int xp, int level) {
  return QJsonObject{{"username", name}, {"xp", xp}, {"level", level}};
}

// The XP falls by one per row from 1000, so a 5000-row board runs into negative values, down to
// -3999 for user4999.
QJsonArray xpRows(int n) {
  QJsonArray rows;
  for (int i = 0; i < n; ++i) rows.append(xpRow(qPrintable(QString("user%1").arg(i)), 1000 - i, 3));
  return rows;
}

// The XP page as the running client registers its route, over the stand-in.
class GuildXpPageTest : public HomeShellEnv {
 protected:
  // The default replies are registered last but before any page exists. The level 9 entry has no
  // name, to exercise the fallback to the role id, and the guild's roles carry numeric ids while
  // the level roles carry text ones.
  GuildXpPageTest() {
    usePrefs({});
    session = std::make_unique<SessionNotifier>([](QString) -> QCoro::Task<int> { co_return 200; });
    router = std::make_unique<Router>(*session);
    registerAppPages(registry, *router, *session);
    session->signIn("ann", "tok");
    QApplication::processEvents();
    service.on("GET", "/guilds/xp", FakeReply::json(QJsonObject{{"rows", xpRows(2)}}));
    service.on("GET", "/guilds/xp/roles",
               FakeReply::json(QJsonObject{{"levelRoles", QJsonArray{QJsonObject{{"level", 5}, {"roleId", "2"}, {"name", "Usta"}},
                                                                     QJsonObject{{"level", 9}, {"roleId", "3"}}}}}));
    service.on("GET", "/guilds/roles",
               FakeReply::json(QJsonObject{{"roles", QJsonArray{QJsonObject{{"id", 1}, {"name", "Yönetici"}},
                                                                QJsonObject{{"id", 2}, {"name", "Usta"}}}}}));
  }
  ~GuildXpPageTest() override {
    // Takes things down in reverse order of creation, since the router holds on to the session and
    // the page was built from the router's location.
    page.reset();
    router.reset();
    session.reset();
  }

  GuildXpPage* open(const QString& location = "/guildxp/g1?manage=1") {
    router->push(location);
    QApplication::processEvents();
    page.reset(registry.buildPage(router->current()));
    auto* xp = qobject_cast<GuildXpPage*>(page.get());
    // The result of the wait is not passed on, so a load that never ends shows up only in the
    // checks a test makes afterwards. A null return means that the route built a different widget.
    if (xp) spinUntil([&] { return !xp->loading(); });
    return xp;
  }
  QStringList texts(const char* name) const {
    QStringList out;
    for (auto* l : page->findChildren<QLabel*>(name)) out << l->text();
    return out;
  }
  QString snackText() const {
    const auto bars = page->findChildren<QWidget*>("snackBar");
    return bars.isEmpty() ? QString() : bars.last()->findChild<QLabel*>("snackText")->text();
  }
  QDialog* addDialog() const {
    // A closed dialog may still be a child of the page for a while, so only a visible one counts
    // as open.
    auto* dialog = page->findChild<QDialog*>("gx_add_dialog");
    return dialog && dialog->isVisible() ? dialog : nullptr;
  }
  // Opens the add dialog and answers it with `level` and the role at `roleIndex`.
  void addThroughDialog(const QString& level, int roleIndex) {
    // The page must have been opened with the manage flag, because the button is used without a
    // null check.
    page->findChild<QToolButton*>("gx_add_role")->click();
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(spinUntil([&] { return addDialog() != nullptr; }));
    QDialog* dialog = addDialog();
    dialog->findChild<QLineEdit*>("gx_reach")->setText(level);
    dialog->findChild<QComboBox*>("gx_role")->setCurrentIndex(roleIndex);
    dialog->findChild<QPushButton*>("gx_send")->click();
    // The dialog is expected to close for refused input as well, so returning from here does not
    // mean that a request was sent.
    ASSERT_TRUE(spinUntil([&] { return addDialog() == nullptr; }));
  }
  int count(const char* method, const char* path) const {
    int n = 0;
    // Each match adds 1 through the bool. Paths are compared whole, so "/guilds/xp" does not count
    // calls to "/guilds/xp/roles".
    for (const RecordedRequest& r : service.requests()) n += r.method == method && r.path == path;
    return n;
  }

  PageRegistry registry;
  std::unique_ptr<SessionNotifier> session;
  std::unique_ptr<Router> router;
  std::unique_ptr<QWidget> page;
};

}  // namespace

TEST(GuildXpRules, PlaceMarksAndLevelsTyped) {
  // The argument is a position counted from zero: 0 to 2 give medals, and 3 gives "4".
  EXPECT_EQ(guildXpPlaceMark(0), "🥇");
  EXPECT_EQ(guildXpPlaceMark(1), "🥈");
  EXPECT_EQ(guildXpPlaceMark(2), "🥉");
  EXPECT_EQ(guildXpPlaceMark(3), "4");
  // A null name falls back to the role id; when both are present, the name wins.
  EXPECT_EQ(levelRoleName(QJsonObject{{"roleId", "7"}, {"name", QJsonValue::Null}}), "7");
  EXPECT_EQ(levelRoleName(QJsonObject{{"roleId", 7}, {"name", "Usta"}}), "Usta");
  // Surrounding spaces are dropped, and only whole numbers from 1 up are accepted. Fractions,
  // words, an empty field, zero and negatives all give no value.
  const QList<QPair<QString, std::optional<int>>> typed{
      {" 12 ", 12}, {"1", 1}, {"0", std::nullopt}, {"-3", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"2.5", std::nullopt}};
  for (const auto& [text, level] : typed) EXPECT_EQ(parseLevelToReach(text), level) << text.toStdString();
}

TEST_F(GuildXpPageTest, TheManagingPartsNeedTheManageFlag) {
  open("/guildxp/g1");
  EXPECT_EQ(page->findChild<QToolButton*>("gx_add_role"), nullptr);
  EXPECT_EQ(page->findChild<QLabel*>("gx_level_roles"), nullptr);
  // Without the flag the level roles are not even requested. This has to be checked before the
  // second open(), which does request them and adds to the same log.
  EXPECT_EQ(count("GET", "/guilds/xp/roles"), 0);
  EXPECT_EQ(service.last("GET", "/guilds/xp")->query.queryItemValue("guildId"), "g1");

  GuildXpPage* xp = open("/guildxp/g1?manage=1");
  ASSERT_NE(page->findChild<QToolButton*>("gx_add_role"), nullptr);
  // These are the guild's own roles, which the dialog offers, and not the level roles; both lists
  // happen to have two entries here.
  EXPECT_EQ(xp->roles().size(), 2);
  EXPECT_EQ(texts("gx_level_role_level"), QStringList({t("gx_level") + " 5", t("gx_level") + " 9"}));
  EXPECT_EQ(texts("gx_level_role_name"), QStringList({"→ Usta", "→ 3"}));
  EXPECT_NE(page->findChild<QWidget*>("gx_divider"), nullptr);

  // With no level roles the heading and the divider disappear too, even for a manager.
  service.on("GET", "/guilds/xp/roles", FakeReply::json(QJsonObject{{"levelRoles", QJsonArray{}}}));
  open("/guildxp/g1?manage=1");
  EXPECT_EQ(page->findChild<QLabel*>("gx_level_roles"), nullptr);
  EXPECT_EQ(page->findChild<QWidget*>("gx_divider"), nullptr);
}

TEST_F(GuildXpPageTest, MedalsGoByPositionWhateverTheXp) {
  // The XP is deliberately unsorted (5, 900, 0): the page keeps the service's order, so the row
  // with 900 stays second and gets silver.
  service.on("GET", "/guilds/xp", FakeReply::json(QJsonObject{{"rows", QJsonArray{xpRow("a", 5, 1), xpRow("b", 900, 4), xpRow("c", 0, 0),
                                                                               xpRow("d", 1, 1), xpRow("e", 1, 1)}}}));
  open("/guildxp/g1");
  EXPECT_EQ(texts("gx_row_mark"), QStringList({"🥇", "🥈", "🥉", "4", "5"}));
  EXPECT_EQ(texts("gx_row_xp").at(1), "900 XP");
  EXPECT_EQ(texts("gx_row_level").at(1), t("gx_level") + " 4");
}

// A refused or failed board is a failure: the rows shown stay and the error
// view says so; only a real reply without rows reads as "no XP".
TEST_F(GuildXpPageTest, EachBoardReplyEitherReplacesTheRowsOrKeepsThem) {
  struct Case {
    const char* name;
    FakeReply reply;
    int rows;
    bool failed;
  };
  // Rows of the wrong type count as a failure even though the request succeeded, while a missing
  // "rows" or a list body is taken as an empty board. A dropped connection keeps the two rows
  // without raising the error view.
  const QList<Case> cases{
      {"refused", FakeReply::error("no permission", 403), 2, true},
      {"server error", FakeReply::error("boom", 500), 2, true},
      {"rows of the wrong type", FakeReply::json(QJsonObject{{"rows", "x"}}), 2, true},
      {"no reply", FakeReply::dropped(), 2, false},
      {"no rows", FakeReply::json(QJsonObject{}), 0, false},
      {"a list body", FakeReply::json(QJsonArray{1, 2}), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/guilds/xp", FakeReply::json(QJsonObject{{"rows", xpRows(2)}}));
    GuildXpPage* xp = open("/guildxp/g1");
    ASSERT_EQ(xp->rows().size(), 2);
    service.on("GET", "/guilds/xp", c.reply);
    const int before = count("GET", "/guilds/xp");
    xp->load();
    // For "no reply" the expected state already holds before load(), so the wait also demands that
    // a new request was recorded.
    ASSERT_TRUE(spinUntil([&] { return count("GET", "/guilds/xp") > before && xp->failed() == c.failed &&
                                       xp->rows().size() == c.rows; }, 8000));
    QApplication::processEvents();
    EXPECT_EQ(page->findChildren<QWidget*>("gx_row").size(), c.rows);
    EXPECT_EQ(page->findChild<QWidget*>("gx_failed") != nullptr, c.failed);
    // The "no XP" label needs both zero rows and no failure, so a refusal never reads as an empty
    // board.
    EXPECT_EQ(page->findChild<QLabel*>("gx_no_xp") != nullptr, c.rows == 0 && !c.failed);
  }
}

TEST_F(GuildXpPageTest, AddingSendsTheLevelAndTheRoleAsTextThenReloads) {
  GuildXpPage* xp = open();
  // None of these parses to a level, so the dialog closes without a POST.
  for (const char* typed : {"0", "-2", "abc"}) {
    addThroughDialog(typed, 1);
    EXPECT_EQ(count("POST", "/guilds/xp/roles"), 0) << typed;
  }
  service.on("POST", "/guilds/xp/roles", FakeReply::json(QJsonObject{{"ok", true}}));
  // Registered before the dialog is sent, so that the reload after the accepted POST finds it. The
  // drop from two level roles to one then proves that the reload took place.
  service.on("GET", "/guilds/xp/roles",
             FakeReply::json(QJsonObject{{"levelRoles", QJsonArray{QJsonObject{{"level", 12}, {"roleId", "2"}, {"name", "Usta"}}}}}));
  addThroughDialog(" 12 ", 1);
  ASSERT_TRUE(spinUntil([&] { return xp->levelRoles().size() == 1; }));
  // The typed " 12 " arrives as the number 12, and index 1 picks the role whose numeric id 2 is
  // sent as the text "2".
  EXPECT_EQ(service.last("POST", "/guilds/xp/roles")->jsonObject(),
            (QJsonObject{{"guildId", "g1"}, {"level", 12}, {"roleId", "2"}}));
  EXPECT_TRUE(snackText().isEmpty());
}

// A refused level-role change says so and reloads nothing.
TEST_F(GuildXpPageTest, ARefusedLevelRoleChangeShowsTheShortError) {
  GuildXpPage* xp = open();
  service.on("POST", "/guilds/xp/roles", FakeReply::error("no permission", 403));
  service.on("POST", "/guilds/xp/roles/delete", FakeReply::error("no permission", 403));
  // Taken after open(), so it already includes the first load; an equal count at the end means
  // that neither refusal caused another.
  const int loads = count("GET", "/guilds/xp");
  addThroughDialog("4", 0);
  ASSERT_TRUE(spinUntil([&] { return snackText() == t("error_short"); }));
  // Both refusals show the same text, so the first bar must be gone before the second wait, which
  // would otherwise succeed at once.
  delete page->findChildren<QWidget*>("snackBar").last();
  // The second remove button belongs to level 9, and the request names the entry by its level
  // alone.
  page->findChildren<QToolButton*>("gx_level_role_remove").at(1)->click();
  ASSERT_TRUE(spinUntil([&] { return snackText() == t("error_short"); }));
  EXPECT_EQ(service.last("POST", "/guilds/xp/roles/delete")->jsonObject(), (QJsonObject{{"guildId", "g1"}, {"level", 9}}));
  EXPECT_EQ(count("GET", "/guilds/xp"), loads);
  EXPECT_EQ(xp->levelRoles().size(), 2);
}

TEST_F(GuildXpPageTest, AGuildWithoutRolesOpensNoDialog) {
  // The roles are fetched while the page loads, so the empty list has to be in place before
  // open().
  service.on("GET", "/guilds/roles", FakeReply::json(QJsonObject{{"roles", QJsonArray{}}}));
  open();
  page->findChild<QToolButton*>("gx_add_role")->click();
  QApplication::processEvents();
  EXPECT_EQ(page->findChild<QDialog*>("gx_add_dialog"), nullptr);
}

TEST_F(GuildXpPageTest, AFiveThousandRowBoardBuildsTheRowsTheViewReaches) {
  service.on("GET", "/guilds/xp", FakeReply::json(QJsonObject{{"rows", xpRows(5000)}}));
  open("/guildxp/g1");
  // Rows are built according to what the view reaches, so the page needs a real size and must be
  // shown before they are counted.
  page->resize(820, 560);
  page->show();
  QApplication::processEvents();
  const qsizetype first = page->findChildren<QWidget*>("gx_row").size();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 200);
  auto* scroll = page->findChild<QScrollArea*>("gx_scroll");
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  QApplication::processEvents();
  // Jumping to the end must add rows to those already built; the check does not ask for all 5000.
  EXPECT_GT(page->findChildren<QWidget*>("gx_row").size(), first);
}

TEST_F(GuildXpPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  service.on("GET", "/guilds/xp", FakeReply::json(QJsonObject{{"rows", QJsonArray{xpRow("demo", 4200, 5), xpRow("demo2", 3100, 4),
                                                                               xpRow("kervanbasi_with_a_long_name", 900, 1),
                                                                               xpRow("ayse", 120, 1)}}}));
  GuildXpPage* shown = nullptr;
  expectShots(saveShots({"guild_xp",
                         [&](QWidget* host) {
                           // Opened with the manage flag, so the pictures include the level roles
                           // from the fixture's default replies.
                           router->push("/guildxp/g-demo?manage=1");
                           auto* xp = qobject_cast<GuildXpPage*>(registry.buildPage(router->current()));
                           xp->setParent(host);
                           shown = xp;
                           return xp;
                         },
                         {QSize(820, 560), QSize(1200, 700)},
                         [&] { spinUntil([&] { return shown && !shown->loading(); }, 2000); }}),
              2);
}
