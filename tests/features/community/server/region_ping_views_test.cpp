/*
 * Checks two views that measure the ping to a region, a dialog and a page section, against a
 * measurement that the tests answer by hand. The fixture swaps the shared measuring function for
 * its own, which records the host and then waits on a signal. A test can therefore look at a view
 * while it is still measuring, send a number or no value, and look again once the remeasure button
 * is enabled. The last test puts in measurements that answer at once and renders pictures of the
 * settled views.
 */
#include "core/app_kernel/l10n.h"
#include "features/community/server/presentation/controllers/region_ping_controller.h"
#include "features/community/server/presentation/ping_chip.h"
#include "features/community/server/presentation/server_ping_dialog.h"
#include "features/community/server/presentation/server_region_section.h"
#include "features/community/server/server_providers.h"
#include "shared/view_shots.h"
#include "support/test_async.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::spinUntil;

namespace {

// A measurement the test answers when it likes.
class PendingPings : public QObject {
  Q_OBJECT
 public:
  QStringList hosts;
  // The result is stored before the signal goes out, because the waiting coroutines read next_
  // when the signal resumes them.
  void answer(std::optional<qint64> ms) {
    next_ = PingResult{ms};
    Q_EMIT answered();
  }
  RegionMeasure measure() {
    return [this](QString host) -> QCoro::Task<PingResult> {
      // Held in the coroutine's own frame, so after the wait it tells whether this object still
      // exists; if not, an empty result is returned and next_ is not touched.
      QPointer<PendingPings> self(this);
      // Noted before the first suspension, so hosts.size() counts the measurements started,
      // answered or not.
      hosts << host;
      co_await qCoro(this, &PendingPings::answered);
      co_return self ? self->next_ : PingResult{};
    };
  }
 Q_SIGNALS:
  void answered();

 private:
  PingResult next_;
};

class RegionPingViews : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = regionMeasure();
    regionMeasure() = pings.measure();
  }
  // The measuring function outlives the test, so it must stop pointing at pings before the fixture
  // is destroyed.
  void TearDown() override { regionMeasure() = saved_; }

  static QString chipText(QWidget* view) { return view->findChild<PingChip*>()->text(); }
  template <typename T>
  static T* child(QWidget* view, const char* name) {
    return view->findChild<T*>(QString::fromLatin1(name));
  }

  PendingPings pings;
  RegionMeasure saved_;
};

}  // namespace

TEST_F(RegionPingViews, TheDialogMeasuresOnOpeningAndOffersRemeasureOnlyWithAResult) {
  ServerPingDialog dialog;
  auto* remeasure = child<QPushButton>(&dialog, "pingRemeasure");
  auto* line = child<QLabel>(&dialog, "pingLine");
  EXPECT_TRUE(pings.hosts.isEmpty()) << "nothing is measured before the dialog opens";
  dialog.show();
  // No events are processed since show(), so the measurement has to start within that call.
  ASSERT_EQ(pings.hosts.size(), 1);
  EXPECT_EQ(chipText(&dialog), t(QStringLiteral("ping_measuring")));
  EXPECT_FALSE(remeasure->isEnabled());
  EXPECT_FALSE(line->isVisible());

  pings.answer(45);
  // The button coming back marks the end of a run; the chip and the line are read only after it.
  ASSERT_TRUE(spinUntil([&] { return remeasure->isEnabled(); }));
  EXPECT_EQ(chipText(&dialog), QStringLiteral("\U0001F7E2 45 ms"));
  EXPECT_TRUE(line->isVisible());
  EXPECT_EQ(line->text(), t(QStringLiteral("ping_line_smooth")));

  QTest::mouseClick(remeasure, Qt::LeftButton);
  EXPECT_EQ(chipText(&dialog), t(QStringLiteral("ping_measuring")));
  EXPECT_FALSE(remeasure->isEnabled());
  EXPECT_EQ(pings.hosts.size(), 2);
  // No value means the host was not reached. That also ends the run, so the button must come back
  // here too.
  pings.answer(std::nullopt);
  ASSERT_TRUE(spinUntil([&] { return remeasure->isEnabled(); }));
  EXPECT_EQ(chipText(&dialog), QStringLiteral("\u26A0\uFE0F ") + t(QStringLiteral("ping_q_unreachable")));
  EXPECT_EQ(line->text(), t(QStringLiteral("ping_line_unreachable")));

  QTest::mouseClick(child<QPushButton>(&dialog, "pingGotIt"), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(RegionPingViews, TheSectionMeasuresAtOnceAndBlocksRemeasureWhileRunning) {
  ServerRegionSection section;
  section.show();
  auto* remeasure = child<QPushButton>(&section, "regionRemeasure");
  ASSERT_EQ(pings.hosts.size(), 1);
  EXPECT_FALSE(remeasure->isEnabled());
  EXPECT_EQ(chipText(&section), t(QStringLiteral("ping_measuring")));
  // Called on the controller directly, because a click on the disabled button would not get this
  // far.
  section.controller()->measureAll();
  EXPECT_EQ(pings.hosts.size(), 1) << "a second run does not start while one runs";

  pings.answer(130);
  ASSERT_TRUE(spinUntil([&] { return remeasure->isEnabled(); }));
  EXPECT_EQ(chipText(&section), QStringLiteral("\U0001F7E0 130 ms"));

  QTest::mouseClick(remeasure, Qt::LeftButton);
  EXPECT_EQ(chipText(&section), t(QStringLiteral("ping_measuring")));
  EXPECT_EQ(pings.hosts.size(), 2);
  pings.answer(250);
  ASSERT_TRUE(spinUntil([&] { return remeasure->isEnabled(); }));
  EXPECT_EQ(chipText(&section), QStringLiteral("\U0001F534 250 ms"));
}

TEST_F(RegionPingViews, ASectionClosedWhileMeasuringDropsTheResult) {
  auto* section = new ServerRegionSection;
  // The section is never shown here: constructing it is enough to start measuring.
  ASSERT_EQ(pings.hosts.size(), 1);
  delete section;
  pings.answer(40);  // resumes the measurement of a view that is gone
  // Gives continuations queued by the answer a chance to run; the test passes if it gets past this
  // without a crash.
  QCoreApplication::processEvents();
  SUCCEED();
}

TEST_F(RegionPingViews, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  // Answers without waiting, so the pictures need no answer() call. TearDown still puts back
  // saved_, whatever is set here.
  regionMeasure() = [](QString) -> QCoro::Task<PingResult> { co_return PingResult{47}; };
  const QList<QSize> sizes = {QSize(820, 560), QSize(1400, 900)};
  expectShots(saveShots({"server_ping_dialog",
                         [](QWidget* host) -> QWidget* {
                           auto* dialog = new ServerPingDialog(host);
                           dialog->show();
                           return dialog;
                         },
                         sizes, [] { QTest::qWait(50); }}),
              2);
  expectShots(saveShots({"server_region_section",
                         [](QWidget* host) -> QWidget* {
                           auto* section = new ServerRegionSection(host);
                           section->setContentsMargins(24, 24, 24, 24);
                           return section;
                         },
                         sizes, [] { QTest::qWait(50); }}),
              2);
  // An empty result gives the unreachable look.
  regionMeasure() = [](QString) -> QCoro::Task<PingResult> { co_return PingResult{}; };
  expectShots(saveShots({"server_ping_dialog_unreachable",
                         [](QWidget* host) -> QWidget* {
                           auto* dialog = new ServerPingDialog(host);
                           dialog->show();
                           return dialog;
                         },
                         {}, [] { QTest::qWait(50); }}));
}

#include "region_ping_views_test.moc"
