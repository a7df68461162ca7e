#pragma once

namespace tavrune {

// The media stack lives in two modules of the program's own, loaded when
// first needed rather than with the program: the toolkit's audio and video
// (sound effects, devices, voice notes, recordings, the stream player) and
// WebRTC on GStreamer (voice rooms, meetings, broadcasts). A start that shows
// the sign-in page loads neither library.
enum class MediaModule { QtMedia, WebRtc };

// Loads the module once and has it register its parts; true when they are
// registered (now, earlier, or by a program that links them in). A module
// that cannot be loaded is logged once and leaves its parts unset: the
// features that need it say they are unavailable.
bool loadMediaModule(MediaModule module);

// For programs that link the parts in (the tests, the benches): their
// registration says so, and nothing is loaded.
void markMediaModuleRegistered(MediaModule module);

}  // namespace tavrune
