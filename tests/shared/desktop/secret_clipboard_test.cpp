#include "shared/desktop/secret_clipboard.h"

#include "core/time/clock.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

QString onClipboard() { return QGuiApplication::clipboard()->text(); }

}  // namespace

TEST(SecretClipboard, ASecretLeavesTheClipboardAfterAMinuteUnlessSomethingElseCameSince) {
  ScopedVirtualClock clock;
  struct Case {
    const char* name;
    // What the user copies after the secret (nothing: "").
    QString copiedSince;
    QString left;
  };
  const Case cases[] = {
      {"still on the clipboard: taken off", "", ""},
      {"the user copied something else: theirs stays", "a recipe", "a recipe"},
  };
  for (const Case& c : cases) {
    copySecret(QStringLiteral("live_5f2c_key"));
    ASSERT_EQ(onClipboard(), "live_5f2c_key") << c.name;
    if (!c.copiedSince.isEmpty()) QGuiApplication::clipboard()->setText(c.copiedSince);
    clock->advance(kSecretClipboardMs - 1);
    EXPECT_EQ(onClipboard(), c.copiedSince.isEmpty() ? QStringLiteral("live_5f2c_key") : c.copiedSince) << c.name;
    clock->advance(1);
    EXPECT_EQ(onClipboard(), c.left) << c.name;
  }

  // A second secret copied half-way through has its own full minute.
  copySecret(QStringLiteral("first"));
  clock->advance(kSecretClipboardMs / 2);
  copySecret(QStringLiteral("second"));
  clock->advance(kSecretClipboardMs / 2);
  EXPECT_EQ(onClipboard(), "second");
  clock->advance(kSecretClipboardMs / 2);
  EXPECT_EQ(onClipboard(), "");
}
