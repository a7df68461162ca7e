#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/side_drawer.h"

#include "support/test_async.h"
#include "shared/widgets/ui_test_fixture.h"
#include "core/app_kernel/l10n.h"
#include "shared/view_shots.h"

#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrune;
using tavrune::testing::UiTest;

namespace {

class OverlayPanelsTest : public UiTest {
 protected:
  QLabel* content(const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text));
    l->setObjectName("panelContent");
    l->setMinimumHeight(200);
    return l;
  }
  void settle() { advance(300); }
};

}  // namespace

TEST_F(OverlayPanelsTest, SheetSlidesUpAndClosesOnAScrimTap) {
  BottomSheet* sheet = BottomSheet::open(window(), content("levels"));
  ASSERT_NE(sheet, nullptr);
  QSignalSpy closed(sheet, &OverlayPanel::closed);
  EXPECT_GE(sheet->panel()->geometry().top(), window()->height() - 5) << "starts below the edge";
  settle();
  const QRect panel = sheet->panel()->geometry();
  EXPECT_EQ(panel.bottom(), window()->height() - 1);
  EXPECT_EQ(panel.width(), 640);
  EXPECT_EQ(panel.left(), (window()->width() - 640) / 2);
  EXPECT_TRUE(sheet->findChild<QLabel*>("panelContent")->isVisible());

  QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(sheet->isClosing());
  settle();
  EXPECT_EQ(closed.count(), 1);
}

// Content that loads after the sheet opened (a list read from the service)
// grows the sheet, and content that goes gives the room back.
TEST_F(OverlayPanelsTest, AnOpenSheetFollowsItsContentsHeight) {
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->addWidget(new QLabel(QStringLiteral("loading")));
  BottomSheet* sheet = BottomSheet::open(window(), list);
  settle();
  const int opened = sheet->panel()->height();
  QList<QLabel*> loaded;
  for (int i = 0; i < 8; ++i) {
    loaded << new QLabel(QStringLiteral("row %1").arg(i));
    rows->addWidget(loaded.back());
  }
  tavrune::testing::settlePosted();
  EXPECT_GT(sheet->panel()->height(), opened + 80);
  EXPECT_EQ(sheet->panel()->geometry().bottom(), window()->height() - 1) << "still on the bottom edge";
  qDeleteAll(loaded);
  tavrune::testing::settlePosted();
  EXPECT_EQ(sheet->panel()->height(), opened);
  EXPECT_EQ(sheet->panel()->geometry().bottom(), window()->height() - 1);
}

TEST_F(OverlayPanelsTest, ATapOnTheSheetItselfKeepsItOpen) {
  BottomSheet* sheet = BottomSheet::open(window(), content("levels"));
  settle();
  QTest::mouseClick(sheet, Qt::LeftButton, {}, sheet->panel()->geometry().center());
  EXPECT_FALSE(sheet->isClosing());
}

TEST_F(OverlayPanelsTest, ShowBottomSheetCompletesWhenClosed) {
  bool done = false;
  auto task = tavrune::testing::launch([&]() -> QCoro::Task<> {
    co_await showBottomSheet(window(), content("menu"));
    done = true;
  });
  auto* sheet = window()->findChild<BottomSheet*>("bottomSheet");
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(done);
  QTest::keyClick(sheet, Qt::Key_Escape);
  settle();
  EXPECT_TRUE(done);
}

TEST_F(OverlayPanelsTest, ASheetWhoseWindowGoesStillCompletes) {
  bool done = false;
  auto task = tavrune::testing::launch([&]() -> QCoro::Task<> {
    co_await showBottomSheet(window(), content("menu"));
    done = true;
  });
  window_.reset();
  EXPECT_TRUE(tavrune::testing::spinUntil([&] { return done; }));
}

TEST_F(OverlayPanelsTest, WithoutAnimationsPanelsAppearAtOnce) {
  AppSettings::reduceMotion = true;
  BottomSheet* sheet = BottomSheet::open(window(), content("now"));
  EXPECT_EQ(sheet->panel()->geometry().bottom(), window()->height() - 1);
  QSignalSpy closed(sheet, &OverlayPanel::closed);
  sheet->dismiss();
  EXPECT_EQ(closed.count(), 1);
}

TEST_F(OverlayPanelsTest, DrawerComesFromTheLeadingEdge) {
  SideDrawer* drawer = SideDrawer::open(window(), content("nav"), 300);
  settle();
  EXPECT_EQ(drawer->panel()->geometry(), QRect(0, 0, 300, window()->height()));
  drawer->dismiss();
  settle();

  window()->setLayoutDirection(Qt::RightToLeft);
  SideDrawer* rtl = SideDrawer::open(window(), content("nav"), 300);
  settle();
  EXPECT_EQ(rtl->panel()->geometry(), QRect(window()->width() - 300, 0, 300, window()->height()));
}

// The panel's frame around its content is drawn in what the content paints
// behind itself, so a dark game sheet shows no light rim in the light theme.
TEST_F(OverlayPanelsTest, ThePanelTakesTheBackdropOfWhatItHolds) {
  applyTheme(brandTheme(false));
  const QColor dark(0x23, 0x27, 0x2A);
  const QColor surface = currentTheme().surface;
  const auto styled = [](const QString& sheet) {
    auto* w = new QWidget;
    w->setObjectName("held");
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(sheet);
    w->setMinimumHeight(200);
    return w;
  };
  const auto filled = [dark] {
    auto* w = new QWidget;
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, dark);
    w->setPalette(p);
    w->setMinimumHeight(200);
    return w;
  };
  struct Case {
    const char* name;
    std::function<QWidget*()> build;
    QColor expected;
  };
  const QList<Case> cases = {
      {"a plain label: the theme's surface", [this] { return content("menu"); }, surface},
      {"a style sheet background", [&] { return styled("#held{background:#23272A;}"); }, dark},
      {"a filled palette", filled, dark},
      {"a scroll area over a filled page", [&] {
         auto* scroll = new QScrollArea;
         scroll->setWidgetResizable(true);
         scroll->setWidget(filled());
         return static_cast<QWidget*>(scroll);
       }, dark},
      {"a style sheet that clears the background", [&] { return styled("#held{background:transparent;}"); }, surface},
      {"a style sheet for its children only", [&] { return styled("QLabel{color:white;}"); }, surface},
  };
  for (const Case& c : cases) {
    BottomSheet* sheet = BottomSheet::open(window(), c.build());
    settle();
    const QImage picture = sheet->panel()->grab().toImage();
    // Inside the panel's margin beside the content, clear of the rounded corners.
    EXPECT_EQ(QColor(picture.pixel(3, picture.height() / 2)).rgb(), c.expected.rgb()) << c.name;
    sheet->dismiss();
    settle();
  }
}

TEST_F(OverlayPanelsTest, NoContextOpensNothing) {
  EXPECT_EQ(BottomSheet::open(nullptr, new QLabel("x")), nullptr);
  EXPECT_EQ(SideDrawer::open(nullptr, new QLabel("x")), nullptr);
}

TEST_F(OverlayPanelsTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  const auto page = [](QWidget* host) {
    auto* text = new QLabel(t("settings"), host);
    text->move(24, 24);
  };
  expectShots(saveShots({"bottom_sheet", [&](QWidget* host) -> QWidget* {
                           page(host);
                           BottomSheet::open(host, new QLabel(t("notifications")));
                           return host;
                         },
                         {QSize(820, 560)}, [this] { advance(300); }}));
  expectShots(saveShots({"side_drawer", [&](QWidget* host) -> QWidget* {
                           page(host);
                           SideDrawer::open(host, new QLabel(t("settings")));
                           return host;
                         },
                         {QSize(820, 560)}, [this] { advance(300); }}));
}

// A drawer or sheet belongs to the page that opened it: a page pushed over
// that one (the page hidden, the window still shown) closes it, while the
// page moved to another parent and shown again in the same turn keeps it.
TEST_F(OverlayPanelsTest, APanelClosesWhenThePageThatOpenedItIsNoLongerShown) {
  auto* page = new QWidget(window());
  page->resize(window()->size());
  page->show();
  SideDrawer* drawer = SideDrawer::open(page, content("rail"));
  BottomSheet* sheet = BottomSheet::open(page, content("menu"));
  settle();
  QSignalSpy drawerClosed(drawer, &OverlayPanel::closed);
  QSignalSpy sheetClosed(sheet, &OverlayPanel::closed);

  auto* holder = new QWidget(window());
  holder->resize(window()->size());
  holder->show();
  page->setParent(holder);
  page->show();
  tavrune::testing::settlePosted();
  settle();
  EXPECT_EQ(drawerClosed.count(), 0) << "a page moved and shown again keeps its drawer";
  EXPECT_EQ(sheetClosed.count(), 0);

  page->hide();
  tavrune::testing::settlePosted();
  settle();
  EXPECT_EQ(drawerClosed.count(), 1) << "the drawer stayed over the page pushed in its place";
  EXPECT_EQ(sheetClosed.count(), 1);
}
