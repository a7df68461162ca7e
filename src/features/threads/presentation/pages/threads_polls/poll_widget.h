#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QFrame>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tavrune {

class GatewayClient;
class ThreadsController;
struct GwEvent;

// The card a chat message with a poll marker shows in place of its text:
// the options with their shares, voting, the voter lists and, for the
// poll's creator, closing it. Reloads on reconnect and on its own
// "POLL_UPDATE".
class PollWidget : public QFrame {
  Q_OBJECT
 public:
  PollWidget(qint64 pollId, QString caption, QString viewer, QWidget* parent = nullptr);

  qint64 pollId() const { return pollId_; }
  const std::optional<QJsonObject>& poll() const { return poll_; }

  // Tests and the page's actions; each is one operation of the card.
  QCoro::Task<> load();
  QCoro::Task<> vote(qint64 optionId);
  QCoro::Task<> close();
  QCoro::Task<> showVoters(qint64 optionId, QString optionText);

 private:
  void onEvent(const GwEvent& event);
  void rebuild();

  qint64 pollId_;
  QString caption_;
  QString viewer_;
  std::optional<QJsonObject> poll_;
  std::shared_ptr<ThreadsController> threads_;
  QVBoxLayout* options_ = nullptr;
  QWidget* headerEnd_ = nullptr;
  QLabel* footer_ = nullptr;
};

}  // namespace tavrune
