/*
 * Keeps one optional key for the process, which callers set through the returned reference.
 */
#include "core/chat_source/open_chat_key.h"

namespace tavrune {

std::optional<QString>& openChatKey() {
  static std::optional<QString> key;
  return key;
}

void releaseOpenChatKey(const QString& key) {
  if (openChatKey() == key) openChatKey().reset();
}

}  // namespace tavrune
