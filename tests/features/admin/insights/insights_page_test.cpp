/*
 * Covers the insights page from two sides: the pure helpers that turn JSON counts into whole
 * numbers and bar widths, and the page that shows a reply as tiles and bars. The fixture opens the
 * route, gives the page a fixed size and shows it, because bar widths depend on the laid-out
 * track. Tests then read the tile values, labels and filled widths back from the widgets. One test
 * also paints bars straight onto an image and compares pixels with the computed width.
 */
#include "features/admin/insights/presentation/pages/insights_page.h"

#include "app/page_builders.h"
#include "core/app_kernel/l10n.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/admin/insights/domain/insights_bars.h"
#include "features/home/shell/home_shell_env.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Labels are numbered from x1 in the order given. Counts are JSON values, so a caller can mix in
// fractions and very large numbers.
QJsonArray countItems(const char* labelKey, std::initializer_list<QJsonValue> counts) {
  QJsonArray out;
  int i = 0;
  for (const QJsonValue& c : counts) out.append(QJsonObject{{labelKey, QString("x%1").arg(++i)}, {"count", c}});
  return out;
}

// Holds awkward values on purpose: 11.9 must be cut to 11, one day is a number instead of text,
// and the joins are all zero.
QJsonObject fullReply() {
  return QJsonObject{{"members", 42},
                     {"newMembers7d", 3},
                     {"newMembers30d", 11.9},
                     {"messages7d", 410},
                     {"messages30d", 1700},
                     {"topChannels", countItems("name", {1000, 1, 500})},
                     {"messagesDaily", QJsonArray{QJsonObject{{"day", "2026-06-01"}, {"count", 9}},
                                                  QJsonObject{{"day", 20260602}, {"count", 3}}}},
                     {"joinsDaily", countItems("day", {0, 0})}};
}

class InsightsPageTest : public HomeShellEnv {
 protected:
  InsightsPageTest() {
    usePrefs({});
    session = std::make_unique<SessionNotifier>([](QString) -> QCoro::Task<int> { co_return 200; });
    router = std::make_unique<Router>(*session);
    registerAppPages(registry, *router, *session);
    session->signIn("ann", "tok");
    QApplication::processEvents();
  }
  ~InsightsPageTest() override {
    // The page goes before the router and the session it was opened with.
    page.reset();
    router.reset();
    session.reset();
  }
  InsightsPage* open() {
    router->push("/insights/g1");
    QApplication::processEvents();
    page.reset(registry.buildPage(router->current()));
    auto* insights = qobject_cast<InsightsPage*>(page.get());
    if (insights) {
      page->resize(820, 560);
      page->show();
      spinUntil([&] { return !insights->loading(); }, 8000);
      // The load may leave layout work queued; it has to run before a test reads widths.
      QApplication::processEvents();
    }
    return insights;
  }
  QStringList tileValues() const {
    QStringList out;
    for (const char* key : {"members", "newMembers7d", "newMembers30d", "messages7d", "messages30d"}) {
      auto* tile = page->findChild<QWidget*>(QString("ins_tile_") + key);
      // A missing tile yields "-", so a comparison fails with a readable list instead of crashing
      // on a null pointer.
      out << (tile ? tile->findChild<QLabel*>("ins_value")->text() : QString("-"));
    }
    return out;
  }
  QStringList texts(const char* name) const {
    QStringList out;
    for (auto* l : page->findChildren<QLabel*>(name)) out << l->text();
    return out;
  }

  PageRegistry registry;
  std::unique_ptr<SessionNotifier> session;
  std::unique_ptr<Router> router;
  std::unique_ptr<QWidget> page;
};

}  // namespace

TEST(InsightsBars, WidthsHoldBetweenTheLeastWidthAndTheTrack) {
  // The width is the count's share of the track: 500 of 1000 on a track of 400 gives 200. A share
  // of 0.4 for 1 of 1000 is raised to 4, and 3 of 2 would be 600 but is held at 400. Zero and
  // negative counts get no bar.
  struct Case {
    qint64 count;
    qint64 largest;
    int track;
    int width;
  };
  const QList<Case> cases{
      {1, 1000, 400, 4},     // one among thousands stays visible
      {1000, 1000, 400, 400},
      {500, 1000, 400, 200},
      {0, 1, 400, 0},        // all zeros: no bar
      {-5, 1, 400, 0},
      {3, 2, 400, 400},      // never past the track
      {1, 1000, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(insightsBarWidth(c.count, c.largest, c.track), c.width) << c.count;
  // The largest count is never below 1, even for zeros or an empty list, so dividing by it is
  // always possible.
  EXPECT_EQ(insightsLargestCount(countItems("day", {0, 0})), 1);
  EXPECT_EQ(insightsLargestCount(countItems("day", {2.9, 2})), 2) << "fractions are cut before comparing";
  EXPECT_EQ(insightsLargestCount(QJsonArray{}), 1);
  EXPECT_EQ(insightsCount(QJsonObject{{"n", 7.8}}, "n"), 7);
  // A number sent as text is not converted; it counts as 0.
  EXPECT_EQ(insightsCount(QJsonObject{{"n", "7"}}, "n"), 0);
  // Counts past the integer range hold at its ends instead of wrapping.
  EXPECT_EQ(insightsCount(QJsonObject{{"n", 1e30}}, "n"), std::numeric_limits<qint64>::max());
  EXPECT_EQ(insightsCount(QJsonObject{{"n", -1e30}}, "n"), std::numeric_limits<qint64>::min());
  EXPECT_EQ(insightsLargestCount(countItems("day", {1e30, 5})), std::numeric_limits<qint64>::max());
}

TEST_F(InsightsPageTest, AReplyFillsTilesAndBars) {
  service.on("GET", "/guilds/insights", FakeReply::json(fullReply()));
  open();
  EXPECT_EQ(service.last("GET", "/guilds/insights")->query.queryItemValue("guildId"), "g1");
  EXPECT_EQ(tileValues(), QStringList({"42", "3", "11", "410", "1700"}));
  // The sections follow one another: three channels, two message days, two join days. The numeric
  // day is shown by its digits.
  EXPECT_EQ(texts("ins_bar_label"), QStringList({"x1", "x2", "x3", "2026-06-01", "20260602", "x1", "x2"}));
  EXPECT_EQ(texts("ins_bar_count"), QStringList({"1000", "1", "500", "9", "3", "0", "0"}));
  QList<int> widths;
  for (auto* bar : page->findChildren<InsightsBarTrack*>()) widths << bar->filledWidth();
  ASSERT_EQ(widths.size(), 7);
  const int track = page->findChildren<InsightsBarTrack*>().first()->width();
  // The 1000 is the largest in its section and fills the track; the 1 beside it would be under a
  // pixel wide and gets the least width of 4.
  EXPECT_EQ(widths[0], track);
  EXPECT_EQ(widths[1], 4);
  EXPECT_EQ(widths[5], 0);
  EXPECT_EQ(widths[6], 0);
  EXPECT_TRUE(texts("ins_empty").isEmpty());
}

// A refusal is not a guild of zeros: the error view shows, and "retry" loads
// again; a reply with missing parts shows zeros and empty sections.
TEST_F(InsightsPageTest, EachReplyShapeShowsFiguresOrTheErrorView) {
  struct Case {
    const char* name;
    FakeReply reply;
    bool failed;
  };
  // Unlike the refusals and the dropped connection, a body that arrives but is no usable object
  // counts as an answer with nothing in it.
  const QList<Case> cases{
      {"refused", FakeReply::error("no permission", 403), true},
      {"server error", FakeReply::error("boom", 500), true},
      {"no reply", FakeReply::dropped(), true},
      {"an empty object", FakeReply::json(QJsonObject{}), false},
      {"a list body", FakeReply::json(QJsonArray{1}), false},
      {"a not-JSON body", FakeReply::raw("hello"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/guilds/insights", c.reply);
    InsightsPage* insights = open();
    ASSERT_NE(insights, nullptr);
    EXPECT_EQ(insights->failed(), c.failed);
    auto* retry = page->findChild<QPushButton*>("loadFailedRetry");
    EXPECT_EQ(retry != nullptr, c.failed);
    if (c.failed) {
      EXPECT_EQ(page->findChild<QLabel*>("loadFailedMessage")->text(), t("error_short"));
      // The good reply must be in place before the click, because retry sends a new request at
      // once.
      service.on("GET", "/guilds/insights", FakeReply::json(fullReply()));
      retry->click();
      ASSERT_TRUE(spinUntil([&] { return !insights->loading() && !insights->failed(); }, 8000));
      QApplication::processEvents();
      EXPECT_EQ(tileValues().first(), "42");
    } else {
      EXPECT_EQ(tileValues(), QStringList({"0", "0", "0", "0", "0"}));
      // One empty label for each section: channels, messages and joins.
      EXPECT_EQ(texts("ins_empty").size(), 3);
    }
  }
}

// Ninety days of bars, each painted to its share of its track
// (bench/insights_bars_bench.cpp times the painting).
TEST_F(InsightsPageTest, NinetyDaysOfBarsFillTheirShareOfTheTrack) {
  QJsonArray days;
  // The remainder spreads the counts between 0 and 199 without sorting them; day 16, for example,
  // gets 208 % 200 = 8.
  for (int i = 0; i < 90; ++i) days.append(QJsonObject{{"day", QString("d%1").arg(i)}, {"count", i * 13 % 200}});
  QJsonObject reply = fullReply();
  reply.insert("messagesDaily", days);
  reply.insert("joinsDaily", days);
  service.on("GET", "/guilds/insights", FakeReply::json(reply));
  open();
  const QList<InsightsBarTrack*> bars = page->findChildren<InsightsBarTrack*>();
  ASSERT_EQ(bars.size(), 3 + 90 + 90);
  // Each bar has a 12-pixel band of its own, 10 for the bar and 2 as a gap, which makes the image
  // 1080 pixels high.
  QImage canvas(QSize(600, 12 * 90), QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::black);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 90; ++i) paintInsightsBar(painter, QRect(0, i * 12, 600, 10), i * 13 % 200, 199, Qt::green, false);
  // Painting has to be finished before the image's pixels are read.
  painter.end();
  for (int i = 0; i < 90; ++i) {
    SCOPED_TRACE(i);
    // One pixel is sampled six inside the end of the bar and one six beyond it, clear of the
    // blended edge. For day 1 the count 13 gives about 39 pixels, so x = 33 must be green and x =
    // 45 must not. Bars too close to either end of the track skip the sample that would not fit.
    const int filled = insightsBarWidth(i * 13 % 200, 199, 600);
    const int middle = i * 12 + 5;
    if (filled > 12) EXPECT_EQ(canvas.pixelColor(filled - 6, middle), QColor(Qt::green));
    if (filled < 588) EXPECT_NE(canvas.pixelColor(std::max(filled, 0) + 6, middle).green(), 255);
  }
}

TEST_F(InsightsPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  QJsonArray days;
  // Fourteen days starting at 18 end at 31, so each label is a real date in May.
  for (int i = 0; i < 14; ++i) days.append(QJsonObject{{"day", QString("2026-05-%1").arg(18 + i)}, {"count", (i * 37) % 90}});
  QJsonObject reply = fullReply();
  reply.insert("messagesDaily", days);
  service.on("GET", "/guilds/insights", FakeReply::json(reply));
  InsightsPage* shown = nullptr;
  expectShots(saveShots({"insights",
                         [&](QWidget* host) {
                           router->push("/insights/g-demo");
                           auto* view = qobject_cast<InsightsPage*>(registry.buildPage(router->current()));
                           view->setParent(host);
                           shown = view;
                           return view;
                         },
                         {QSize(820, 560), QSize(1200, 700)},
                         [&] { spinUntil([&] { return shown && !shown->loading(); }, 2000); }}),
              2);
}
