#pragma once

#include <QtGlobal>

class QGuiApplication;

namespace tavrune {

// Leaves out two kinds of X input events the client receives and never uses,
// each of which had the toolkit's X reader thread and the GUI thread woken
// for nothing:
//  - the input extension's press of a wheel button (each notch is a press and
//    a release; the toolkit scrolls on the release or on the smooth-scroll
//    motion, and only stamps the window's user time on the press, which a
//    window manager without a separate user-time window echoes back as a
//    property change: a second wake-up per notch);
//  - the keyboard extension's state change of the pointer's buttons alone,
//    which the server sends every client for every click anywhere on the
//    display (modifier and group changes, which the keyboard reads, still
//    come).
// Does nothing off X11. Call once, after the application object exists.
void trimX11InputEvents(QGuiApplication& app);

// Whether `event` (an xcb event as the toolkit hands it to native filters)
// is the input extension's button press of a wheel button (4 to 7), the
// extension's major opcode being `inputOpcode`.
bool isWheelButtonPress(const void* event, quint8 inputOpcode);

}  // namespace tavrune
