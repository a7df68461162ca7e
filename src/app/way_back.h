#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tavrune {

class Router;
class RouterView;

// Every way back a user has (Escape and Alt+Left that nothing in the page
// took, the keyboard's and the mouse's back buttons) leaves the page in front
// as its back arrow does, so a page that keeps something running when left
// keeps it running here too. A page without an arrow is popped when a page
// lies under it. A full-screen layer over the pages is closed first, as its
// own close would.
class WayBack : public QObject {
  Q_OBJECT
 public:
  WayBack(RouterView& view, Router& router);

  // Leaves the layer or page in front; false when there is nowhere to go.
  bool goBack();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<RouterView> view_;
  QPointer<Router> router_;
};

}  // namespace tavrune
