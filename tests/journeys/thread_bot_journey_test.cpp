/*
 * Presses a bot's button inside a thread and checks that the service receives that button's ids.
 * The fixture opens the threads page; the test then opens one thread after another until
 * botButtonOf finds a button it can press. That helper reads the list's computed row layouts,
 * because the buttons are painted parts of a row and not widgets that could be found by name.
 */
#include "journey_client.h"
#include "journey_fixture.h"

#include "features/chat/threads/presentation/views/thread_message_layout.h"
#include "features/chat/threads/presentation/views/thread_message_list.h"

#include <gtest/gtest.h>

#include <optional>

namespace tavrune::journeys {

namespace {

// A bot button of the open thread: where it is drawn and what it sends.
struct ThreadButton {
  QRect at;  // in the list's viewport
  QString customId;
  qint64 messageId = 0;
};

// Searches from the last row up and gives nullopt when there is no list or no button fits.
std::optional<ThreadButton> botButtonOf(ThreadMessageList* list) {
  if (!list) return std::nullopt;
  for (int row = int(list->messages().size()) - 1; row >= 0; --row) {
    const std::shared_ptr<const ThreadRowLayout> layout = list->rowLayout(row);
    if (!layout) continue;
    for (const RowPart& part : layout->parts.parts) {
      // Links, disabled buttons and buttons without an id are passed over, as the test needs a
      // press that sends a customId.
      if (part.kind != RowPart::Kind::Button || part.customId.isEmpty() || part.link || !part.enabled) continue;
      // Scrolling comes before rowRect is read, since it moves the rows. A part at (10, 40) in a
      // row whose corner is then at (0, 200) gives a click at (10, 240).
      list->scrollTo(list->model()->index(row, 0));
      QCoreApplication::processEvents();
      const QRect rect = list->rowRect(row);
      return ThreadButton{part.rect.toRect().translated(rect.topLeft()), part.customId,
                          list->messages().at(row).value(QLatin1String("id")).toInteger()};
    }
  }
  return std::nullopt;
}

// Opens the threads of the demo guild's "general" channel.
class ThreadBotJourney : public SignedInJourney {
 protected:
  void SetUp() override {
    SignedInJourney::SetUp();
    if (stopped()) return;
    openChannel(QStringLiteral("g-demo"), QStringLiteral("c-general"));
    JourneyClient::clickOn(QStringLiteral("act_threads"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("threads_page")), nullptr) << "the threads page did not open";
    ASSERT_TRUE(client.settleReceived("GET", "/threads"));
  }
};

}  // namespace

TEST_F(ThreadBotJourney, ABotButtonInAThreadReachesTheService) {
  std::optional<ThreadButton> button;
  ThreadMessageList* list = nullptr;
  // The first thread with a bot button in it.
  for (int at = 0; !button; ++at) {
    // No row within two seconds means the threads have run out; the check after the loop then
    // reports it.
    QWidget* row = JourneyClient::waitFor(QStringLiteral("thread_row_%1").arg(at), 2000);
    if (!row) break;
    // Counted before the click, so an earlier thread's load cannot pass for this one: after two
    // loads it waits for a third.
    const int loads = client.received("GET", "/threads/messages");
    JourneyClient::click(row);
    ASSERT_TRUE(client.settleReceived("GET", "/threads/messages", loads + 1)) << "thread " << at << " loaded nothing";
    list = JourneyClient::waitFor<ThreadMessageList>(QStringLiteral("thread_messages"));
    ASSERT_NE(list, nullptr);
    button = botButtonOf(list);
    // Goes back only when nothing was found; otherwise the thread stays open and the list is still
    // there for the press.
    if (!button) JourneyClient::clickOn(QStringLiteral("app_bar_back"));
  }
  ASSERT_TRUE(button) << "no thread holds a bot button";

  // The click goes to the viewport because the button's rectangle is in its coordinates.
  JourneyClient::click(list->viewport(), Qt::LeftButton, button->at);
  ASSERT_TRUE(client.settleReceived("POST", "/interactions/component")) << "the press reached no interaction";
  const QJsonObject body = client.service().last("POST", "/interactions/component")->jsonObject();
  EXPECT_EQ(body.value("customId").toString(), button->customId);
  EXPECT_EQ(body.value("messageId").toInteger(), button->messageId);
}

}  // namespace tavrune::journeys
