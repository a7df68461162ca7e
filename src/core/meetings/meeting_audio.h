#pragma once

#include <QObject>

namespace tavrune {

// The process-wide holder of the local per-participant meeting volumes and
// mutes, shared by every meeting view. Created on first use, never disposed.
class MeetingAudio : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  static MeetingAudio& instance();

 Q_SIGNALS:
  void changed();
};

}  // namespace tavrune
