/*
 * Keeps one program-wide value per factory type, so the code that registers a page builder and the
 * code that reads it need not know each other. A setter replaces the whole stored value; a getter
 * returns a reference to it, so a later set shows through references already held.
 */
#include "features/community/channels/presentation/channel_page_ports.h"

#include <utility>

namespace tavrune {

namespace {

template <typename T>
T& slot() {
  // Made on first use, one for each T, so the type itself is the key: two ports sharing one
  // function type would overwrite each other. Until it is set, it holds a default-constructed,
  // empty T.
  static T value;
  return value;
}

}  // namespace

void setForumPageFactory(ForumPageFactory factory) { slot<ForumPageFactory>() = std::move(factory); }
const ForumPageFactory& forumPageFactory() { return slot<ForumPageFactory>(); }

void setTextPageFactory(TextPageFactory factory) { slot<TextPageFactory>() = std::move(factory); }
const TextPageFactory& textPageFactory() { return slot<TextPageFactory>(); }

void setVoicePageFactory(VoicePageFactory factory) { slot<VoicePageFactory>() = std::move(factory); }
const VoicePageFactory& voicePageFactory() { return slot<VoicePageFactory>(); }

void setVoiceBarFactory(VoiceBarFactory factory) { slot<VoiceBarFactory>() = std::move(factory); }
const VoiceBarFactory& voiceBarFactory() { return slot<VoiceBarFactory>(); }

void setBroadcastPaneParts(BroadcastPaneParts parts) { slot<BroadcastPaneParts>() = std::move(parts); }
const BroadcastPaneParts& broadcastPaneParts() { return slot<BroadcastPaneParts>(); }

}  // namespace tavrune
