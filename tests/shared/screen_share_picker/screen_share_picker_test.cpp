#include "shared/screen_share_picker/capture_source_picker.h"
#include "shared/screen_share_picker/screen_share_picker.h"
#include "shared/widgets/toggle_switch.h"

#include "core/app_kernel/settings_test_fixture.h"
#include "shared/view_shots.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class FixedSources : public CaptureSourceLister {
 public:
  QList<CaptureSource> sources(QSize) override {
    QImage thumb(160, 90, QImage::Format_RGB32);
    thumb.fill(QColor(0xFF3A6EA5));
    return {{"screen:0", "Screen 1", CaptureSource::Type::screen, thumb},
            {"screen:1", "Screen 2", CaptureSource::Type::screen, thumb},
            {"window:77", "<b>Editor</b> — notes.txt", CaptureSource::Type::window, {}}};
  }
};

class ScreenSharePickerTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    L10n::setTableForTesting({});
    L10n::resetForTesting();
    L10n::setLang("en");
    window.resize(800, 700);
    window.show();
  }

  static QDialog* dialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "screenShareDialog" && w->isVisible()) return qobject_cast<QDialog*>(w);
    }
    return nullptr;
  }

  std::optional<std::optional<ScreenShareChoice>> result;
  QCoro::Task<> pickInto() { result = co_await pickScreenShare(&window, sources); }

  FixedSources sources;
  QWidget window;
};

}  // namespace

TEST_F(ScreenSharePickerTest, ChoosingAWindowOrAScreenSaysWhich) {
  for (const bool windows : {true, false}) {
    SCOPED_TRACE(windows);
    result.reset();
    auto task = pickInto();
    ASSERT_TRUE(spinUntil([] { return dialog() != nullptr; }));
    auto* picker = dialog()->findChild<CaptureSourcePicker*>();
    EXPECT_EQ(picker->findChild<QLabel*>("shareTitle")->text(), t("share_pick_title"));
    if (windows) QTest::mouseClick(picker->findChild<QPushButton*>("shareTabWindow"), Qt::LeftButton);
    auto* list = picker->findChild<QListWidget*>("shareSources");
    ASSERT_EQ(list->count(), windows ? 1 : 2);
    if (windows) EXPECT_EQ(list->item(0)->text(), "<b>Editor</b> — notes.txt");  // shown as written
    list->setCurrentRow(windows ? 0 : 1);
    QTest::mouseClick(picker->findChild<QPushButton*>("shareStart"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->sourceId, windows ? "window:77" : "screen:1");
    EXPECT_EQ((*result)->isWindow, windows);
  }
}

TEST_F(ScreenSharePickerTest, ThePointerSwitchActsAtOnceAndSurvivesACancel) {
  initWith({});
  AppSettings::desktopPointer = true;
  auto task = pickInto();
  ASSERT_TRUE(spinUntil([] { return dialog() != nullptr; }));
  auto* toggle = dialog()->findChild<ToggleSwitch*>("sharePointerSwitch");
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_EQ(dialog()->findChild<QLabel*>("sharePointerTitle")->text(), t("desktop_pointer"));
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_FALSE(AppSettings::desktopPointer);
  EXPECT_EQ(Prefs::getBool("desktopPointer"), false);

  QTest::mouseClick(dialog()->findChild<QPushButton*>("shareCancel"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, std::nullopt);
  EXPECT_FALSE(AppSettings::desktopPointer);
}

// The pointer strip was a white band under the dark card.
TEST_F(ScreenSharePickerTest, ThePointerStripIsAsDarkAsTheCardAbove) {
  initWith({});
  auto task = pickInto();
  ASSERT_TRUE(spinUntil([] { return dialog() != nullptr; }));
  settlePosted();
  auto* strip = dialog()->findChild<QWidget*>("sharePointerStrip");
  ASSERT_TRUE(strip);
  const QImage shot = strip->grab().toImage();
  const QColor middle = shot.pixelColor(shot.width() / 2, 2);
  EXPECT_LT(middle.lightness(), 60) << middle.name().toStdString();
  const QColor text = dialog()->findChild<QLabel*>("sharePointerTitle")->palette().color(QPalette::WindowText);
  EXPECT_GT(text.lightness(), 150) << "dark text on the dark strip";
  QTest::mouseClick(dialog()->findChild<QPushButton*>("shareCancel"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
}

TEST_F(ScreenSharePickerTest, WithoutWindowsTheWindowTabIsOff) {
  class ScreensOnly : public CaptureSourceLister {
   public:
    QList<CaptureSource> sources(QSize) override { return {{"screen:0", "Screen 1", CaptureSource::Type::screen, {}}}; }
  } screensOnly;
  ScreenSharePicker picker(screensOnly);
  EXPECT_FALSE(picker.findChild<QPushButton*>("shareTabWindow")->isEnabled());
  EXPECT_TRUE(picker.findChild<QPushButton*>("shareTabScreen")->isChecked());
}

TEST_F(ScreenSharePickerTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  expectShots(saveViewShots("screen_share_picker", [this] { return new ScreenSharePicker(sources); }));
}
