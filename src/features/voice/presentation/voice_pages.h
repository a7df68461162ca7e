#pragma once

namespace tavrune {

class Router;
class SessionNotifier;

// Registers the voice feature's views with the app: the voice channel page
// of the channel pane, with its way back to the guild and the profile card,
// and the voice bar of the channel panel.
void installVoicePages(Router& router, SessionNotifier& session);

}  // namespace tavrune
