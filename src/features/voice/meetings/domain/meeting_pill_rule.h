#pragma once

#include <QString>

namespace tavrune {

// What the return pill looks at in the media-room session.
struct MeetingPillFacts {
  bool inMeeting = false;
  bool hasRoom = false;
  QString channelId;
  bool viewOpen = false;
  QString meetingCode;
};

// Shown while the user is in a meeting whose page is closed. A direct call
// runs as a meeting without a code and never shows it; neither does a
// meeting still connecting (no room yet).
inline bool meetingPillShown(const MeetingPillFacts& f) {
  return f.inMeeting && f.hasRoom && !f.channelId.isEmpty() && !f.viewOpen && !f.meetingCode.isEmpty();
}

}  // namespace tavrune
