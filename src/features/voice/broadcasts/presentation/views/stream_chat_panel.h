#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;

namespace tavrune {

class BroadcastSession;

// The chat of a broadcast: the session's lines, newest at the bottom next to
// the input. A sent line shows when the service's chat event brings it back.
class StreamChatPanel : public QWidget {
  Q_OBJECT
 public:
  explicit StreamChatPanel(BroadcastSession& session, QWidget* parent = nullptr);

  QListWidget* lines() const { return lines_; }
  // Rebuilds from the session: lines are appended, and only the dropped
  // oldest ones removed.
  void sync();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void send();
  // Few lines sit at the bottom, next to the input: the list is only as
  // tall as they are until they fill it.
  void fitLines();

  BroadcastSession& session_;
  QListWidget* lines_ = nullptr;
  QLineEdit* input_ = nullptr;
};

}  // namespace tavrune
