#include "core/keybinds/voice_hotkey_actions.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/error/ignore_errors.h"
#include "core/voice_session/voice_session.h"

namespace tavrune {

VoiceHotkeyActions::VoiceHotkeyActions(VoiceSession& voice, QObject* parent) : QObject(parent), voice_(&voice) {}

bool VoiceHotkeyActions::inVoiceRoom() const { return voice_ && voice_->connected(); }

void VoiceHotkeyActions::runHotkeyAction(const QString& actionId) {
  if (!inVoiceRoom()) return;
  // A hotkey has no one to tell about a failed voice operation.
  if (actionId == QLatin1String("mute")) {
    ignoreErrors(mute());
  } else if (actionId == QLatin1String("deafen")) {
    ignoreErrors(voice_->toggleDeafen());
  } else if (actionId == QLatin1String("video")) {
    ignoreErrors(voice_->toggleCam());
  } else if (actionId == QLatin1String("screenshare")) {
    ignoreErrors(screenShare());
  } else if (actionId == QLatin1String("disconnect")) {
    ignoreErrors(voice_->leave());
  } else if (actionId == QLatin1String("noise")) {
    ignoreErrors(noise());
  }
}

QCoro::Task<> VoiceHotkeyActions::mute() {
  QPointer<VoiceHotkeyActions> self(this);
  const std::optional<QString> refusal = co_await voice_->toggleMic();
  if (self && refusal) show(*refusal);
}

QCoro::Task<> VoiceHotkeyActions::screenShare() {
  if (voice_->screenOn()) {
    co_await voice_->setScreenShare(false);
    co_return;
  }
  if (!picker_ || picking_) co_return;
  QPointer<VoiceHotkeyActions> self(this);
  const QString channel = voice_->channelId();
  picking_ = true;
  std::optional<ShareSource> choice;
  try {
    choice = co_await picker_();
  } catch (...) {
  }
  if (!self) co_return;
  picking_ = false;
  // The picker stays open as long as the user likes; the room may have
  // closed or changed meanwhile, and the session would mark a share as
  // running without a room to publish it in.
  if (!choice || !inVoiceRoom() || voice_->channelId() != channel) co_return;
  const std::optional<QString> source = choice->id;
  co_await voice_->setScreenShare(true, source, choice->isWindow);
}

QCoro::Task<> VoiceHotkeyActions::noise() {
  const bool on = !AppSettings::noise;
  AppSettings::noise = on;
  Prefs::setBool(QStringLiteral("noise"), on);
  QPointer<VoiceHotkeyActions> self(this);
  co_await voice_->reapplyMic();
  if (!self) co_return;
  show(t(QStringLiteral("noise_supp")) + QStringLiteral(": ") + t(on ? QStringLiteral("kb_on") : QStringLiteral("kb_off")));
}

void VoiceHotkeyActions::show(const QString& text) const {
  if (sink_) sink_(text);
}

VoiceHotkeyActions* installVoiceHotkeys(KeybindDispatcher& dispatcher, VoiceSession& voice) {
  auto* actions = new VoiceHotkeyActions(voice, &voice);
  HotkeyTarget* target = actions;
  dispatcher.setTarget(target);
  // No context object: the dispatcher is not one, and it outlives the session.
  QObject::connect(actions, &QObject::destroyed, [&dispatcher, target] {
    if (dispatcher.target() == target) dispatcher.setTarget(nullptr);
  });
  return actions;
}

}  // namespace tavrune
