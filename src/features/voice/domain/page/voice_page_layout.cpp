#include "features/voice/domain/page/voice_page_layout.h"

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

VoicePageLayout voicePageLayout(int width, bool showVideo, bool showChat, double chatWidth) {
  VoicePageLayout out;
  out.wide = width >= VoicePageLayoutSizes::kWideWidth;
  out.chatShown = out.wide && showChat;
  out.videoShown = showVideo || !out.chatShown;
  out.chatWidth = out.chatShown ? int(std::lround(clampVoiceChatWidth(chatWidth, width))) : 0;
  return out;
}

bool toggledVideoPane(bool showVideo, bool showChat) { return !showVideo || showChat ? !showVideo : showVideo; }

bool toggledChatPane(bool showChat, bool showVideo) { return !showChat || showVideo ? !showChat : showChat; }

}  // namespace tavrune
