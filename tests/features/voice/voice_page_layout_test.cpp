#include "features/voice/domain/page/voice_page_layout.h"
#include "features/voice/domain/page/watch_clock.h"

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

struct LayoutCase {
  int width;
  bool showVideo;
  bool showChat;
  double chatWidth;
  bool wide;
  bool chatShown;
  bool videoShown;
  int chatPane;
};

TEST(VoicePageLayoutTest, TheWidthAndTheWantedPanesDecideTheRow) {
  const LayoutCase cases[] = {
      // Narrow: no chat pane, and the video fills the row even when hidden.
      {699, true, true, 340, false, false, true, 0},
      {699, false, true, 340, false, false, true, 0},
      // At 700 the pane moves only between 260 and 340.
      {700, true, true, 340, true, true, true, 340},
      {700, true, true, 440, true, true, true, 340},
      {700, true, true, 100, true, true, true, 260},
      {1000, true, true, 340, true, true, true, 340},
      {1000, true, true, 440, true, true, true, 440},
      {1000, true, true, 900, true, true, true, 640},
      // Video hidden: the chat fills the row; chat hidden: the video does.
      {1000, false, true, 340, true, true, false, 340},
      {1000, true, false, 340, true, false, true, 0},
  };
  for (const LayoutCase& c : cases) {
    const VoicePageLayout got = voicePageLayout(c.width, c.showVideo, c.showChat, c.chatWidth);
    const std::string at = std::to_string(c.width) + "/" + std::to_string(int(c.chatWidth)) +
                           (c.showVideo ? " video" : "") + (c.showChat ? " chat" : "");
    EXPECT_EQ(got.wide, c.wide) << at;
    EXPECT_EQ(got.chatShown, c.chatShown) << at;
    EXPECT_EQ(got.videoShown, c.videoShown) << at;
    EXPECT_EQ(got.chatWidth, c.chatPane) << at;
  }
}

TEST(VoicePageLayoutTest, OnePaneAlwaysStays) {
  struct Case {
    bool video, chat, videoAfterToggle, chatAfterToggle;
  } const cases[] = {
      {true, true, false, false},
      {false, true, true, true},   // hiding chat while video is hidden is refused
      {true, false, true, true},  // hiding video while chat is hidden is refused
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toggledVideoPane(c.video, c.chat), c.videoAfterToggle) << c.video << c.chat;
    EXPECT_EQ(toggledChatPane(c.chat, c.video), c.chatAfterToggle) << c.video << c.chat;
  }
}

TEST(WatchClockTest, WholeSecondsAsMinutesOrHours) {
  const std::pair<double, const char*> cases[] = {
      {65.9, "01:05"}, {3723, "1:02:03"}, {3599, "59:59"}, {3600, "1:00:00"},
      {0, "00:00"},    {-4, "00:00"},     {36000, "10:00:00"}, {425, "07:05"},
  };
  for (const auto& [seconds, shown] : cases) EXPECT_EQ(watchClock(seconds), QString::fromLatin1(shown)) << seconds;
}

}  // namespace
