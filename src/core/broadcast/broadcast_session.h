#pragma once

#include <QObject>

namespace tavrune {

// The process-wide live-broadcast session; the broadcast pages and the
// watch view share it. Created on first use, never disposed.
class BroadcastSession : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  static BroadcastSession& instance();

 Q_SIGNALS:
  void changed();
};

}  // namespace tavrune
