#pragma once

#include <QPointer>
#include <QWidget>

namespace tavrune {

class Timer;

// The common part of the bottom sheet and the side drawer: a full-window
// scrim that holds one panel, animates it in and out on the process clock,
// closes on a scrim tap or Escape and follows the window's size. The panel is
// a dialog: the focus moves into it when it opens, Tab stays inside it, and
// the control that had the focus before gets it back when it closes.
class OverlayPanel : public QWidget {
  Q_OBJECT
 public:
  ~OverlayPanel() override;

  QWidget* content() const { return content_; }
  QWidget* panel() const { return panel_; }
  // Animates out, then emits closed() and deletes itself. A panel destroyed
  // with its window emits only destroyed().
  void dismiss();
  bool isClosing() const { return closing_; }
  // Still sliding in or out: its controls are not where they come to rest.
  bool isMoving() const;
  // Gives the keys to the panel's first control (it opened, or came back
  // from under a layer that held them).
  void focusInside();

 Q_SIGNALS:
  void closed();

 protected:
  OverlayPanel(QWidget* window, QWidget* content, const char* objectName);
  // The panel belongs to the page it was opened from: once `context` is no
  // longer shown while its window is (another page pushed over it, the
  // router gone elsewhere), the panel closes rather than stand over a page
  // it knows nothing of.
  void followContext(QWidget* context);
  // Where the panel sits in `area` at animation progress `shown` (0..1).
  virtual QRect panelGeometry(const QRect& area, qreal shown) const = 0;
  void start();

  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void step();
  void relayout();
  void finish();

  QWidget* panel_ = nullptr;
  QWidget* content_ = nullptr;
  QPointer<QWidget> opener_;
  QPointer<QWidget> context_;
  Timer* ticker_ = nullptr;
  qint64 startedMs_ = 0;
  qreal shown_ = 0;
  qreal from_ = 0;
  qreal to_ = 1;
  bool closing_ = false;
  bool done_ = false;
};

}  // namespace tavrune
