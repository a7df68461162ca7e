// A line that tells whose turn it is or how a game ended is heard the
// moment what it says changes, and only then.
#include "shared/a11y/live_line.h"

#include "shared/a11y/accessible_kit.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tavrune {
namespace {

// What a screen reader is told: each name change, with the name it reads then.
struct Heard {
  QAccessible::Event type;
  QString name;
  QAccessible::Role role;
};
QList<Heard>* heard = nullptr;

void listen(QAccessibleEvent* event) {
  if (!heard || (event->type() != QAccessible::NameChanged && event->type() != QAccessible::Alert)) return;
  QAccessibleInterface* iface = event->accessibleInterface();
  if (!iface || (iface->role() != QAccessible::StatusBar && iface->role() != QAccessible::AlertMessage)) return;
  heard->append({event->type(), iface->text(QAccessible::Name), iface->role()});
}

class LiveLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installAccessibleKit();
    QAccessible::installUpdateHandler(&listen);
    // As a screen reader starting up would.
    QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    ASSERT_NE(platform, nullptr);
    platform->setActive(true);
    heard = &told;
    window.resize(300, 200);
    new QVBoxLayout(&window);
    window.show();
  }
  void TearDown() override {
    heard = nullptr;
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
  }
  QStringList names() const {
    QStringList out;
    for (const Heard& h : told) {
      if (h.type == QAccessible::NameChanged) out << h.name;
    }
    return out;
  }
  // A page's body built anew for a state, its turn line inside it; the old
  // body goes once the new one shows, as the pages swap them.
  QLabel* rebuild(const QString& text) {
    auto* next = new QWidget(&window);
    window.layout()->addWidget(next);
    auto* line = new QLabel(text, next);
    line->setObjectName(QStringLiteral("turnLine"));
    setLiveLine(line, text);
    next->show();
    delete body;
    body = next;
    return line;
  }

  QList<Heard> told;
  QWidget window;
  QWidget* body = nullptr;
};

TEST_F(LiveLineTest, ALineBuiltAnewForEachStateTellsOnlyAChange) {
  ASSERT_TRUE(QAccessible::isActive());
  QLabel* line = rebuild(QStringLiteral("Your turn"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->role(), QAccessible::StatusBar);
  EXPECT_EQ(names(), QStringList{"Your turn"});
  rebuild(QStringLiteral("Your turn"));
  EXPECT_EQ(names(), QStringList{"Your turn"}) << "the same turn, built again, was told again";
  rebuild(QStringLiteral("Waiting for the other player"));
  EXPECT_EQ(names(), (QStringList{"Your turn", "Waiting for the other player"}));
  // The game ends: the turn line goes; the next game's first turn is news.
  delete body;
  body = nullptr;
  rebuild(QStringLiteral("Waiting for the other player"));
  EXPECT_EQ(names().size(), 3) << "the first turn of a new game went unsaid";
}

TEST_F(LiveLineTest, ALineKeptInPlaceTellsItsTurnNotItsSecondsAndAResultIsAnAlert) {
  auto* pill = new QLabel(&window);
  pill->setObjectName(QStringLiteral("pill"));
  window.layout()->addWidget(pill);
  pill->show();
  for (int seconds : {30, 29, 28}) {
    pill->setText(QStringLiteral("Your turn · %1s").arg(seconds));
    setLiveLine(pill, QStringLiteral("Your turn"));
  }
  EXPECT_EQ(names(), QStringList{"Your turn"}) << "the seconds going down were told";
  EXPECT_EQ(QAccessible::queryAccessibleInterface(pill)->text(QAccessible::Name), QStringLiteral("Your turn"));
  pill->setText(QStringLiteral("Waiting"));
  setLiveLine(pill, QStringLiteral("Waiting"));
  EXPECT_EQ(names(), (QStringList{"Your turn", "Waiting"}));

  told.clear();
  auto* result = new QLabel(QStringLiteral("You win!"), &window);
  setLiveLine(result, result->text(), LiveLineKind::Result);
  EXPECT_TRUE(told.isEmpty()) << "told before it could be seen";
  window.layout()->addWidget(result);
  result->show();
  ASSERT_EQ(told.size(), 2);
  EXPECT_EQ(told[0].name, QStringLiteral("You win!"));
  EXPECT_EQ(told[0].role, QAccessible::AlertMessage);
  EXPECT_EQ(told[1].type, QAccessible::Alert);
}

}  // namespace
}  // namespace tavrune
