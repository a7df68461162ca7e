/*
 * Checks which addresses safeLaunch passes to the launcher and what it answers when the launcher
 * fails. A recording launcher stands in for the browser, so the tests compare the answer with what
 * was really handed over.
 */
#include "shared/views/safe_launch.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavrune;

namespace {

class SafeLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setUrlLauncherForTesting([this](const QUrl& url) {
      opened.append(url);
      return true;
    });
  }
  void TearDown() override { setUrlLauncherForTesting(nullptr); }
  QList<QUrl> opened;
};

}  // namespace

TEST_F(SafeLaunchTest, OpensOnlyWebAddresses) {
  struct Case {
    const char* url;
    bool opens;
  };
  // Only http and https pass. A bare host such as example.com has no scheme and is refused, not
  // completed.
  const Case cases[] = {
      {"https://tavrune.app/terms", true},
      {"http://example.com/a?b=c", true},
      {"HTTPS://Example.com/Path", true},  // the scheme's case does not matter
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"mailto:someone@example.com", false},
      {"tavrune://channels/1", false},
      {"ftp://example.com", false},
      {"example.com", false},
      {"", false},
      {"http://exa mple.com", false},  // does not parse
  };
  for (const Case& c : cases) {
    opened.clear();
    EXPECT_EQ(safeLaunch(c.url), c.opens) << c.url;
    // The count shows that a refused address did not reach the launcher at all.
    EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.url;
  }
  opened.clear();
  safeLaunch("HTTPS://Example.com/Path");
  ASSERT_EQ(opened.size(), 1);
  // QUrl lowers the scheme's case but keeps the path's, which a server may tell apart.
  EXPECT_EQ(opened.first().scheme(), "https");
  EXPECT_EQ(opened.first().path(), "/Path");
}

TEST_F(SafeLaunchTest, ALauncherFailureIsSwallowed) {
  setUrlLauncherForTesting([](const QUrl&) -> bool { throw std::runtime_error("no browser"); });
  // Starts as true, so the false below can only come from the call. This local hides the fixture's
  // list of the same name.
  bool opened = true;
  EXPECT_NO_THROW(opened = safeLaunch("https://tavrune.app"));
  EXPECT_FALSE(opened) << "a launcher that threw opened nothing";
  setUrlLauncherForTesting([](const QUrl&) { return false; });
  opened = true;
  EXPECT_NO_THROW(opened = safeLaunch("https://tavrune.app"));
  EXPECT_FALSE(opened) << "a refusing launcher is reported, so the caller can offer the link";
}
