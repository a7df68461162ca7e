#pragma once

#include "features/home/settings/presentation/sections/settings_widgets.h"

#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace tavrune {

class ProfileSectionController;

// The profile category: banner, avatar, status, pronouns, bio, colour,
// presence and linked accounts.
class ProfileSection : public SettingsSection {
  Q_OBJECT
 public:
  ProfileSection(ProfileSectionController& controller, QString token, QString username, QWidget* parent = nullptr);

  // The emoji the picker offers, in order.
  static const QStringList& statusEmoji();
  // Opens the emoji sheet for the status field.
  void openEmojiPicker();

 protected:
  void build(QVBoxLayout* column) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCoro::Task<> uploadAvatar();
  QCoro::Task<> uploadBanner();
  QWidget* bannerBox();
  QWidget* avatarRow();
  QWidget* colorRow();
  QWidget* presenceRow();
  QWidget* connectionsBlock();

  QPointer<ProfileSectionController> controller_;
  QString token_;
  QString username_;
};

}  // namespace tavrune
