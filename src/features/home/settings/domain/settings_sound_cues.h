#pragma once

#include <QString>

namespace tavrune {

// The cues the voice options play when switched on, and the preview of an
// own entrance sound, through the process's sound player (silent without
// one). A relative path is a file of the service.
void playJoinCue();
void playNotifyCue();
void previewSound(const QString& address);

}  // namespace tavrune
