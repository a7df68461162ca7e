#pragma once

namespace tavrune {

// What the voice page's row is asked to hold: the panes the user wants,
// the chat pane's dragged width, whether the channel's game is open here and
// whether the room has video tiles.
struct VoicePageWants {
  bool showVideo = true;
  bool showChat = true;
  double chatWidth = 340;
  bool game = false;
  bool tiles = false;
};

// How the voice page splits its row between the main area (the channel's
// game, else the video) and the channel's text chat.
struct VoicePageLayout {
  // Room for the chat pane beside the first part, across and down.
  bool wide = false;
  // The chat pane sits in the row (a narrow page opens the chat as a sheet).
  bool chatShown = false;
  // The video is wanted in the row (or nothing else would be there).
  bool videoShown = true;
  // What the row's first part holds: the game, else the video when shown.
  bool gameInRow = false;
  bool videoInRow = true;
  // The strip between the first part and the chat pane.
  bool divider = false;
  // The chat pane's width beside the first part; 0 when it fills the row.
  int chatWidth = 0;
  // With a game in the row the room's video sits over the chat, this high.
  bool videoInPane = false;
  int paneVideoHeight = 0;
};

struct VoicePageLayoutSizes {
  static constexpr int kWideWidth = 700;
  static constexpr double kChatStartWidth = 340;
  static constexpr double kChatMinWidth = 260;
  // What the first part keeps beside the chat pane.
  static constexpr double kMainMinWidth = 360;
  // The share of the height the video over the chat may take.
  static constexpr double kPaneVideoShare = 0.45;
  // What the chat pane needs of the row's height below any video over it
  // (its title, a few lines, the composer): a shorter row, at the smallest
  // window under a banner, keeps the chat in its sheet.
  static constexpr int kChatMinHeight = 200;
};

VoicePageLayout voicePageLayout(int width, int height, const VoicePageWants& wants);

// The chat pane's width between its least and what leaves the main area its least.
double clampVoiceChatWidth(double wanted, int width);

// The pane toggles: one of the two panes stays; hiding the last one is
// refused and the flag stays as it was.
bool toggledVideoPane(bool showVideo, bool showChat);
bool toggledChatPane(bool showChat, bool showVideo);

}  // namespace tavrune
