// The recordings page over the stand-in: whose list it is decides its title
// and whether rows can be deleted; rows are titled and timed from their
// recording; a deletion asks first and keeps the row when it fails.
#include "features/voice/broadcasts/broadcasts_providers.h"
#include "features/voice/broadcasts/presentation/controllers/vods.h"
#include "features/voice/broadcasts/presentation/pages/vods_page.h"

#include "core/format_helpers/time_format.h"
#include "shared/theme/theme.h"

#include "broadcast_env.h"
#include "support/user_click.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Opens the recordings page on a list served by the fake service and checks it as a user would
// meet it, by widget names, label texts and clicks. Each test registers its replies first, then
// calls open(), which loads the list before building the page. Later replies, such as those for a
// deletion, are set just before the click that needs them. All recordings start at this one fixed
// moment, so expected lengths follow from plain offsets.
constexpr qint64 kStart = 1'780'000'000'000;

class VodsPageTest : public BroadcastEnv {
 protected:
  VodsPageTest() { applyTheme(brandTheme(true)); }
  // A dialog left open by a failed test would be found by openDialog() in the next one.
  // deleteLater() only posts the deletion, so settlePosted() has to follow to carry it out.
  ~VodsPageTest() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(w)) w->deleteLater();
    }
    settlePosted();
  }

  // The page of `streamer`'s list as `me` sees it, once loaded.
  std::unique_ptr<VodsPage> open(const QString& streamer, const QString& me) {
    vods = container->read(vodsProvider(streamer));
    // Loading also ends when the request fails, so the tests check the row count themselves.
    EXPECT_TRUE(spinUntil([&] { return !vods->state().isLoading(); }));
    auto page = std::make_unique<VodsPage>(vods, streamer, me);
    page->resize(900, 600);
    page->show();
    settlePosted();
    return page;
  }
  static QList<QWidget*> rows(QWidget* page) { return page->findChildren<QWidget*>("vod_row"); }
  static QDialog* openDialog(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // The visibility check passes over a dialog that was closed but not yet deleted, which
      // matters when the same dialog is opened several times.
      if (w->objectName() == name && w->isVisible()) return qobject_cast<QDialog*>(w);
    }
    return nullptr;
  }

  // Replaced by each open(), so it belongs to the page opened last.
  std::shared_ptr<Vods> vods;
};

// The first recording runs 95'000 ms, shown as 1:35. The second ends the moment it starts and so
// has no length to show.
const QJsonArray kTwo{
    QJsonObject{{"id", "1"}, {"title", "Dünkü yayın"}, {"startedAt", kStart}, {"endedAt", kStart + 95'000},
                {"url", "http://127.0.0.1:9/one.m3u8"}},
    QJsonObject{{"id", "2"}, {"title", ""}, {"startedAt", kStart}, {"endedAt", kStart}, {"url", ""}},
};

}  // namespace

TEST_F(VodsPageTest, WhoseListItIsDecidesTheTitleAndTheDeleteButtons) {
  service.on("GET", "/broadcast/vods", FakeReply::json(QJsonObject{{"vods", kTwo}}));
  struct Case {
    const char* name;
    QString me;
    QString title;
    bool deletable;
  };
  // The list belongs to "ali" in every case; "ALI" must still count as the owner.
  const QList<Case> cases{
      {"own, other letter case", "ALI", L10n::t("my_recordings"), true},
      {"someone else's", "demo", QStringLiteral("ali — ") + L10n::t("recordings"), false},
      {"signed out", "", QStringLiteral("ali — ") + L10n::t("recordings"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VodsPage> page = open("ali", c.me);
    auto* title = page->findChild<QLabel*>("page_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), c.title);
    ASSERT_EQ(rows(page.get()).size(), 2);
    EXPECT_EQ(page->findChildren<QToolButton*>("vod_delete").size(), c.deletable ? 2 : 0);
  }
}

TEST_F(VodsPageTest, RowsTakeTheirTitleAndLengthAndOnlyOneWithAnAddressPlays) {
  service.on("GET", "/broadcast/vods", FakeReply::json(QJsonObject{{"vods", kTwo}}));
  std::unique_ptr<VodsPage> page = open("ali", "demo");
  const QList<QWidget*> shown = rows(page.get());
  ASSERT_EQ(shown.size(), 2);
  // Formatted with the same helper as the page is expected to use, so the result does not depend
  // on the machine's time zone.
  const QString started = fmtTs(QDateTime::fromMSecsSinceEpoch(kStart));
  EXPECT_EQ(shown[0]->findChild<QLabel*>("vod_title")->text(), "Dünkü yayın");
  EXPECT_EQ(shown[0]->findChild<QLabel*>("vod_subtitle")->text(), started + " • 1:35");
  EXPECT_EQ(shown[1]->findChild<QLabel*>("vod_title")->text(), started) << "an empty title is the start time";
  EXPECT_EQ(shown[1]->findChild<QLabel*>("vod_subtitle")->text(), started) << "no length, no separator";

  // The row that must not play is clicked first, while no player exists that could be mistaken for
  // its own.
  ASSERT_TRUE(clickAsUser(shown[1]));
  settlePosted();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(page->window()->findChild<QWidget*>("vod_player"), nullptr) << "a row without an address played";
  ASSERT_TRUE(clickAsUser(shown[0]));
  EXPECT_TRUE(spinUntil([&] { return page->window()->findChild<QWidget*>("vod_player") != nullptr; }));
}

TEST_F(VodsPageTest, ADeletionAsksFirstAndAFailedOneKeepsTheRow) {
  service.on("GET", "/broadcast/vods", FakeReply::json(QJsonObject{{"vods", kTwo}}));
  std::unique_ptr<VodsPage> page = open("ali", "ali");
  // Clicks the bin of the first row and waits for the dialog. Returns null after a non-fatal
  // failure, since ASSERT cannot be used in a lambda that returns a value; callers therefore
  // assert on the result.
  const auto askToDelete = [&]() -> QDialog* {
    auto* bin = page->findChildren<QToolButton*>("vod_delete").value(0);
    EXPECT_NE(bin, nullptr);
    if (!bin) return nullptr;
    EXPECT_TRUE(clickAsUser(bin));
    QDialog* dialog = nullptr;
    EXPECT_TRUE(spinUntil([&] { return (dialog = openDialog("vod_delete_dialog")) != nullptr; }));
    return dialog;
  };
  // Refuses deletions from the start; the cancelled attempt must not even reach this route.
  service.on("POST", "/broadcast/vod/delete", FakeReply::error("no", 403));

  QDialog* dialog = askToDelete();
  ASSERT_NE(dialog, nullptr);
  dialog->reject();
  settlePosted();
  EXPECT_EQ(service.count("POST", "/broadcast/vod/delete"), 0) << "cancelling deleted";
  EXPECT_EQ(rows(page.get()).size(), 2);

  dialog = askToDelete();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(clickAsUser(dialog->findChild<QPushButton*>("vod_delete_confirm")));
  // The refusal arrives after the click returns, so the message has to be waited for.
  ASSERT_TRUE(spinUntil([&] { return page->findChild<QLabel*>("snackText") != nullptr; }));
  EXPECT_EQ(page->findChild<QLabel*>("snackText")->text(), L10n::t("error_short"));
  // The id is that of the first row, whose bin was clicked.
  EXPECT_EQ(service.last("POST", "/broadcast/vod/delete")->jsonObject(), (QJsonObject{{"id", "1"}}));
  // Lets pending work run first, so that a late removal of the row would be caught.
  settlePosted();
  EXPECT_EQ(rows(page.get()).size(), 2) << "a refused deletion took the row";

  // From here the same request succeeds. The list route still answers with both recordings, so a
  // count of one cannot come from loading the list again.
  service.on("POST", "/broadcast/vod/delete", FakeReply::json(QJsonObject{{"ok", true}}));
  dialog = askToDelete();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(clickAsUser(dialog->findChild<QPushButton*>("vod_delete_confirm")));
  EXPECT_TRUE(spinUntil([&] {
    settlePosted();
    return rows(page.get()).size() == 1;
  }));
}
