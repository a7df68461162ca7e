#include "features/voice/voice/presentation/views/open_voice_hook.h"

#include <QObject>

namespace tavrune {

namespace {

struct OpenVoiceHookSlot {
  QPointer<QObject> owner;
  OpenVoiceHook::Open open;
};

OpenVoiceHookSlot& openVoiceHookSlot() {
  static OpenVoiceHookSlot slot;
  return slot;
}

}  // namespace

void OpenVoiceHook::install(QObject* owner, Open open) {
  openVoiceHookSlot() = OpenVoiceHookSlot{owner, std::move(open)};
}

void OpenVoiceHook::remove(QObject* owner) {
  OpenVoiceHookSlot& slot = openVoiceHookSlot();
  if (slot.owner == owner) slot = OpenVoiceHookSlot{};
}

bool OpenVoiceHook::registered() {
  const OpenVoiceHookSlot& slot = openVoiceHookSlot();
  return slot.owner && slot.open;
}

bool OpenVoiceHook::open(const QString& channelId) {
  if (!registered()) return false;
  // A copy: the hook may navigate, and navigating may replace the frame.
  const Open open = openVoiceHookSlot().open;
  return open(channelId);
}

}  // namespace tavrune
