#pragma once

#include "shared/status/presence_colour.h"

#include <QColor>
#include <QString>
#include <QToolButton>

#include <functional>

class QLabel;
class QScrollArea;
class QWidget;

namespace tavrune {

// The small parts the panes and their lists are built of: icon buttons, plain
// labels, the pushed page's bar, count badges and avatars.

// The background of an avatar without a colour of its own.
QColor avatarFallbackColour();

// A flat icon button with a tooltip, the icon tinted from the theme unless
// a colour is given.
QToolButton* shellIconButton(const QString& glyph, const QString& tooltip, QWidget* parent, int iconSize = 20,
                             const QColor& colour = {});

// A label that shows outside text as it is.
QLabel* plainLabel(const QString& text, QWidget* parent);

// The frameless, vertically scrolling area a pane's list lives in, with the
// list widget already set as its content.
QScrollArea* paneListScroll(const QString& objectName, QWidget* list, QWidget* parent);

// The bar over a page pushed from the frame: a back arrow and the title.
QWidget* pushedPageBar(const QString& title, QWidget* parent, const std::function<void()>& onBack);

// Badge text: the number for 1 to 9, "9+" from 10, "" for none.
QString badgeText(int count);

// A small red count bubble ("9+" from 10) placed over `anchor`'s upper or
// lower trailing corner; hidden for 0.
class CountBadge : public QWidget {
  Q_OBJECT
 public:
  CountBadge(QWidget* parent, int count, bool capped = true);
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

// A filled circle with a picture or an initial, a selection ring and an
// optional presence dot; used by the rail, the user bar and member rows.
class ShellAvatar : public QWidget {
  Q_OBJECT
 public:
  ShellAvatar(int diameter, const QString& imagePath, const QString& initial, const QColor& fill,
              QWidget* parent = nullptr);
  void setDot(const QColor& colour, int diameter) {
    dot_ = colour;
    dotSize_ = diameter;
    update();
  }
  void setOpacity(qreal opacity) {
    opacity_ = opacity;
    update();
  }
  void setFill(const QColor& fill) {
    if (fill == fill_) return;
    fill_ = fill;
    update();
  }
  const QColor& fill() const { return fill_; }
  // A picture passes the pointer to the row or button it sits in; a
  // clickable one takes the clicks on it itself and emits clicked(), and is
  // a button to the keyboard and a reader as well (named by its caller).
  void setClickable(bool clickable);
  const QString& initial() const { return initial_; }

 Q_SIGNALS:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString initial_;
  QColor fill_;
  QColor dot_;
  int dotSize_ = 0;
  qreal opacity_ = 1.0;
};

// A press of the left button held this long is a long press: on release it
// opens the row's menu instead of the row.
constexpr qint64 kShellLongPressMs = 500;

// Tells a tap from a long press by the time the button was held (the
// process clock, so tests drive it).
class PressHold {
 public:
  void pressed();
  // True when the press that ends now was held long enough; forgets it.
  bool releasedLong();

 private:
  qint64 pressedAt_ = -1;
};

}  // namespace tavrune
