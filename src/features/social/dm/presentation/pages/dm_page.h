#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QLabel;

namespace tavrune {

class GroupDmController;
class ProviderContainer;

// One one-to-one conversation: the peer in the app bar with the call and
// mute buttons, the text chat page below.
class DMPage : public QWidget {
  Q_OBJECT
 public:
  DMPage(QString token, QString me, QString peer, QWidget* parent = nullptr);

  const QString& peer() const { return peer_; }
  QCoro::Task<> startCall();

 Q_SIGNALS:
  void backRequested();

 private:
  QString token_;
  QString me_;
  QString peer_;
};

// One group conversation: the title it was opened with, call, mute,
// rename, add-member and leave actions, the text chat page below. None of
// the actions reloads anything; the gateway and the inbox bring the change.
class GroupDMPage : public QWidget {
  Q_OBJECT
 public:
  GroupDMPage(ProviderContainer& container, QString token, QString me, QString groupId, QString title,
              QWidget* parent = nullptr);

  QCoro::Task<> startCall();
  QCoro::Task<> rename();
  QCoro::Task<> addMember();
  QCoro::Task<> leave();

 Q_SIGNALS:
  void backRequested();
  // The group was left: the page closes.
  void closeRequested();

 private:
  std::shared_ptr<GroupDmController> groups_;
  QString token_;
  QString me_;
  QString groupId_;
  QString title_;
};


// The brand-coloured circle with a group icon that stands for a group.
QLabel* groupCircle(int diameter, QWidget* parent);

}  // namespace tavrune
