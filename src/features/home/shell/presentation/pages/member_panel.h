#pragma once

#include <QJsonObject>
#include <QSet>
#include <QWidget>

#include <memory>

namespace tavrune {

class HomeShellController;

// The members of the open guild in an online and an offline section. The
// collapsible form (beside the content) can shrink to a 36-pixel strip; the
// drawer form cannot.
class MemberPanel : public QWidget {
  Q_OBJECT
 public:
  MemberPanel(std::shared_ptr<HomeShellController> shell, bool collapsible, QWidget* parent = nullptr);

 Q_SIGNALS:
  void profileRequested(const QString& username);
  void addFriendRequested(const QString& username);

 private:
  QWidget* row(const QJsonObject& member, bool dim, QWidget* parent);

  std::shared_ptr<HomeShellController> shell_;
  QSet<QString> knownNames_;  // lower-cased
};

}  // namespace tavrune
