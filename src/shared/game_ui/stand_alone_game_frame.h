#pragma once

#include <functional>

class QWidget;

namespace tavrune {

class VoiceSession;

// What a game page shown on its own (a match's, over the whole window) is
// framed by: the voice room of the session around it. The voice feature
// installs it at start-up.
using StandAloneGameFrame = std::function<QWidget*(VoiceSession& session, QWidget* game, QWidget* context)>;
void setStandAloneGameFrame(StandAloneGameFrame frame);

// The game page inside its frame, or the page itself while none is installed.
QWidget* framedStandAloneGame(VoiceSession& session, QWidget* game, QWidget* context);

}  // namespace tavrune
