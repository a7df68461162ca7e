/*
 * Runs the rename, password change and account deletion of the settings page through their
 * dialogs, and checks what is sent and what becomes of the session. The tests sign in, script a
 * reply and hand the section's coroutine to answer(), which starts it, fills in the dialog it
 * opens and waits for its end. The request body, the snack text and the session's name and token
 * are compared afterwards.
 */
#include "core/app_kernel/server_error_text.h"
#include "core/session/session_notifier.h"
#include "features/home/settings/presentation/sections/account_section.h"
#include "features/home/settings/presentation/sections/settings_form_dialog.h"

#include "features/home/settings/settings_page_env.h"

#include <QLineEdit>
#include <QPushButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class AccountActionsTest : public SettingsPageEnv {
 protected:
  // Signing out on both sides of a test lets each one choose its own name and token, with nothing
  // carried over.
  AccountActionsTest() { session().signOut(); }
  ~AccountActionsTest() override { session().signOut(); }

  // Turns the event loop until a visible top-level window has this object name, since the dialog
  // need not be up when the flow has just started. Hidden windows are passed over, so a closed
  // dialog that still exists is not mistaken for the new one. Gives null when the time runs out or
  // the window is not a T.
  template <typename T>
  T* topLevel(const QString& name) {
    T* found = nullptr;
    spinUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible()) found = qobject_cast<T*>(w);
      }
      return found != nullptr;
    }, 2000);
    return found;
  }

  // Runs `flow`, fills the dialog of that name and presses `button`.
  void answer(std::function<QCoro::Task<>()> flow, const QString& dialogName, const QStringList& values,
              const QString& button) {
    bool done = false;
    // The flow cannot simply be awaited here, because it waits for the dialog that the lines below
    // have to answer. done is set after the flow returns, so it also covers the request and
    // whatever follows it.
    auto run = launch([&]() -> QCoro::Task<> {
      co_await flow();
      done = true;
    });
    auto* dialog = topLevel<SettingsFormDialog>(dialogName);
    // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
    ASSERT_NE(dialog, nullptr) << dialogName.toStdString();
    // Values are matched to fields by position, so their order in the list matters.
    for (int i = 0; i < values.size(); ++i) dialog->field(i)->setText(values[i]);
    dialog->findChild<QPushButton*>(button)->click();
    ASSERT_TRUE(spinUntil([&] { return done; }));
  }

  AccountSection* section() {
    open();
    selectCategory("account");
    return find<AccountSection>("account_section");
  }
};

}  // namespace

// The typed name is trimmed before sending, "  ada_2 " going out as "ada_2". The session then
// takes the spelling the service settled on, "Ada_2", together with the new token.
TEST_F(AccountActionsTest, ARenameWithATokenSignsInUnderTheSettledName) {
  session().signIn("ada", "tok");
  AccountSection* s = section();
  service.on("POST", "/account/username", FakeReply::json(QJsonObject{{"token", "t2"}, {"username", "Ada_2"}}));
  answer([s] { return s->changeUsername(); }, "change_uname_h_dialog", {"  ada_2 "}, "change");
  EXPECT_EQ(onlyBody("POST", "/account/username"), (QJsonObject{{"username", "ada_2"}}));
  EXPECT_EQ(session().username(), std::optional<QString>("Ada_2"));
  EXPECT_EQ(session().token(), std::optional<QString>("t2"));
  EXPECT_EQ(snackText(), t("uname_changed"));
}

// A reply that brings no token ends the session, although the rename itself succeeded.
TEST_F(AccountActionsTest, ARenameWithoutATokenSignsOut) {
  session().signIn("ada", "tok");
  AccountSection* s = section();
  service.on("POST", "/account/username", FakeReply::json(QJsonObject{{"username", "ADA"}}));
  // Only letter case differs: still sent.
  answer([s] { return s->changeUsername(); }, "change_uname_h_dialog", {"ADA"}, "change");
  EXPECT_EQ(service.count("POST", "/account/username"), 1);
  EXPECT_FALSE(session().signedIn());
}

// An unchanged name is stopped before it reaches the service, so no reply is scripted for it. A
// refused name does go out, and then the old name has to stay in the session.
TEST_F(AccountActionsTest, TheSameNameOrARefusalChangesNothing) {
  session().signIn("ada", "tok");
  AccountSection* s = section();
  answer([s] { return s->changeUsername(); }, "change_uname_h_dialog", {"ada"}, "change");
  EXPECT_EQ(service.count("POST", "/account/username"), 0);
  service.on("POST", "/account/username", FakeReply::error("username already taken", 409));
  answer([s] { return s->changeUsername(); }, "change_uname_h_dialog", {"admin"}, "change");
  EXPECT_EQ(session().username(), std::optional<QString>("ada"));
  EXPECT_EQ(snackText(), tServerError("username already taken", "error_short"));
}

TEST_F(AccountActionsTest, APasswordChangeWithoutATokenKeepsTheSession) {
  session().signIn("ada", "tok");
  AccountSection* s = section();
  service.on("POST", "/account/password", FakeReply::json(QJsonObject{{"ok", true}}));
  answer([s] { return s->changePassword(); }, "change_password_dialog", {" old ", "new-pass-1"}, "change");
  // Passwords go out as typed: the spaces around " old " stay, unlike those around a new user
  // name.
  EXPECT_EQ(onlyBody("POST", "/account/password"), (QJsonObject{{"oldPassword", " old "}, {"newPassword", "new-pass-1"}}));
  EXPECT_EQ(snackText(), t("pw_changed"));
  EXPECT_EQ(session().token(), std::optional<QString>("tok"));

  // A reply that does bring a token replaces the session's, so tok becomes t9.
  service.on("POST", "/account/password", FakeReply::json(QJsonObject{{"token", "t9"}}));
  answer([s] { return s->changePassword(); }, "change_password_dialog", {"a", "b"}, "change");
  EXPECT_EQ(session().token(), std::optional<QString>("t9"));
}

TEST_F(AccountActionsTest, AWrongDeletePasswordKeepsTheAccount) {
  session().signIn("ada", "tok");
  AccountSection* s = section();
  service.on("POST", "/account/delete", FakeReply::error("bad", 403));
  // A 403 is shown as a wrong password, with a text of its own in place of the service's "bad".
  answer([s] { return s->deleteAccount(); }, "del_acc_dialog", {"nope"}, "del_acc");
  EXPECT_EQ(onlyBody("POST", "/account/delete"), (QJsonObject{{"password", "nope"}}));
  EXPECT_EQ(snackText(), t("wrong_pw"));
  EXPECT_TRUE(session().signedIn());
}
