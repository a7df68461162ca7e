#include "features/store/wheel/domain/entities/wheel_spin_angle.h"
#include "features/store/wheel/presentation/pages/wheel_page.h"
#include "features/store/wheel/presentation/views/wheel_area.h"
#include "features/store/wheel/presentation/views/wheel_reveal_card.h"
#include "features/store/wheel/wheel_providers.h"

#include "core/app_kernel/l10n.h"
#include "shared/view_shots.h"
#include "support/service_client_env.h"
#include "support/user_click.h"
#include "support/wheel_stand_in.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  // The widget becomes the parent, though tests keep the counter on the stack. It must be declared
  // after the window, so that it is destroyed first and leaves its parent before the widget
  // deletes its children.
  explicit PaintCounter(QWidget* w) : QObject(w) { w->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    // Returning false passes the event on, so the widget still paints while being counted.
    return false;
  }
};

class WheelPageTest : public ServiceClientEnv {
 protected:
  void SetUp() override {
    // Maps the test's authorization header to the name demo, the same name the tests hand to
    // endCooldown().
    wheel = WheelStandIn::installOn(service, [](const RecordedRequest& r) {
      return r.header("authorization") == QLatin1String("Bearer tok") ? QStringLiteral("demo") : QString();
    });
  }
  WheelPage* open(QWidget& window, QSize size = {820, 560}) {
    window.resize(size);
    // The window owns the page, so the returned pointer is good just as long as the window lives.
    auto* page = new WheelPage(*container, {}, &window);
    page->resize(window.size());
    window.show();
    // The wheel area appears once the wheel has been read; looking for the button earlier could
    // find nothing.
    EXPECT_TRUE(spinUntil([&] { return page->findChild<WheelArea*>("wheel_area") != nullptr; }));
    settlePosted();
    return page;
  }
  // Lands the stand-in's next spin on slice `index` (by its weight).
  void landOn(int index) {
    // Aims at the middle of the slice's share of the total weight. With weights 1, 2, 1 and index
    // 1, before is 1 and total is 4, so r = (1 + 1) / 4 = 0.5, halfway through the share from 0.25
    // to 0.75. The middle keeps rounding from tipping the draw into a neighbour.
    double total = 0;
    double before = 0;
    for (int i = 0; i < wheel->slices().size(); ++i) {
      const auto& s = wheel->slices()[i];
      // A sold-out slice counts as weight 0. The slice aimed at must therefore be in stock, or its
      // share of the draw would not exist.
      const double w = (s.stock && *s.stock <= 0) ? 0 : s.weight;
      if (i < index) before += w;
      total += w;
    }
    const double r = (before + wheel->slices()[index].weight / 2.0) / total;
    // The value is captured by copy and stays in force for later spins until the next landOn().
    wheel->setRandomSource([r] { return r; });
  }
  // Finds the first slice of a kind that has no stock limit, so repeated spins can't use it up.
  // Gives -1 if there is none; landOn() doesn't check for that, so the kind must be on the wheel.
  int indexOfKind(const char* kind) const {
    for (int i = 0; i < wheel->slices().size(); ++i) {
      if (wheel->slices()[i].kind == QLatin1String(kind) && !wheel->slices()[i].stock) return i;
    }
    return -1;
  }
  // Looked up afresh each time, because the button is gone while the countdown shows; the result
  // is then null.
  QPushButton* spinButton(WheelPage* page) { return page->findChild<QPushButton*>("wheel_spin"); }
  // Runs the spin's reply and animation on the virtual clock.
  void runSpin(WheelPage* page) {
    // Compares with the requests already seen, so that an earlier spin's request isn't taken for
    // this one.
    ASSERT_TRUE(spinUntil([&] { return !page->spinning() || service.count("POST", "/wheel/spin") > spinsSeen_; }));
    spinsSeen_ = service.count("POST", "/wheel/spin");
    // Lets the queued reply be handled and the animation start before any virtual time passes.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(spinUntil([&] {
      clock->advance(100);
      return !page->spinning();
    }, 10000));
  }
  std::shared_ptr<WheelStandIn> wheel;
  // Spin requests accounted for so far. Code that waits for a spin without runSpin() has to update
  // it too, or the next wait would end at once.
  int spinsSeen_ = 0;
};

}  // namespace

// Over the loopback stand-in: the wheel stops with the service's slice under
// the pointer and the card names the prize and the new balance.
TEST_F(WheelPageTest, ASpinStopsOnTheServicesSliceAndRevealsThePrize) {
  QWidget window;
  WheelPage* page = open(window);
  const int coins = indexOfKind("coins");
  landOn(coins);
  ASSERT_TRUE(clickAsUser(spinButton(page)));
  EXPECT_FALSE(spinButton(page)->isEnabled()) << "busy until the reply";
  runSpin(page);
  ASSERT_EQ(service.count("POST", "/wheel/spin"), 1);
  auto* area = page->findChild<WheelArea*>("wheel_area");
  EXPECT_EQ(wheelSliceAtPointer(area->angle(), 8), coins);
  // Five full turns are 10π.
  EXPECT_GE(page->currentAngle(), 10 * std::numbers::pi);
  ASSERT_TRUE(page->lastOutcome());
  auto* detail = page->findChild<QLabel*>("wheel_reveal_detail");
  ASSERT_NE(detail, nullptr);
  const qint64 amount = wheel->slices()[coins].amount;
  // The balance before the win is 500, so a prize of 50 would read 550.
  EXPECT_EQ(detail->text(), L10n::t("wheel_coins_won").replace("{n}", QString::number(amount)) + "  ·  " +
                                L10n::t("wheel_balance") + ": " + QString::number(500 + amount) + " 🪙");
  EXPECT_NE(page->findChild<QWidget*>("daily_countdown"), nullptr) << "the cool-down follows the spin";
  EXPECT_EQ(page->findChild<QPushButton*>("wheel_spin"), nullptr);

  // The next spin starts where this one stopped and still turns five times.
  const qreal first = page->currentAngle();
  // One second beyond the cool-down, so that its deadline has clearly passed and the countdown
  // gives way to the button.
  clock->advance(WheelStandIn::kCooldownMs + 1000);
  ASSERT_TRUE(spinUntil([&] { return spinButton(page) && spinButton(page)->isEnabled(); }));
  const int nothing = indexOfKind("nothing");
  landOn(nothing);
  ASSERT_TRUE(clickAsUser(spinButton(page)));
  runSpin(page);
  EXPECT_GE(page->currentAngle() - first, 10 * std::numbers::pi);
  // Five turns plus less than one more to reach the slice, measured from where the first spin
  // stopped.
  EXPECT_LT(page->currentAngle() - first, 12 * std::numbers::pi);
  EXPECT_EQ(wheelSliceAtPointer(area->angle(), 8), nothing);
}

TEST_F(WheelPageTest, OneSpinPerPressWhileItsReplyIsOut) {
  QWidget window;
  WheelPage* page = open(window);
  service.on("POST", "/wheel/spin", FakeReply::held());
  QPushButton* button = spinButton(page);
  ASSERT_TRUE(clickAsUser(button));
  // Calls the page directly, past the disabled button: the page itself has to refuse a second spin
  // while the first is out.
  page->spin();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_FALSE(spinButton(page)->isEnabled());
  EXPECT_NE(page->findChild<QWidget*>("wheel_spin_busy"), nullptr);
  service.releaseHeld(FakeReply::error("x", 500));
  ASSERT_TRUE(spinUntil([&] { return !page->spinning(); }));
  EXPECT_EQ(service.count("POST", "/wheel/spin"), 1);
  EXPECT_TRUE(spinButton(page)->isEnabled()) << "the button comes back after a failure";
}

TEST_F(WheelPageTest, ConfettiOnlyForAWin) {
  struct Case {
    const char* kind;
    bool confetti;
    const char* title;
  };
  for (const Case& k : {Case{"coins", true, "wheel_won"}, Case{"cosmetic", true, "wheel_won"},
                        Case{"nothing", false, "wheel_nothing"}}) {
    SCOPED_TRACE(k.kind);
    // The previous round's spin left demo cooling down, which would make this round's spin a
    // refusal.
    wheel->endCooldown("demo");
    QWidget window;
    WheelPage* page = open(window);
    landOn(indexOfKind(k.kind));
    page->spin();
    runSpin(page);
    auto* area = page->findChild<WheelArea*>("wheel_area");
    // Attached after the wheel has stopped, so the spin's own frames aren't counted and paints
    // from here on come from confetti.
    PaintCounter counter(area);
    clock->advance(300);
    settlePosted();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints > 0, k.confetti);
    EXPECT_EQ(page->findChild<QLabel*>("wheel_reveal_title")->text(), L10n::t(k.title));
  }
}

// A spin answered without slices: before, nothing turned and nothing was
// shown; the wheel on screen now spins to the prize.
TEST_F(WheelPageTest, ASpinWithoutSlicesTurnsTheWheelOnScreenAndRevealsWithoutABalance) {
  QWidget window;
  WheelPage* page = open(window);
  service.on("POST", "/wheel/spin",
             FakeReply::json(QJsonObject{{"index", 99},
                                         {"prize", QJsonObject{{"id", 9}, {"kind", "coins"}, {"amount", 25}}},
                                         {"nextInMs", 60000}}));
  page->spin();
  runSpin(page);
  ASSERT_TRUE(page->lastOutcome());
  EXPECT_EQ(wheelSliceAtPointer(page->findChild<WheelArea*>("wheel_area")->angle(), 8), 7) << "index held at the last";
  EXPECT_EQ(page->findChild<QLabel*>("wheel_reveal_detail")->text(),
            L10n::t("wheel_coins_won").replace("{n}", "25")) << "no balance named, none shown";
}

TEST_F(WheelPageTest, RefusalsShowTheirMessageOrCountdownAndLeaveTheBusyForm) {
  struct Case {
    const char* name;
    FakeReply reply;
    bool countdown;
  };
  const QList<Case> cases = {
      {"429", FakeReply::json(QJsonObject{{"nextInMs", 5000}}, 429), true},
      {"403", FakeReply::error("flagged", 403), false},
      {"no reply", FakeReply::dropped(), false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QWidget window;
    WheelPage* page = open(window);
    service.on("POST", "/wheel/spin", k.reply);
    page->spin();
    ASSERT_TRUE(spinUntil([&] { return !page->spinning(); }));
    EXPECT_EQ(page->findChild<QWidget*>("daily_countdown") != nullptr, k.countdown);
    EXPECT_FALSE(page->lastOutcome());
    // Checked just without a countdown, since there is no button to look up while one shows.
    if (!k.countdown) EXPECT_TRUE(spinButton(page)->isEnabled());
  }
}

TEST_F(WheelPageTest, ClosingThePageMidSpinEndsItWithoutAReveal) {
  // Held by pointer so that the window, and the page with it, can be destroyed in the middle of
  // the test.
  auto window = std::make_unique<QWidget>();
  WheelPage* page = open(*window);
  page->spin();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/wheel/spin") == 1; }));
  // Waits for the first movement, so the page is closed during the animation and not while the
  // reply is still out.
  ASSERT_TRUE(spinUntil([&] {
    clock->advance(100);
    return page->currentAngle() > 0;
  }));
  ASSERT_TRUE(page->spinning());
  clock->advance(1000);
  window.reset();
  // Time goes on after the page is gone: a timer it left behind would fire now or show up in the
  // count below.
  clock->advance(5000);
  settlePosted();
  EXPECT_FALSE(container->isAlive(wheelControllerProvider)) << "the wheel goes with its page";
  EXPECT_EQ(clock->activeTimers(), 0);
}

TEST_F(WheelPageTest, AtRestNothingPaintsAndASpinPaintsTheSlicesOnce) {
  QWidget window;
  WheelPage* page = open(window);
  auto* area = page->findChild<WheelArea*>("wheel_area");
  // Gets the first paint done before the layers are looked at and the counting starts.
  QCoreApplication::processEvents();
  // A cache key identifies a picture's contents: it changes when the picture is painted again and
  // is 0 for a null one. Equal keys later prove that the layer was reused.
  const qint64 slicesKey = area->sliceLayer().cacheKey();
  const qint64 overlayKey = area->overlayLayer().cacheKey();
  ASSERT_NE(slicesKey, 0);
  PaintCounter counter(area);
  clock->advance(10'000);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 0) << "at rest";
  EXPECT_EQ(clock->activeTimers(), 0);

  // A slice without a prize, so no confetti adds paints after the wheel stops.
  landOn(indexOfKind("nothing"));
  page->spin();
  ASSERT_TRUE(spinUntil([&] {
    clock->advance(50);
    return page->currentAngle() > 0;
  }));
  clock->advance(100);
  QCoreApplication::processEvents();
  const int before = counter.paints;
  const qint64 turning = area->sliceLayer().cacheKey();
  clock->advance(4000);
  QCoreApplication::processEvents();
  EXPECT_GT(counter.paints - before, 10) << "the spin's frames";
  EXPECT_TRUE(page->spinning());
  EXPECT_EQ(area->overlayLayer().cacheKey(), overlayKey) << "the frame is painted once";
  EXPECT_EQ(area->sliceLayer().cacheKey(), turning) << "the slices are turned, not painted again";
  EXPECT_EQ(turning, slicesKey);
  // The request was sent above but isn't counted as seen yet (1 against 0), so the first wait ends
  // at once and the rest of the spin is played out.
  runSpin(page);
  const int afterSpin = counter.paints;
  clock->advance(5'000);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, afterSpin) << "no confetti for no prize, nothing at rest";
}

TEST_F(WheelPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
    // Takes one picture per call: builds a fresh page in the host, lets drive bring it to the
    // wanted moment, and saves it. The cool-down is cleared first because earlier pictures may
    // have spun.
    const auto shoot = [&](const QString& name, const std::function<void(WheelPage*)>& drive) {
      ShotSpec spec{name, [&](QWidget* host) {
                      wheel->endCooldown("demo");
                      auto* page = new WheelPage(*container, {}, host);
                      spinUntil([&] { return page->findChild<WheelArea*>("wheel_area") != nullptr; });
                      return page;
                    },
                    {size},
                    {}};
      spec.settle = [&] {
        // The settle step is given no page, so it looks for one among the visible top-level
        // windows.
        for (QWidget* top : QApplication::topLevelWidgets()) {
          if (auto* p = top->findChild<WheelPage*>(); p && top->isVisible()) drive(p);
        }
      };
      expectShots(saveShots(spec));
    };
    shoot("wheel_rest", [](WheelPage*) {});
    // Repeats the start of runSpin() by hand, since runSpin() would play the spin to its end. An
    // active timer shows that the animation has begun; 900 ms later the wheel is still turning.
    shoot("wheel_mid_spin", [&](WheelPage* p) {
      landOn(indexOfKind("coins"));
      p->spin();
      spinUntil([&] { return service.count("POST", "/wheel/spin") > spinsSeen_; });
      spinsSeen_ = service.count("POST", "/wheel/spin");
      for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
      spinUntil([&] { return clock->activeTimers() > 0; });
      clock->advance(900);
      QCoreApplication::processEvents();
    });
    shoot("wheel_win", [&](WheelPage* p) {
      landOn(indexOfKind("coins"));
      p->spin();
      runSpin(p);
      // Shortly after the stop, while the confetti is still in the air.
      clock->advance(350);
      QCoreApplication::processEvents();
    });
    shoot("wheel_nothing", [&](WheelPage* p) {
      landOn(indexOfKind("nothing"));
      p->spin();
      runSpin(p);
      clock->advance(2000);
      QCoreApplication::processEvents();
    });
  }
}

TEST_F(WheelPageTest, TheSpinButtonTakesTheKeyboardAndNamesItself) {
  QWidget window;
  WheelPage* page = open(window);
  // A widget gets keyboard focus just inside the active window, so the window is activated before
  // setFocus().
  QApplication::setActiveWindow(&window);
  QPushButton* button = spinButton(page);
  EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0);
  EXPECT_EQ(button->text(), L10n::t("wheel_spin"));
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Space);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/wheel/spin") == 1; }));
  EXPECT_EQ(page->findChild<WheelArea*>("wheel_area")->accessibleName(), L10n::t("wheel_title"));
}
