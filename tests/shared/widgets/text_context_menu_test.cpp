/*
 * Covers the app's text context menu from its parts to the whole. The free functions come first:
 * the shortcut hint for an action on a platform, and the place of the card on a screen. Then the
 * menu widget is built from hand-made items to check rows, colours and clicks, and
 * textFieldMenuItems() is asked what a field offers in each state. The last tests open the menu
 * through a field's signal or a context menu event, as a user's request would, and check its look
 * without a compositor.
 */
#include "shared/widgets/text_context_menu.h"
#include "shared/desktop/window_blending.h"

#include "core/app_kernel/l10n.h"
#include "shared/widgets/text_menu_row.h"
#include "shared/widgets/ui_test_fixture.h"
#include "shared/view_shots.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

using namespace tavrune;
using tavrune::testing::UiTest;
using Kind = TextMenuItemKind;
using Platform = TextMenuPlatform;

namespace {

class TextContextMenuTest : public UiTest {
 protected:
  // Menus are top-level windows that a test may leave behind; they are found by object name and
  // deleted while the fixture's window and clock still exist.
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "appTextContextMenu") delete w;
    }
    UiTest::TearDown();
  }
  static QStringList labels(const std::vector<TextMenuItem>& items) {
    QStringList out;
    for (const auto& i : items) out << i.label;
    return out;
  }
};

}  // namespace

// An empty optional means that no hint is shown at all, which differs from an empty text.
// Kind::other has none even on a desktop, since it stands for no particular shortcut.
TEST(TextMenuHint, CommonActionsHaveShortcutsOnDesktopsOnly) {
  struct Case {
    Kind kind;
    Platform platform;
    std::optional<QString> hint;
  };
  const Case cases[] = {
      {Kind::cut, Platform::windows, "Ctrl+X"},      {Kind::copy, Platform::linuxDesktop, "Ctrl+C"},
      {Kind::paste, Platform::fuchsia, "Ctrl+V"},    {Kind::selectAll, Platform::windows, "Ctrl+A"},
      {Kind::cut, Platform::macos, "⌘X"},            {Kind::selectAll, Platform::macos, "⌘A"},
      {Kind::other, Platform::windows, std::nullopt}, {Kind::copy, Platform::android, std::nullopt},
      {Kind::paste, Platform::ios, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(textMenuHint(c.kind, c.platform), c.hint) << int(c.kind) << "/" << int(c.platform);
}

// With one point the card's corner goes there, flipping to the other side when it would cross the
// inset: 950 + 200 passes 992, so x becomes 950 - 200 = 750. With two points the card is centred
// on the first one's x, 500 - 100 = 400, and sits 8 above it, 400 - 150 - 8 = 242. Near the top
// that would be 60 - 158 = -98, so it goes 8 below the second point instead, 80 + 8 = 88.
TEST(TextMenuPlacement, StaysEightPixelsInsideTheScreen) {
  const QRect screen(0, 0, 1000, 800);
  const QSize card(200, 150);
  struct Case {
    const char* name;
    QPoint primary;
    std::optional<QPoint> secondary;
    int topPadding;
    QPoint expected;
  };
  const Case cases[] = {
      {"at the pointer", {100, 100}, std::nullopt, 0, {100, 100}},
      {"flips left at the right edge", {950, 100}, std::nullopt, 0, {750, 100}},
      {"flips up at the bottom", {100, 780}, std::nullopt, 0, {100, 630}},
      {"never past the inset", {2, 2}, std::nullopt, 0, {8, 8}},
      {"below the top padding", {100, 10}, std::nullopt, 30, {100, 38}},
      {"above a selection", {500, 400}, QPoint(520, 420), 0, {400, 242}},
      {"below a selection near the top", {500, 60}, QPoint(520, 80), 0, {400, 88}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placeTextMenu(screen, card, c.primary, c.secondary, c.topPadding), c.expected) << c.name;
  }
}

// Callers have to expect null when there is nothing to offer.
TEST_F(TextContextMenuTest, NoItemsNoCard) { EXPECT_EQ(appTextContextMenu({}, window()), nullptr); }

TEST_F(TextContextMenuTest, RowsCarryLabelsAndHintsAndRunTheirAction) {
  int copied = 0;
  std::vector<TextMenuItem> items{{Kind::copy, "Copy", [&] { ++copied; }}, {Kind::other, "Look up", nullptr}};
  AppTextContextMenu menu(items, window(), Platform::windows);
  menu.popup(QPoint(50, 50));
  const QList<TextMenuRow*> rows = menu.findChildren<TextMenuRow*>("textMenuRow");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0]->text(), "Copy");
  EXPECT_EQ(rows[0]->hint(), "Ctrl+C");
  EXPECT_FALSE(rows[1]->hint().has_value());
  // The widget is wider than the visible card by the shadow's margin on both sides, and the limits
  // below are for the card alone.
  const int cardWidth = menu.width() - 2 * AppTextContextMenu::kShadowMargin;
  EXPECT_GE(cardWidth, 168);
  EXPECT_LE(cardWidth, 288);
  QTest::mouseClick(rows[0], Qt::LeftButton);
  EXPECT_EQ(copied, 1);
  EXPECT_FALSE(menu.isVisible());
}

TEST_F(TextContextMenuTest, OnPhonesNoRowShowsAHint) {
  AppTextContextMenu menu({{Kind::cut, "Cut", nullptr}, {Kind::paste, "Paste", nullptr}}, window(), Platform::ios);
  for (auto* row : menu.findChildren<TextMenuRow*>()) EXPECT_FALSE(row->hint().has_value());
}

TEST_F(TextContextMenuTest, LightThemeCardIsWhiteDarkIsNot) {
  // Each call builds a new menu, so the card is painted in the theme applied at that moment.
  const auto cardCentre = [&] {
    AppTextContextMenu menu({{Kind::copy, "Copy", nullptr}}, window(), Platform::windows);
    // The menu is never shown here, so nothing has laid it out yet; it needs a size before it is
    // grabbed.
    menu.resize(menu.sizeHint());
    const QImage image = menu.grab().toImage();
    // Between the card's top edge and its first row.
    return QColor(image.pixel(image.width() / 2, AppTextContextMenu::kShadowMargin + 2));
  };
  // The fixture starts in the dark theme, so the first reading needs no applyTheme().
  EXPECT_EQ(cardCentre(), QColor(0x17, 0x19, 0x1D));
  applyTheme(brandTheme(false));
  EXPECT_EQ(cardCentre(), QColor(Qt::white));
}

// One field is taken through its states, each step building on the last. The clipboard is filled
// first because paste is offered here only on account of its text. With everything selected,
// select all is gone from the list.
TEST_F(TextContextMenuTest, LineEditOffersWhatItsStateAllows) {
  QApplication::clipboard()->setText("clip");
  QLineEdit edit("hello", window());
  EXPECT_EQ(labels(textFieldMenuItems(&edit)), (QStringList{t("paste"), t("select_all")}));
  edit.selectAll();
  EXPECT_EQ(labels(textFieldMenuItems(&edit)), (QStringList{t("cut"), t("copy"), t("paste")}));
  edit.setReadOnly(true);
  EXPECT_EQ(labels(textFieldMenuItems(&edit)), (QStringList{t("copy")}));
  edit.setReadOnly(false);
  // The text is still selected and the field is editable again, so only the password mode can be
  // what removes cut and copy.
  edit.setEchoMode(QLineEdit::Password);
  EXPECT_EQ(labels(textFieldMenuItems(&edit)), (QStringList{t("paste")})) << "a password never leaves the field";
  // With no text to select and nothing to paste, the list is empty, the case for which no menu is
  // made.
  QApplication::clipboard()->clear();
  QLineEdit empty(window());
  EXPECT_TRUE(textFieldMenuItems(&empty).empty());
}

TEST_F(TextContextMenuTest, ItemsActOnTheirField) {
  QPlainTextEdit edit(window());
  edit.setPlainText("some words");
  std::vector<TextMenuItem> items = textFieldMenuItems(&edit);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back().kind, Kind::selectAll);
  items.back().action();
  EXPECT_EQ(edit.textCursor().selectedText(), "some words");
  // A list reflects the field as it was when asked for, so it is fetched again now that there is a
  // selection. Cut comes first, which puts copy at index 1.
  items = textFieldMenuItems(&edit);
  ASSERT_EQ(items[1].kind, Kind::copy);
  items[1].action();
  EXPECT_EQ(QApplication::clipboard()->text(), "some words");
}

TEST_F(TextContextMenuTest, SelectableLabelsCopyTheirSelection) {
  QLabel label("service text", window());
  // A label can be read but not edited, so it offers select all or copy, depending on the
  // selection, and never cut or paste here.
  label.setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto items = textFieldMenuItems(&label);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, Kind::selectAll);
  items[0].action();
  items = textFieldMenuItems(&label);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, Kind::copy);
  items[0].action();
  EXPECT_EQ(QApplication::clipboard()->text(), "service text");
}

TEST_F(TextContextMenuTest, InstalledFieldsOpenTheAppsMenu) {
  auto* edit = new QLineEdit("abc", window());
  installAppTextContextMenu(edit);
  EXPECT_EQ(edit->contextMenuPolicy(), Qt::CustomContextMenu);
  // Emitting the signal stands in for the right click: under the custom policy Qt only emits it
  // and leaves the menu to whoever is connected.
  Q_EMIT edit->customContextMenuRequested(QPoint(5, 5));
  // Searching below the field also checks that the menu is parented to it, not to the window.
  auto* menu = edit->findChild<AppTextContextMenu*>("appTextContextMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_FALSE(menu->findChildren<TextMenuRow*>().isEmpty());
}

// Installed once for the application, every text field opens the app's
// menu, the ones nobody installed it on included (a text edit through its
// viewport); a field that chose its own menu keeps it.
TEST_F(TextContextMenuTest, EveryFieldOfTheAppOpensTheAppsMenu) {
  installAppTextContextMenus();
  auto* line = new QLineEdit("abc", window());
  auto* plain = new QPlainTextEdit("some text", window());
  auto* label = new QLabel("selectable", window());
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* own = new QLineEdit("own", window());
  // Any policy other than the default counts as the field's own choice here; this one asks for no
  // menu at all.
  own->setContextMenuPolicy(Qt::NoContextMenu);
  struct Case {
    const char* name;
    QWidget* field;
    QWidget* receiver;
    bool appMenu;
  };
  // The receiver is the widget under the pointer. A plain text edit shows its text in a viewport,
  // so the event arrives there while the menu is still looked up under the edit itself.
  const Case cases[] = {{"line edit", line, line, true},
                        {"plain text edit", plain, plain->viewport(), true},
                        {"selectable label", label, label, true},
                        {"own policy", own, own, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.field->show();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), c.receiver->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(c.receiver, &event);
    auto* menu = c.field->findChild<AppTextContextMenu*>("appTextContextMenu");
    EXPECT_EQ(menu != nullptr && menu->isVisible(), c.appMenu);
    // Closed before the check below, so a QMenu still visible is not the app's, and no popup is
    // left open for the next case.
    if (menu) menu->close();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      EXPECT_FALSE(qobject_cast<QMenu*>(w) && w->isVisible()) << "Qt's own menu";
    }
  }
}

TEST_F(TextContextMenuTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  const auto build = [](QWidget* host) -> QWidget* {
    auto* field = new QLineEdit("Raiders of the north", host);
    // With the text selected, the picture includes the cut and copy rows.
    field->selectAll();
    // Pictured without popping up: an open popup closes (and deletes itself)
    // when the host window shows.
    return appTextContextMenu(textFieldMenuItems(field), host);
  };
  expectShots(saveShots({"text_context_menu", build, {}, {}}));
}

// Without a compositor (a bare X server; the test platform has none) the
// transparent shadow's margin of a translucent popup came out as a black box
// around the card: the popup is drawn opaque there, the card to its edges.
TEST_F(TextContextMenuTest, WithoutACompositorTheCardIsDrawnOpaqueToItsEdges) {
  ASSERT_FALSE(windowsBlendWithWhatIsBehind()) << "the test platform has no compositor";
  AppTextContextMenu menu({{Kind::copy, "Copy", nullptr}}, window(), Platform::windows);
  // Both the attribute and the pixels are checked, as an opaque window could still leave its
  // margin in another colour.
  menu.resize(menu.sizeHint());
  EXPECT_FALSE(menu.testAttribute(Qt::WA_TranslucentBackground));
  const QImage image = menu.grab().toImage();
  // Two pixels in from opposite corners, where the shadow's margin would be; the colour is the
  // dark card's, as in the theme test above.
  for (const QPoint corner : {QPoint(2, 2), QPoint(image.width() - 3, image.height() - 3)}) {
    EXPECT_EQ(QColor(image.pixel(corner)), QColor(0x17, 0x19, 0x1D)) << "the margin is not the card";
  }
}
