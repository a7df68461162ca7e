#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class GuildsController;

// The logic of the invite-accept page: joins the guild of one invite code,
// once, and says where to go next. Lives as long as its page, so a result
// that arrives after the page closed is dropped here, while the join itself
// still completes in the guild list controller.
class InviteAcceptController : public QObject {
  Q_OBJECT
 public:
  InviteAcceptController(QString code, std::shared_ptr<GuildsController> guilds, QObject* parent = nullptr);

  const QString& code() const { return code_; }
  // The message of a failed join; none while joining or after success.
  const std::optional<QString>& errorText() const { return errorText_; }

  // Consumes the pending invite, so the redirect no longer leads back here,
  // and starts the join without waiting for it. Later calls do nothing.
  void start();
  // The error view's way into the application.
  void openApp();

 Q_SIGNALS:
  void changed();
  // A location that replaces the current one.
  void navigateRequested(const QString& location);

 private:
  QCoro::Task<> join();
  void leaveTo(const QString& location);
  void fail(const QString& message);

  QString code_;
  std::shared_ptr<GuildsController> guilds_;
  std::optional<QString> errorText_;
  bool started_ = false;
};

}  // namespace tavrune
