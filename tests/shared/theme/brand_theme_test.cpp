/*
 * Checks how the chosen accent reaches the colours, fonts and style sheet the application draws
 * with. An accent comes in through setAccent or straight from AppSettings::accent, kBrand() reads
 * it back, and brandTheme(dark) builds a Theme that applyTheme puts on the whole application. The
 * accent and the revision counter outlive a test body, so the fixture sets the counter back before
 * a test counts changes. The last test draws a real dialog, since a wrong background shows in its
 * pixels and not in the theme's fields.
 */
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/revision_counter.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QDialog>
#include <QImage>
#include <QScrollArea>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace tavrune;
using tavrune::testing::UiTest;

namespace {

class BrandTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The steps below compare absolute revision numbers, so the count has to start at 0 whatever
    // ran before.
    brandRevision().resetForTesting();
  }
};

}  // namespace

TEST_F(BrandTest, AccentStartsAtTheDefaultAndFollowsTheStoredSetting) {
  EXPECT_EQ(kBrand().rgba(), 0xFF12B6A6u);
  // Writing the setting directly goes round setAccent; kBrand() has to read the stored value when
  // asked, not a copy taken earlier.
  AppSettings::accent = 0xFF5865F2;  // as the start-up load leaves it
  EXPECT_EQ(kBrand().rgba(), 0xFF5865F2u);
}

TEST_F(BrandTest, SetAccentTakesOnlyANewPreset) {
  QSignalSpy spy(&brandRevision(), &RevisionCounter::changed);
  struct Case {
    QRgb colour;
    QRgb expected;
    int revision;
  };
  // The steps share one accent and one counter, so their order matters: a refused colour must
  // leave what the step before it set. After 0xFF9B6BDF is taken at revision 1, 0x809B6BDF changes
  // neither.
  const Case steps[] = {
      {0xFF123456, 0xFF12B6A6, 0},  // not a preset
      {0xFF12B6A6, 0xFF12B6A6, 0},  // the current accent
      {0xFF9B6BDF, 0xFF9B6BDF, 1},
      {0x809B6BDF, 0xFF9B6BDF, 1},  // a preset's colour at another alpha is no preset
      {0xFFE0556E, 0xFFE0556E, 2},
      {0xFFE0556E, 0xFFE0556E, 2},
  };
  for (const Case& s : steps) {
    setAccent(QColor::fromRgba(s.colour));
    EXPECT_EQ(kBrand().rgba(), s.expected) << std::hex << s.colour;
    EXPECT_EQ(brandRevision().value(), s.revision) << std::hex << s.colour;
  }
  // Two accepted presets give two signals: a refused or repeated colour must not make listeners
  // redraw.
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(AppSettings::accent, 0xFFE0556Eu);
}

TEST_F(BrandTest, DarkAndLightThemesUseTheirSurfaces) {
  setAccent(QColor::fromRgba(0xFF3BA55D));
  const Theme dark = brandTheme(true);
  const Theme light = brandTheme(false);
  EXPECT_EQ(dark.brand.rgba(), 0xFF3BA55Du);
  EXPECT_EQ(dark.pageBackground.rgba(), 0xFF2C2F33u);
  EXPECT_EQ(dark.appBarBackground.rgba(), 0xFF23272Au);
  EXPECT_EQ(light.appBarBackground.rgba(), 0xFF3BA55Du);
  EXPECT_EQ(dark.appBarForeground, QColor(Qt::white));
  EXPECT_EQ(light.appBarForeground, QColor(Qt::white));
  EXPECT_EQ(dark.inputFill.rgba(), 0xFF1E2124u);
  EXPECT_EQ(light.inputFill, light.surfaceHighest);
  EXPECT_EQ(dark.inputBorder.rgb(), QColor(Qt::white).rgb());
  // Alpha may be held in 8 bits, where 0.08 becomes 20/255 = 0.0784, so an exact comparison could
  // fail.
  EXPECT_NEAR(dark.inputBorder.alphaF(), 0.08, 0.005);
  EXPECT_EQ(light.inputBorder, light.outlineVariant);
  EXPECT_EQ(dark.selection.rgb(), dark.brand.rgb());
  EXPECT_NEAR(dark.selection.alphaF(), 0.35, 0.01);
  EXPECT_DOUBLE_EQ(dark.focusedBorderWidth, 1.6);
  EXPECT_NE(light.pageBackground, dark.pageBackground);
}

TEST_F(BrandTest, SnackBarThemeByBrightnessAndWidth) {
  const SnackBarTheme dark = brandTheme(true).snackBar;
  const SnackBarTheme light = brandTheme(false).snackBar;
  EXPECT_EQ(dark.background.rgba(), 0xFF383A40u);
  EXPECT_EQ(light.background.rgba(), 0xFF313338u);
  EXPECT_EQ(dark.width, 400);
  EXPECT_EQ(dark.actionText, kBrand());
  EXPECT_EQ(dark.contentText, QColor(Qt::white));
  EXPECT_EQ(dark.radius, 10);
  EXPECT_EQ(dark.elevation, 6);
  // The width is optional: 400 in the theme above, unset here, so code that reads it must handle
  // both.
  EXPECT_FALSE(brandSnackBarTheme(true).width.has_value());
}

TEST_F(BrandTest, DisplayStylesUseTheBrandFaceAndTheRestStays) {
  const TextTheme base = defaultTextTheme();
  const TextTheme built = buildTextTheme(base);
  const std::pair<QFont, int> display[] = {
      {built.displayLarge, 34}, {built.displayMedium, 28}, {built.displaySmall, 22}, {built.headlineLarge, 22}};
  for (const auto& [font, size] : display) {
    // value(0) gives an empty string for an empty list, so a font without families fails the check
    // instead of stopping the run.
    EXPECT_EQ(font.families().value(0), "Cinzel");
    EXPECT_EQ(font.pixelSize(), size);
    EXPECT_DOUBLE_EQ(font.letterSpacing(), 0.5);
  }
  EXPECT_EQ(built.bodyMedium, base.bodyMedium);
  EXPECT_EQ(built.headlineMedium, base.headlineMedium);
  EXPECT_EQ(built.titleLarge, base.titleLarge);
}

TEST_F(BrandTest, ApplyingAThemeSetsThePaletteAndTheStyleSheet) {
  setAccent(QColor::fromRgba(0xFFE0A22C));
  applyTheme(brandTheme(false));
  EXPECT_FALSE(currentTheme().dark);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), brandTheme(false).pageBackground);
  EXPECT_EQ(QApplication::palette().color(QPalette::Link).rgba(), 0xFFE0A22Cu);
  // 0xFFE0A22C in decimal channels: E0 is 224, A2 is 162, 2C is 44, and the alpha FF is 255.
  EXPECT_TRUE(qApp->styleSheet().contains("rgba(224,162,44,255)")) << "buttons draw in the accent";
  applyTheme(brandTheme(true));
  EXPECT_TRUE(currentTheme().dark);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFF2C2F33u);
}

// A dialog's scrolled body (a bot's form, the add dialog, the slash sheet)
// stands on the dialog's surface in either theme, not on a band of the page's.
TEST_F(BrandTest, ADialogsScrolledBodyStandsOnTheDialogsSurface) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    applyTheme(brandTheme(dark));
    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    new QVBoxLayout(body);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    dialog.resize(300, 200);
    dialog.show();
    const QImage drawn = dialog.grab().toImage();
    // This point lies in the layout's margin, outside the scroll area, and so shows the dialog's
    // own ground. The centre checked next is drawn through the viewport and the empty body, either
    // of which could paint another colour.
    EXPECT_EQ(drawn.pixelColor(2, 2).name(), brandTheme(dark).surface.name());
    EXPECT_EQ(drawn.pixelColor(scroll->geometry().center()).name(), brandTheme(dark).surface.name())
        << "not the page's " << qPrintable(brandTheme(dark).pageBackground.name());
  }
}

