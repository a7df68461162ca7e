#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QObject;

namespace tavrune {

// The home frame's way into a voice room while the frame is on screen: it
// opens the channel inside its guild and answers whether it could (a call
// room, or a channel no loaded guild holds, it cannot). Views floating over
// every page (the voice window) try it first and open the room as a page of
// its own otherwise.
class OpenVoiceHook {
 public:
  using Open = std::function<bool(const QString& channelId)>;

  // Registers `open` for as long as `owner` lives or until it removes it.
  static void install(QObject* owner, Open open);
  // Removes the hook when `owner` is the one that registered it.
  static void remove(QObject* owner);
  static bool registered();
  // False when no hook is registered or it could not open the room.
  static bool open(const QString& channelId);
};

}  // namespace tavrune
