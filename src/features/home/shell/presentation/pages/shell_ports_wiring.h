#pragma once

namespace tavrune {

// Gives the frame's logic the running client's desktop, voice session and
// session hooks (appShellPorts), and drops the frame state at sign-out.
// Called once by the UI layer before the first frame opens.
void installAppShellPorts();

}  // namespace tavrune
