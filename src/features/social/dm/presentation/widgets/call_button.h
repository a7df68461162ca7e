#pragma once

#include <QToolButton>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrune {

// The call icon of the conversation pages. Follows the call service and is
// disabled while it starts or accepts a call, so a second press cannot
// start a second call (and while no call starter is installed).
class CallButton : public QToolButton {
  Q_OBJECT
 public:
  CallButton(std::function<void()> onPressed, QWidget* parent = nullptr);

 private:
  void sync();
};

// Rings `peer` (or the group `groupId`) as `me` through the call starter;
// a refusal shows on `page` as a snack bar.
QCoro::Task<> startConversationCall(QWidget* page, QString me, QString peer, QString groupId);

}  // namespace tavrune
