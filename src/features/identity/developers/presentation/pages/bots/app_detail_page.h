#pragma once

#include "features/identity/developers/domain/entities/developer_reads.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrune {

class BotPermissionRows;

// One application's settings in five categories: its texts, avatar,
// listing and suggested permissions (sent together by "save"), a new bot
// token or client secret (one of a kind at a time, the new value shown
// once), the bot's install link and adding it to a guild, and deleting it.
class AppDetailPage : public QWidget {
  Q_OBJECT
 public:
  AppDetailPage(DeveloperApp app, QString sessionToken, QWidget* parent = nullptr);

  const DeveloperApp& app() const { return app_; }
  void save();
  void resetToken();
  void resetSecret();
  void removeApp();
  QString installLink() const;

 Q_SIGNALS:
  // The page is done; `deleted` after a delete the service accepted.
  void closed(bool deleted);

 private:
  QCoro::Task<> runSave();
  QCoro::Task<> runReset(bool token);
  QCoro::Task<> runDelete();
  QCoro::Task<> uploadIcon();
  void showIcon();
  // The flat list of the settings layout: each heading, then its pane.
  QList<QWidget*> buildCategories();

  DeveloperApp app_;
  QString token_;
  QString icon_;
  QPlainTextEdit* desc_ = nullptr;
  QLineEdit* redirect_ = nullptr;
  QLineEdit* endpoint_ = nullptr;
  QLineEdit* support_ = nullptr;
  bool public_ = false;
  BotPermissionRows* suggested_ = nullptr;
  QWidget* avatar_ = nullptr;  // holds the bot avatar of the current icon
  QPushButton* clearIcon_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* resetToken_ = nullptr;
  QPushButton* resetSecret_ = nullptr;
};

}  // namespace tavrune
