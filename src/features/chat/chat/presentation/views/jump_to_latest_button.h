#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QScrollBar;

namespace tavrune {

// The jump-to-latest control of the chat page: a down arrow with the count
// of newer messages since the read marker ("99+" above 99).
class JumpToLatestButton : public QWidget {
  Q_OBJECT
 public:
  explicit JumpToLatestButton(QScrollBar* controller, QWidget* parent = nullptr);

  void setCount(int count);
  void setAtBottom(bool atBottom);
  int count() const { return count_; }
  static QString badgeText(int count);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void paintFace(QPaintDevice& device, const QString& badge) const;

  QPointer<QScrollBar> controller_;
  int count_ = 0;
  QPixmap face_;
  QString faceKey_;
};

}  // namespace tavrune
