// A member's chip in the voice room's bar, met by the keyboard and a screen
// reader: Tab stops on it, Enter, Space and the reader's press are the tap
// (the member's profile), and the menu key opens another member's menu as a
// long press does.
#include "features/voice/voice/presentation/views/voice_member_chip.h"

#include "shared/a11y/accessible_kit.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrune;

TEST(VoiceMemberChipTest, TheKeysAndAReaderTapItAndOpenItsMenu) {
  installAccessibleKit();
  struct Case {
    const char* what;
    bool me;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int taps;
    int menus;
  };
  // The last two numbers are the taps and the menu requests expected from the key alone, before
  // the reader's press.
  const Case cases[] = {
      {"Enter on another's chip", false, Qt::Key_Return, Qt::NoModifier, 1, 0},
      {"Space on another's chip", false, Qt::Key_Space, Qt::NoModifier, 1, 0},
      {"the menu key on another's chip", false, Qt::Key_Menu, Qt::NoModifier, 0, 1},
      {"Shift+F10 on another's chip", false, Qt::Key_F10, Qt::ShiftModifier, 0, 1},
      {"Enter on the user's own chip", true, Qt::Key_Return, Qt::NoModifier, 1, 0},
      {"the menu key on the user's own chip, which has no menu", true, Qt::Key_Menu, Qt::NoModifier, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget window;
    VoiceChipLook look;
    look.member.name = c.me ? QStringLiteral("demo") : QStringLiteral("ayse");
    look.member.me = c.me;
    // The muted state gives the chip something to describe, which the check on the accessible
    // description needs.
    look.member.muted = true;
    // The menu is allowed for the user's own chip too, so the last case shows that `member.me`
    // alone keeps the menu key from opening one.
    auto* chip = new VoiceMemberChip(look, /*withMenu=*/true, &window);
    window.show();
    window.activateWindow();
    // Only an active window gives its widgets the keyboard focus; without this wait the focus
    // check below could fail by timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(chip->focusPolicy() & Qt::TabFocus) << "Tab never stops on the chip";
    QSignalSpy taps(chip, &VoiceMemberChip::tapped);
    QSignalSpy menus(chip, &VoiceMemberChip::menuRequested);
    chip->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(chip->hasFocus());
    QTest::keyClick(chip, c.key, c.mods);
    EXPECT_EQ(taps.count(), c.taps);
    EXPECT_EQ(menus.count(), c.menus);
    // Guarded because `first()` may not be called on an empty spy, which is what the menu-key
    // cases leave.
    if (c.taps > 0) EXPECT_EQ(taps.first().first().toString(), look.member.name);

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(chip);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_TRUE(face->text(QAccessible::Name).startsWith(look.member.name)) << face->text(QAccessible::Name).toStdString();
    EXPECT_FALSE(face->text(QAccessible::Description).isEmpty()) << "the mute badge is not told";
    ASSERT_NE(face->actionInterface(), nullptr);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    // The spy still holds the key's taps, so the press adds one to them: 2 after Enter, 1 after
    // the menu key.
    EXPECT_EQ(taps.count(), c.taps + 1) << "the reader's press is not the tap";
  }
}
