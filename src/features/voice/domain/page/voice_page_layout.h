#pragma once

namespace tavrune {

// How the voice page splits its width between the main area (the video or
// the channel's game) and the channel's text chat.
struct VoicePageLayout {
  bool wide = false;
  // The chat pane sits beside the main area (a narrow page opens the chat as a sheet).
  bool chatShown = false;
  // The video area (or "no video") is in the row.
  bool videoShown = true;
  // The chat pane's width while it shares the row with the video or a game.
  int chatWidth = 0;
};

struct VoicePageLayoutSizes {
  static constexpr int kWideWidth = 700;
  static constexpr double kChatStartWidth = 340;
  static constexpr double kChatMinWidth = 260;
  // What the video keeps beside the chat pane.
  static constexpr double kMainMinWidth = 360;
};

VoicePageLayout voicePageLayout(int width, bool showVideo, bool showChat, double chatWidth);

// The chat pane's width between its least and what leaves the main area its least.
double clampVoiceChatWidth(double wanted, int width);

// The pane toggles: one of the two panes stays; hiding the last one is
// refused and the flag stays as it was.
bool toggledVideoPane(bool showVideo, bool showChat);
bool toggledChatPane(bool showChat, bool showVideo);

}  // namespace tavrune
