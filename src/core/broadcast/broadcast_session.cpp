/*
 * Creates the shared session on first use and never deletes it.
 */
#include "core/broadcast/broadcast_session.h"

namespace tavrune {

BroadcastSession& BroadcastSession::instance() {
  static BroadcastSession* session = new BroadcastSession();
  return *session;
}

}  // namespace tavrune
