#include "shared/widgets/settings_sidebar.h"

#include "shared/widgets/line_icons.h"
#include "shared/widgets/symbol_icon.h"
#include "shared/widgets/settings_cat_tile.h"
#include "shared/widgets/ui_test_fixture.h"
#include <QLineEdit>
#include <QCheckBox>
#include "core/app_kernel/l10n.h"
#include "shared/view_shots.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace tavrune;
using tavrune::testing::UiTest;

namespace {

class SettingsSidebarTest : public UiTest {
 protected:
  QLabel* label(const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text));
    l->setObjectName(QString::fromLatin1(text));
    return l;
  }
  SettingsCat* cat(const char* name, bool fill = false) { return new SettingsCat(symbolIcon("⚙"), name, fill); }

  CategorizedSettings* build(QList<QWidget*> views, int width = 1000) {
    auto* settings = new CategorizedSettings(std::move(views), window());
    window()->resize(width, 600);
    settings->resize(width, 600);
    settings->show();
    QApplication::processEvents();
    return settings;
  }
  QList<SettingsCatTile*> tiles(QWidget* root) { return root->findChildren<SettingsCatTile*>("settingsCatTile"); }
  bool shown(QWidget* root, const char* name) {
    auto* w = root->findChild<QWidget*>(name);
    return w && w->isVisible();
  }
};

}  // namespace

TEST_F(SettingsSidebarTest, HeadingsGroupTheViewsThatFollowThem) {
  auto* s = build({label("orphan"), cat("Profile"), label("name"), label("bio"), cat("Voice"), label("mic")});
  ASSERT_EQ(s->categoryCount(), 2);
  EXPECT_EQ(tiles(s).size(), 2);
  EXPECT_EQ(tiles(s)[0]->text(), "Profile");
  EXPECT_TRUE(shown(s, "name"));
  EXPECT_TRUE(shown(s, "bio"));
  EXPECT_FALSE(shown(s, "mic"));
  EXPECT_FALSE(shown(s, "orphan")) << "views before the first heading are dropped";

  QTest::mouseClick(tiles(s)[1], Qt::LeftButton);
  EXPECT_EQ(s->selected(), 1);
  EXPECT_TRUE(shown(s, "mic"));
  EXPECT_FALSE(shown(s, "name"));
  EXPECT_TRUE(tiles(s)[1]->isSelected());
  EXPECT_FALSE(tiles(s)[0]->isSelected());
}

TEST_F(SettingsSidebarTest, NoHeadingShowsNothing) {
  auto* s = build({label("a"), label("b")});
  EXPECT_EQ(s->categoryCount(), 0);
  EXPECT_TRUE(tiles(s).isEmpty());
  EXPECT_FALSE(shown(s, "a"));
  EXPECT_FALSE(shown(s, "settingsSidebar"));
}

TEST_F(SettingsSidebarTest, TwoHeadingsInARowGiveAnEmptyCategory) {
  auto* s = build({cat("Empty"), cat("Full"), label("x")});
  ASSERT_EQ(s->categoryCount(), 2);
  EXPECT_FALSE(shown(s, "x"));
  s->select(1);
  EXPECT_TRUE(shown(s, "x"));
}

TEST_F(SettingsSidebarTest, NarrowWidthShowsIconTilesAndKeepsTheSelection) {
  auto* s = build({cat("Profile"), label("name"), cat("Voice"), label("mic")});
  auto* sidebar = s->findChild<QWidget*>("settingsSidebar");
  EXPECT_EQ(sidebar->width(), 220);
  EXPECT_TRUE(tiles(s)[0]->toolTip().isEmpty());
  s->select(1);

  s->resize(719, 600);
  QApplication::processEvents();
  EXPECT_FALSE(s->isWide());
  EXPECT_EQ(sidebar->width(), 60);
  EXPECT_EQ(tiles(s)[1]->toolTip(), "Voice");
  EXPECT_EQ(s->selected(), 1);
  EXPECT_TRUE(shown(s, "mic"));

  s->resize(720, 600);
  QApplication::processEvents();
  EXPECT_TRUE(s->isWide());
  EXPECT_EQ(sidebar->width(), 220);
}

TEST_F(SettingsSidebarTest, AShrunkListKeepsAValidSelection) {
  auto* s = build({cat("A"), label("a"), cat("B"), label("b"), cat("C"), label("c")});
  s->select(2);
  auto* a = new QLabel("a2");
  a->setObjectName("a2");
  s->setViews({cat("A"), a});
  QApplication::processEvents();
  EXPECT_EQ(s->categoryCount(), 1);
  EXPECT_EQ(s->selected(), 0);
  EXPECT_TRUE(shown(s, "a2"));
}

TEST_F(SettingsSidebarTest, FillCategoriesFillThePaneOthersScroll) {
  auto* s = build({cat("Scroll"), label("s"), cat("Fill", true), label("f")});
  auto* pages = s->findChild<QStackedWidget*>("settingsPane");
  EXPECT_NE(qobject_cast<QScrollArea*>(pages->widget(0)), nullptr);
  EXPECT_EQ(qobject_cast<QScrollArea*>(pages->widget(1)), nullptr);
  s->select(1);
  QApplication::processEvents();
  auto* f = s->findChild<QWidget*>("f");
  EXPECT_EQ(f->width(), pages->width() - 24) << "the one view fills the pane inside 12 px";
}

TEST_F(SettingsSidebarTest, EmbeddedBodyPutsActionsAboveTheContent) {
  auto* action = new QPushButton("Create");
  auto* content = label("list");
  QWidget* body = embeddedSettingsBody({action}, content, window());
  body->resize(600, 400);
  body->show();
  QApplication::processEvents();
  EXPECT_LT(action->geometry().bottom(), content->geometry().top());
  EXPECT_EQ(action->geometry().right(), body->width() - 1) << "actions sit at the end";
  EXPECT_GT(content->height(), 300);

  auto* bare = label("bare");
  QWidget* plain = embeddedSettingsBody({}, bare, window());
  plain->resize(600, 400);
  plain->show();
  QApplication::processEvents();
  EXPECT_EQ(bare->geometry().top(), 0);
}

TEST_F(SettingsSidebarTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  const auto build = [](QWidget* host) -> QWidget* {
    auto* field = new QLineEdit;
    field->setPlaceholderText(t("language"));
    const QList<QWidget*> actions{new QPushButton(t("save"))};
    auto* body = new QLabel("Raiders · #general");
    body->setTextFormat(Qt::PlainText);
    auto* settings = new CategorizedSettings(
        {new SettingsCat(lineIcon(Glyph::atSign), t("account")), new QLabel(t("settings")), field,
         new QCheckBox(t("notifications")), new SettingsCat(lineIcon(Glyph::globe), t("appearance")),
         new QLabel(t("language")), new SettingsCat(lineIcon(Glyph::bellRing), t("notifications")),
         new SettingsCat(lineIcon(Glyph::code), t("shortcuts"), true), embeddedSettingsBody(actions, body)},
        host);
    return settings;
  };
  expectShots(saveShots({"settings_sidebar", build, {QSize(640, 560), QSize(820, 560), QSize(1400, 900)}, {}}), 3);
}
