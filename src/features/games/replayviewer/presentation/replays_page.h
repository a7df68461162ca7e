#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QPushButton;
class QScrollArea;
class QStackedLayout;
class QLabel;
class QVBoxLayout;

namespace tavrune {

// "/replays": the public replays of everyone ("rp_discover", first) or the
// user's own with their sharing state ("rp_mine"); a row opens the viewer.
// Only the answer to the latest load is shown, so a scope changed while a
// load runs never shows the other scope's list.
class ReplaysPage : public QWidget {
  Q_OBJECT
 public:
  explicit ReplaysPage(std::function<void()> back, QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  bool mine() const { return mine_; }
  const QList<QJsonObject>& replays() const { return replays_; }

 private:
  QCoro::Task<> load();
  void setScope(bool mine);
  void showList();
  QWidget* row(const QJsonObject& item);
  void openViewer(qint64 id);

  bool loading_ = true;
  bool mine_ = false;
  int loadSerial_ = 0;
  QList<QJsonObject> replays_;
  QPushButton* discover_ = nullptr;
  QPushButton* own_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  QLabel* empty_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* listHost_ = nullptr;
  QVBoxLayout* list_ = nullptr;
};

}  // namespace tavrune
