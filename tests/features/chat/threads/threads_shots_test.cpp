// Renders the threads, thread view and forum views to PNG files for a
// look by eye. Runs only when TAVRUNE_SHOTS_DIR names a folder.
#include "features/chat/threads/presentation/pages/forum_channel_page.h"
#include "features/chat/threads/presentation/pages/thread_view_page.h"
#include "features/chat/threads/presentation/pages/threads_page.h"
#include "features/chat/threads/presentation/views/thread_message_list.h"

#include "app/tavrune_app.h"

#include "threads_pages_env.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QScrollBar>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Puts canned replies into the fake service before a page exists, so each page loads through its
// own requests and needs no live backend. SetUp fills dir, and save() builds its file paths from
// it.
class ThreadsShots : public ThreadsPagesEnv {
 protected:
  void SetUp() override {
    dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
    // An unset variable reads as an empty string. The fatal check leaves SetUp at once, and gtest
    // then skips the test body but still calls TearDown.
    ASSERT_FALSE(dir.isEmpty()) << "scripts/shots renders the pictures";
    QDir().mkpath(dir);
    const QJsonArray tags{QJsonObject{{"id", "bug"}, {"name", "Bug"}, {"emoji", "🐞"}},
                          QJsonObject{{"id", "idea"}, {"name", "Idea"}, {"emoji", "💡"}}};
    service.on("GET", "/threads",
               FakeReply::json(QJsonObject{{"threads", QJsonArray{
                   QJsonObject{{"id", "t1"}, {"title", "Weekend game night"}, {"by", "ayse"}, {"replies", 12}},
                   QJsonObject{{"id", "t2"}, {"title", "A very long thread title that goes on and on to test "
                                                         "how rows deal with text that cannot fit"},
                               {"by", "mehmet"}, {"replies", 3}},
                   QJsonObject{{"id", "t3"}, {"title", "Old patch notes"}, {"by", "demo"}, {"archived", true}}}}}));
    // Each message brings out another part of the bubble: reactions with one of the user's own, a
    // quoted reply on an edited message, and text long enough to wrap. The list must not be empty,
    // since AllPages replies to the first message.
    const QJsonArray few{
        QJsonObject{{"id", 1}, {"username", "ayse"}, {"text", "Who is in for Saturday? **8 pm**"},
                    {"reactions", QJsonArray{QJsonObject{{"emoji", "👍"}, {"count", 2}, {"mine", true}},
                                             QJsonObject{{"emoji", "🔥"}, {"count", 1}}}}},
        QJsonObject{{"id", 2}, {"username", "demo"}, {"text", "Count me in!"}, {"edited", true},
                    {"replyUser", "ayse"}, {"replyText", "Who is in for Saturday?"}},
        QJsonObject{{"id", 3}, {"username", "mehmet"},
                    {"text", "Same here, a longer message that wraps over more than one line in "
                             "the bubble so the layout shows how it grows."}}};
    // A long thread, for the view scrolled up with its jump button.
    QJsonArray many;
    // Gives ids 100 to 139 and texts numbered 1 to 40. i % 3 is 0 for i = 0, 3, 6, so demo, the
    // name AllPages passes to the page, writes one message and ayse the next two.
    for (int i = 0; i < 40; ++i) {
      many.append(QJsonObject{{"id", 100 + i}, {"username", i % 3 ? "ayse" : "demo"},
                              {"text", QStringLiteral("Message %1 of the long thread").arg(i + 1)}});
    }
    // The handler runs after SetUp has returned, so it holds copies of both lists. Every thread id
    // except t-long gets the short one.
    service.on("GET", "/threads/messages", [few, many](const RecordedRequest& request) {
      const bool longThread = request.query.queryItemValue("thread") == QLatin1String("t-long");
      return FakeReply::json(QJsonObject{{"messages", longThread ? many : few}});
    });
    service.on("GET", "/forum/posts",
               FakeReply::json(QJsonObject{
                   {"posts", QJsonArray{QJsonObject{{"id", "p1"}, {"title", "Dark mode for the overlay"},
                                                    {"by", "ayse"}, {"pinned", true}, {"replies", 4},
                                                    {"snippet", "The overlay is too bright at night."},
                                                    {"lastActivity", "2026-12-14T18:30:00Z"},
                                                    {"tags", QJsonArray{tags[1]}}},
                                        QJsonObject{{"id", "p2"}, {"title", "Voice drops after 10 minutes"},
                                                    {"by", "demo"}, {"replies", 1},
                                                    {"lastActivity", "2026-12-15T09:05:00Z"},
                                                    {"tags", QJsonArray{tags[0]}}},
                                        QJsonObject{{"id", "p3"}, {"title", "Old launcher"}, {"by", "mehmet"},
                                                    {"archived", true}}}},
                   {"tags", tags}}));
  }
  // Theme and language are process-wide, so they would leak into later tests. applyAppSettings
  // comes last because it has to act on the values the resets put back.
  void TearDown() override {
    AppSettings::resetForTesting();
    L10n::resetForTesting();
    TavruneApp::applyAppSettings();
  }

  void save(QWidget& page, const QString& name) {
    // Handling one event can post another, such as a layout request after a resize, so a single
    // pass may grab a half-arranged page.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    const QImage image = page.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
  }

  QString dir;
};

}  // namespace

// Three looks, two sizes and four pages give 24 files. Each page lives in its own block, so it is
// gone before the next is built.
TEST_F(ThreadsShots, AllPages) {
  struct Look {
    const char* name;
    bool dark;
    const char* lang;
  };
  const QList<Look> looks{{"dark", true, "en"}, {"light", false, "en"}, {"ar", true, "ar"}};
  for (const Look& look : looks) {
    AppSettings::darkTheme = look.dark;
    // The reset has to precede setLang, or it would drop the language just chosen. Pages are built
    // after applyAppSettings so they start in this look.
    L10n::resetForTesting();
    L10n::setLang(QString::fromLatin1(look.lang));
    TavruneApp::applyAppSettings();
    for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
      // For example dark_820x560, which makes threads_dark_820x560.png. Without look and size in
      // the name, later rounds would overwrite earlier pictures.
      const QString suffix =
          QStringLiteral("%1_%2x%3").arg(QLatin1String(look.name)).arg(size.width()).arg(size.height());
      {
        ThreadsPage page("c1", "general", recordingPusher());
        page.resize(size);
        page.show();
        // A page that does not finish loading fails here, and the fatal check ends the whole test,
        // leaving out the pictures still to come.
        ASSERT_TRUE(spinUntil([&] { return !page.loading(); }));
        save(page, QStringLiteral("threads_") + suffix);
      }
      {
        ThreadViewPage page("t1", "Weekend game night", "demo", "tok", ThreadMessageOps{});
        page.resize(size);
        page.show();
        ASSERT_TRUE(spinUntil([&] { return page.loaded(); }));
        page.setReplyTarget(page.messages().at(0));
        save(page, QStringLiteral("thread_view_") + suffix);
      }
      {
        ThreadViewPage page("t-long", "Weekend game night", "demo", "tok", ThreadMessageOps{});
        page.resize(size);
        page.show();
        ASSERT_TRUE(spinUntil([&] { return page.loaded(); }));
        // Zero is the top of the list. It has to wait for the load, because a scroll bar clamps
        // its value to its range, and without rows there is nothing to scroll over.
        page.list()->verticalScrollBar()->setValue(0);
        save(page, QStringLiteral("thread_view_scrolled_up_") + suffix);
      }
      {
        ForumChannelPage page("f1", "ideas", "demo", true, recordingPusher());
        page.resize(size);
        page.show();
        ASSERT_TRUE(spinUntil([&] { return !page.loading(); }));
        save(page, QStringLiteral("forum_") + suffix);
      }
    }
  }
}
