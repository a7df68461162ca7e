// The census's checks on small windows made to hold one fault each: every
// check must find its fault, and stay quiet on the mended window.
#include "census/census_checks.h"

#include "core/app_kernel/l10n.h"
#include "shared/status/app_layer.h"
#include "shared/theme/theme.h"
#include "shared/theme/tone.h"
#include "shared/typography/script_fallbacks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace tavrune;
using census::Finding;

namespace {

class CensusChecks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    installScriptFallbacks();
    applyTheme(brandTheme(true));
  }
  void SetUp() override {
    window.resize(400, 300);
    window.show();
  }
  void settle() { QApplication::processEvents(); }
  static QStringList rulesOf(const QList<Finding>& found) {
    QStringList rules;
    for (const Finding& f : found) rules << f.rule + QStringLiteral(": ") + f.where + QStringLiteral(" ") + f.detail;
    return rules;
  }
  static bool has(const QList<Finding>& found, const QString& rule, const QString& name) {
    for (const Finding& f : found) {
      if (f.rule == rule && f.where.contains(name)) return true;
    }
    return false;
  }

  QWidget window;
};

}  // namespace

TEST_F(CensusChecks, AButtonCoveredByASiblingOverlaps) {
  auto* under = new QPushButton(QStringLiteral("Join"), &window);
  under->setObjectName(QStringLiteral("under"));
  under->setGeometry(20, 20, 120, 40);
  auto* over = new QPushButton(QStringLiteral("Map"), &window);
  over->setObjectName(QStringLiteral("over"));
  over->setGeometry(100, 30, 120, 40);
  under->show();
  over->show();
  settle();
  const QList<Finding> found = census::overlappingControls(&window);
  EXPECT_TRUE(has(found, QStringLiteral("overlap"), QStringLiteral("under"))) << rulesOf(found).join('\n').toStdString();
  over->move(160, 20);
  settle();
  EXPECT_TRUE(census::overlappingControls(&window).isEmpty());
}

// A control cut by a parent that does not scroll it fails; one a scroll area
// can bring into view does not; one outside the window fails.
TEST_F(CensusChecks, AControlCutByItsParentOrOutsideTheWindow) {
  auto* box = new QWidget(&window);
  box->setGeometry(0, 0, 100, 50);
  auto* cut = new QPushButton(QStringLiteral("Send"), box);
  cut->setObjectName(QStringLiteral("cut"));
  cut->setGeometry(60, 5, 80, 30);
  auto* scroll = new QScrollArea(&window);
  scroll->setGeometry(0, 100, 200, 80);
  auto* content = new QWidget;
  content->resize(180, 400);
  auto* far = new QPushButton(QStringLiteral("Far"), content);
  far->setObjectName(QStringLiteral("far"));
  far->setGeometry(10, 300, 80, 30);
  scroll->setWidget(content);
  auto* outside = new QPushButton(QStringLiteral("Out"), &window);
  outside->setObjectName(QStringLiteral("outside"));
  outside->setGeometry(350, 280, 80, 30);
  box->show();
  scroll->show();
  outside->show();
  settle();
  const QList<Finding> found = census::cutControls(&window);
  EXPECT_TRUE(has(found, QStringLiteral("cut"), QStringLiteral("'cut'"))) << rulesOf(found).join('\n').toStdString();
  EXPECT_TRUE(has(found, QStringLiteral("outside"), QStringLiteral("outside")));
  EXPECT_FALSE(has(found, QStringLiteral("cut"), QStringLiteral("far")));
  EXPECT_EQ(found.size(), 2);
}

TEST_F(CensusChecks, ALayerOverAControlOfThePage) {
  auto* send = new QPushButton(QStringLiteral("Send"), &window);
  send->setObjectName(QStringLiteral("send"));
  send->setGeometry(20, 240, 100, 40);
  auto* notice = new QLabel(QStringLiteral("A guest is waiting"), &window);
  markAppLayer(notice);
  notice->setGeometry(0, 230, 400, 30);
  send->show();
  notice->show();
  settle();
  EXPECT_TRUE(has(census::coveringLayers(&window), QStringLiteral("covered"), QStringLiteral("send")));
  notice->move(0, 0);
  settle();
  EXPECT_TRUE(census::coveringLayers(&window).isEmpty());
}

TEST_F(CensusChecks, ALabelCutWithoutAnEllipsisAndAShownTextKey) {
  auto* label = new QLabel(QStringLiteral("A long broadcast title that cannot fit"), &window);
  label->setObjectName(QStringLiteral("title"));
  label->setGeometry(10, 10, 80, 20);
  label->show();
  settle();
  const QSet<QString> keys = census::textKeysShownAsThemselves();
  ASSERT_TRUE(keys.contains(QStringLiteral("accept")));
  EXPECT_TRUE(has(census::unfitTexts(&window, keys), QStringLiteral("unfit"), QStringLiteral("title")));
  // Elided as the elided label does, it fits.
  label->setText(label->fontMetrics().elidedText(label->text(), Qt::ElideRight, 80));
  settle();
  EXPECT_TRUE(census::unfitTexts(&window, keys).isEmpty()) << rulesOf(census::unfitTexts(&window, keys)).join('\n').toStdString();
  // A word-wrapped label too low for its lines is cut as well.
  label->setWordWrap(true);
  label->setText(QStringLiteral("one two three four five six seven eight"));
  settle();
  EXPECT_TRUE(has(census::unfitTexts(&window, keys), QStringLiteral("unfit"), QStringLiteral("title")));
  label->setWordWrap(false);
  label->setText(QStringLiteral("accept"));
  settle();
  EXPECT_TRUE(has(census::unfitTexts(&window, keys), QStringLiteral("key"), QStringLiteral("title")));
}

TEST_F(CensusChecks, AButtonNarrowerThanItsText) {
  auto* button = new QPushButton(QStringLiteral("Browse the directory"), &window);
  button->setObjectName(QStringLiteral("browse"));
  button->setGeometry(10, 10, 60, 36);
  button->show();
  settle();
  EXPECT_TRUE(has(census::unfitTexts(&window, {}), QStringLiteral("unfit"), QStringLiteral("browse")));
  button->resize(button->sizeHint());
  settle();
  EXPECT_TRUE(census::unfitTexts(&window, {}).isEmpty());
}

// An emoji from a monochrome face, a digit from another face than its text's.
TEST_F(CensusChecks, AnEmojiFromAMonochromeFaceOrADigitFromAnotherFace) {
  auto* star = new QLabel(QString::fromUtf8("\u2B50 4.5"), &window);
  star->setObjectName(QStringLiteral("star"));
  star->setGeometry(10, 10, 200, 30);
  QFont symbols(QStringLiteral("Noto Sans Symbols2"));
  symbols.setFamilies({QStringLiteral("Noto Sans Symbols2")});
  star->setFont(symbols);
  star->show();
  settle();
  const QList<Finding> found = census::wrongGlyphs(&window);
  EXPECT_TRUE(has(found, QStringLiteral("glyph"), QStringLiteral("star"))) << rulesOf(found).join('\n').toStdString();
  bool emojiNamed = false;
  for (const Finding& f : found) emojiNamed |= f.detail.contains(QStringLiteral("not the colour face"));
  EXPECT_TRUE(emojiNamed);
  // In the application font the fallbacks take the star from the colour face.
  star->setFont(QApplication::font());
  settle();
  EXPECT_TRUE(census::wrongGlyphs(&window).isEmpty()) << rulesOf(census::wrongGlyphs(&window)).join('\n').toStdString();
}

// A palette the application style sheet overrides is not the colour drawn;
// a tone is.
TEST_F(CensusChecks, APaletteColourTheStyleSheetOverrides) {
  auto* leave = new QPushButton(QStringLiteral("Leave"), &window);
  leave->setObjectName(QStringLiteral("leave"));
  leave->setGeometry(10, 10, 160, 40);
  QPalette dim = leave->palette();
  dim.setColor(QPalette::ButtonText, QColor(0xFF, 0x00, 0x00));
  leave->setPalette(dim);
  leave->show();
  settle();
  EXPECT_TRUE(has(census::wrongColours(&window), QStringLiteral("colour"), QStringLiteral("leave")));
  leave->setPalette(QPalette());
  leave->setAttribute(Qt::WA_SetPalette, false);
  setTone(leave, Tone::danger);
  settle();
  EXPECT_TRUE(census::wrongColours(&window).isEmpty()) << rulesOf(census::wrongColours(&window)).join('\n').toStdString();
  // A palette on a label, which the sheet does not colour, holds.
  auto* label = new QLabel(QStringLiteral("Locked"), &window);
  label->setGeometry(10, 60, 160, 30);
  QPalette grey = label->palette();
  grey.setColor(QPalette::WindowText, QColor(0x00, 0xC0, 0x00));
  label->setPalette(grey);
  QFont big = label->font();
  big.setPixelSize(20);
  big.setBold(true);
  label->setFont(big);
  label->show();
  settle();
  EXPECT_TRUE(census::wrongColours(&window).isEmpty());
}

namespace {

// A label that paints its text in a grey of its own, whatever it was given.
class GreyInkLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawText(contentsRect(), int(alignment()), text());
  }
};

}  // namespace

// A colour a widget's own style sheet gives it ("color:" alone, or under a
// selector naming the widget) is the colour drawn; one its painting ignores
// is found.
TEST_F(CensusChecks, AWidgetsOwnStyleSheetColourThatIsNotDrawn) {
  QFont big = window.font();
  big.setPixelSize(20);
  big.setBold(true);
  auto* ignored = new GreyInkLabel(QStringLiteral("Delete"), &window);
  ignored->setObjectName(QStringLiteral("ignored"));
  ignored->setGeometry(10, 10, 160, 30);
  ignored->setFont(big);
  ignored->setStyleSheet(QStringLiteral("color:#ED4245;"));
  auto* selected = new GreyInkLabel(QStringLiteral("Locked"), &window);
  selected->setObjectName(QStringLiteral("selected"));
  selected->setGeometry(10, 50, 160, 30);
  selected->setFont(big);
  selected->setStyleSheet(QStringLiteral("QLabel#selected { color: rgba(0, 192, 0, 255); }"));
  ignored->show();
  selected->show();
  settle();
  QList<Finding> found = census::wrongColours(&window);
  EXPECT_TRUE(has(found, QStringLiteral("colour"), QStringLiteral("ignored"))) << rulesOf(found).join('\n').toStdString();
  EXPECT_TRUE(has(found, QStringLiteral("colour"), QStringLiteral("selected")));
  delete ignored;
  delete selected;
  // A dimmed ink (a colour with alpha) drawn over nothing of the label's own
  // keeps its colour in the grab, its alpha apart.
  for (const char* sheet : {"color:#ED4245;", "QLabel { color: rgba(237, 66, 69, 1.0); }", "color:rgba(255,255,255,190);"}) {
    auto* drawn = new QLabel(QStringLiteral("Delete"), &window);
    drawn->setGeometry(10, 10, 160, 30);
    drawn->setFont(big);
    drawn->setStyleSheet(QString::fromLatin1(sheet));
    drawn->show();
    settle();
    found = census::wrongColours(&window);
    EXPECT_TRUE(found.isEmpty()) << sheet << ": " << rulesOf(found).join('\n').toStdString();
    delete drawn;
  }
}

TEST_F(CensusChecks, AnUnnamedButtonOrOneTabNeverReaches) {
  auto* icon = new QToolButton(&window);
  icon->setObjectName(QStringLiteral("icon_only"));
  icon->setGeometry(10, 10, 32, 32);
  icon->setFocusPolicy(Qt::StrongFocus);
  icon->show();
  auto* mouseOnly = new QPushButton(QStringLiteral("Play"), &window);
  mouseOnly->setObjectName(QStringLiteral("mouse_only"));
  mouseOnly->setGeometry(60, 10, 80, 32);
  mouseOnly->setFocusPolicy(Qt::NoFocus);
  mouseOnly->show();
  settle();
  QList<Finding> found = census::unreachableControls(&window);
  EXPECT_TRUE(has(found, QStringLiteral("unnamed"), QStringLiteral("icon_only"))) << rulesOf(found).join('\n').toStdString();
  EXPECT_TRUE(has(found, QStringLiteral("untabbable"), QStringLiteral("mouse_only")));
  EXPECT_FALSE(has(found, QStringLiteral("unnamed"), QStringLiteral("mouse_only")));
  icon->setAccessibleName(QStringLiteral("Close"));
  mouseOnly->setFocusPolicy(Qt::StrongFocus);
  settle();
  found = census::unreachableControls(&window);
  EXPECT_TRUE(found.isEmpty()) << rulesOf(found).join('\n').toStdString();
}

// An exclusive row (all time / this week) keeps one Tab stop once one of it
// has had the focus; the arrows reach the rest, so none is unreachable. A
// row whose every button gave up Tab is.
TEST_F(CensusChecks, AnExclusiveRowIsReachedThroughTheOneTabStopsOn) {
  QList<QPushButton*> row;
  for (const char* name : {"scope_all", "scope_week"}) {
    auto* scope = new QPushButton(QString::fromLatin1(name), &window);
    scope->setObjectName(QString::fromLatin1(name));
    scope->setCheckable(true);
    scope->setAutoExclusive(true);
    scope->setGeometry(10 + 100 * int(row.size()), 10, 90, 32);
    scope->show();
    row << scope;
  }
  row.first()->setChecked(true);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  row.first()->setFocus(Qt::TabFocusReason);
  settle();
  ASSERT_FALSE(row.last()->focusPolicy() & Qt::TabFocus) << "the style keeps one Tab stop per exclusive row";
  QList<Finding> found = census::unreachableControls(&window);
  EXPECT_FALSE(has(found, QStringLiteral("untabbable"), QStringLiteral("scope_week"))) << rulesOf(found).join('\n').toStdString();
  row.first()->setFocusPolicy(Qt::NoFocus);
  found = census::unreachableControls(&window);
  EXPECT_TRUE(has(found, QStringLiteral("untabbable"), QStringLiteral("scope_week")));
}
