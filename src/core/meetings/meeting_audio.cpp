/*
 * Returns one shared heap object, built once even under concurrent first calls.
 */
#include "core/meetings/meeting_audio.h"

namespace tavrune {

MeetingAudio& MeetingAudio::instance() {
  static MeetingAudio* audio = new MeetingAudio();
  return *audio;
}

}  // namespace tavrune
