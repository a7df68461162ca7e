#include "features/voice/voice/domain/page/voice_page_layout.h"
#include "features/voice/voice/domain/page/watch_clock.h"

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

struct LayoutCase {
  int width;
  VoicePageWants wants;
  bool chatShown;
  bool gameInRow;
  bool videoInRow;
  bool divider;
  int chatPane;
  int paneVideo;  // -1: no video over the chat
};

TEST(VoicePageLayoutTest, TheWidthTheWantedPanesAndTheGameDecideTheRow) {
  constexpr int kHeight = 560;
  const VoicePageWants both{true, true, 340, false, true};
  const auto wanting = [](bool video, bool chat, double width, bool game = false, bool tiles = true) {
    return VoicePageWants{video, chat, width, game, tiles};
  };
  const LayoutCase cases[] = {
      // Narrow: no chat pane, and the video fills the row even when hidden.
      {699, both, false, false, true, false, 0, -1},
      {699, wanting(false, true, 340), false, false, true, false, 0, -1},
      // At 700 the pane moves only between 260 and 340.
      {700, both, true, false, true, true, 340, -1},
      {700, wanting(true, true, 440), true, false, true, true, 340, -1},
      {700, wanting(true, true, 100), true, false, true, true, 260, -1},
      {1000, both, true, false, true, true, 340, -1},
      {1000, wanting(true, true, 440), true, false, true, true, 440, -1},
      {1000, wanting(true, true, 900), true, false, true, true, 640, -1},
      // Video hidden: the chat fills the row; chat hidden: the video does.
      {1000, wanting(false, true, 340), true, false, false, false, 0, -1},
      {1000, wanting(true, false, 340), false, false, true, false, 0, -1},
      // A game takes the first part; the room's video moves over the chat,
      // 9:16 of the pane's width, at most 45 % of the height.
      {1000, wanting(true, true, 340, true), true, true, false, true, 340, 191},
      {1000, wanting(false, true, 640, true), true, true, false, true, 640, 252},
      {1000, wanting(true, true, 340, true, false), true, true, false, true, 340, -1},
      {699, wanting(true, true, 340, true), false, true, false, false, 0, -1},
  };
  for (const LayoutCase& c : cases) {
    const VoicePageLayout got = voicePageLayout(c.width, kHeight, c.wants);
    const std::string at = std::to_string(c.width) + "/" + std::to_string(int(c.wants.chatWidth)) +
                           (c.wants.showVideo ? " video" : "") + (c.wants.showChat ? " chat" : "") +
                           (c.wants.game ? " game" : "") + (c.wants.tiles ? " tiles" : "");
    EXPECT_EQ(got.wide, c.width >= 700) << at;
    EXPECT_EQ(got.chatShown, c.chatShown) << at;
    EXPECT_EQ(got.gameInRow, c.gameInRow) << at;
    EXPECT_EQ(got.videoInRow, c.videoInRow) << at;
    EXPECT_EQ(got.divider, c.divider) << at;
    EXPECT_EQ(got.chatWidth, c.chatPane) << at;
    EXPECT_EQ(got.videoInPane, c.paneVideo >= 0) << at;
    if (c.paneVideo >= 0) EXPECT_EQ(got.paneVideoHeight, c.paneVideo) << at;
  }
}

// At the smallest window under a banner the row is short: the chat beside a
// game had its composer cut off below the video over it, so it goes to its
// sheet and the game takes the row.
TEST(VoicePageLayoutTest, AShortRowKeepsTheChatInItsSheet) {
  const VoicePageWants game{true, true, 340, true, true};
  const VoicePageWants noGame{true, true, 340, false, true};
  struct HeightCase {
    int height;
    const VoicePageWants& wants;
    bool chatShown;
  };
  const HeightCase cases[] = {
      {193, game, false},  // what 820x560 leaves the row under the sale banner
      {393, game, true},   // 393 less 177 of video leaves the chat its 200
      {300, game, false},
      {199, noGame, false},
      {200, noGame, true},
  };
  for (const HeightCase& c : cases) {
    const VoicePageLayout got = voicePageLayout(820, c.height, c.wants);
    EXPECT_EQ(got.chatShown, c.chatShown) << c.height << (c.wants.game ? " game" : "");
    EXPECT_EQ(got.wide, c.chatShown) << "the controls offer the sheet where the pane does not fit";
    if (c.wants.game) EXPECT_TRUE(got.gameInRow);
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
