#pragma once

#include <QString>

#include <optional>

namespace tavrune {

// The conversation key of the chat page opened last, for the whole process;
// notifications skip the conversation on screen.
std::optional<QString>& openChatKey();

// Clears the key only while it still names `key`: a page opened later keeps its own.
void releaseOpenChatKey(const QString& key);

}  // namespace tavrune
