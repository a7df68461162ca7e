#include "features/voice/voice/domain/page/voice_page_layout.h"

#include <algorithm>
#include <cmath>

namespace tavrune {

double clampVoiceChatWidth(double wanted, int width) {
  using S = VoicePageLayoutSizes;
  // A wide page leaves at least 340 above the least, so the bounds never cross;
  // a narrower width only ever reaches here through a stale drag.
  const double upper = std::max(S::kChatMinWidth, double(width) - S::kMainMinWidth);
  return std::clamp(wanted, S::kChatMinWidth, upper);
}

VoicePageLayout voicePageLayout(int width, int height, const VoicePageWants& wants) {
  using S = VoicePageLayoutSizes;
  VoicePageLayout out;
  const bool videoOverChat = wants.game && wants.tiles;
  const double paneVideo =
      videoOverChat ? std::clamp(clampVoiceChatWidth(wants.chatWidth, width) * 9.0 / 16.0, 0.0, height * S::kPaneVideoShare) : 0.0;
  out.wide = width >= S::kWideWidth && height - paneVideo >= S::kChatMinHeight;
  out.chatShown = out.wide && wants.showChat;
  out.videoShown = wants.showVideo || !out.chatShown;
  out.gameInRow = wants.game;
  out.videoInRow = !wants.game && out.videoShown;
  const bool firstPart = out.gameInRow || out.videoInRow;
  out.divider = firstPart && out.chatShown;
  if (out.chatShown && firstPart) out.chatWidth = int(std::lround(clampVoiceChatWidth(wants.chatWidth, width)));
  out.videoInPane = wants.game && out.chatShown && wants.tiles;
  if (out.videoInPane) {
    const double tall = out.chatWidth * 9.0 / 16.0;
    out.paneVideoHeight = int(std::lround(std::clamp(tall, 0.0, height * S::kPaneVideoShare)));
  }
  return out;
}

bool toggledVideoPane(bool showVideo, bool showChat) { return !showVideo || showChat ? !showVideo : showVideo; }

bool toggledChatPane(bool showChat, bool showVideo) { return !showChat || showVideo ? !showChat : showChat; }

}  // namespace tavrune
