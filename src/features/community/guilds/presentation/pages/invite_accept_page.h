#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;

namespace tavrune {

class GuildsController;
class InviteAcceptController;

// Where an invite link lands: joins the invite's guild at once, without
// asking, and moves on to it; a failed join shows why and offers a way into
// the application. No app bar, no decline, no retry.
class InviteAcceptPage : public QWidget {
  Q_OBJECT
 public:
  // `code` is passed on as the route gave it. The join starts here, before
  // the page is first shown.
  InviteAcceptPage(QString code, std::shared_ptr<GuildsController> guilds, QWidget* parent = nullptr);

  InviteAcceptController* controller() const { return controller_; }

 Q_SIGNALS:
  // A location that replaces the current one.
  void navigateRequested(const QString& location);

 private:
  void sync();

  InviteAcceptController* controller_ = nullptr;
  QStackedLayout* views_ = nullptr;
  QWidget* joiningView_ = nullptr;
  QWidget* errorView_ = nullptr;
  QLabel* errorText_ = nullptr;
};

}  // namespace tavrune
