#pragma once

#include "core/keybinds/keybind_dispatcher.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrune {

class VoiceSession;

// The six hotkey actions over the voice session: "mute", "deafen", "video",
// "screenshare", "disconnect" and "noise". Each starts at once and nobody
// waits for it; a failure of the session is swallowed.
class VoiceHotkeyActions : public QObject, public HotkeyTarget {
  Q_OBJECT
 public:
  // What the user picked to share: a screen or a window.
  struct ShareSource {
    QString id;
    bool isWindow = false;
  };
  // Asks which screen or window to share; none when the user cancelled or
  // there is no window to ask over.
  using SourcePicker = std::function<QCoro::Task<std::optional<ShareSource>>()>;
  // A short message for the user; shows nothing when no window can.
  using MessageSink = std::function<void(const QString& text)>;

  explicit VoiceHotkeyActions(VoiceSession& voice, QObject* parent = nullptr);

  void setSourcePicker(SourcePicker picker) { picker_ = std::move(picker); }
  void setMessageSink(MessageSink sink) { sink_ = std::move(sink); }

  // A room is open and its channel id is set.
  bool inVoiceRoom() const override;
  // Nothing runs outside a room, whoever calls.
  void runHotkeyAction(const QString& actionId) override;

 private:
  QCoro::Task<> mute();
  QCoro::Task<> screenShare();
  QCoro::Task<> noise();
  void show(const QString& text) const;

  QPointer<VoiceSession> voice_;
  SourcePicker picker_;
  MessageSink sink_;
  // The source picker is open; another press does not stack a second one.
  bool picking_ = false;
};

// Makes the session's actions the dispatcher's target. The actions live as
// long as the session, and the dispatcher forgets them when they go.
VoiceHotkeyActions* installVoiceHotkeys(KeybindDispatcher& dispatcher, VoiceSession& voice);

}  // namespace tavrune
