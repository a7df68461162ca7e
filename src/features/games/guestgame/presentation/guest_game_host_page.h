#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QLabel;
class QToolButton;
class QScrollArea;
class QVBoxLayout;

namespace tavrune {

class GuestGameRepository;
class GuestLobbyWatcher;
class LazyRowList;
struct GuestGameGuest;

// The host's guest game: the game's page in the guest room, under a round
// button with the number of guests waiting (reloaded every 4 s) that opens
// the guest sheet. Leaving asks first while a guest plays; closing ends the
// guest game on the service once.
class GuestGameHostPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kBadgeMs = 4000;

  GuestGameHostPage(QString gameKey, QString code, QString room, std::shared_ptr<GuestGameRepository> repository,
                    QWidget* parent = nullptr);
  ~GuestGameHostPage() override;

  const QString& code() const { return code_; }
  QString link() const;
  GuestLobbyWatcher& lobby() const { return *lobby_; }
  // Yes at once without an admitted guest; else asks.
  QCoro::Task<bool> confirmLeave();
  void copyLink();
  QCoro::Task<> openGuestSheet();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeButton();
  void refreshBadge();

  QString gameKey_;
  QString code_;
  QString room_;
  std::shared_ptr<GuestGameRepository> repository_;
  GuestLobbyWatcher* lobby_;
  QToolButton* guestsButton_;
  QLabel* badge_;
};

// The host's list of guests: the link to share, the waiting guests to
// admit or turn away, the playing ones to remove. Reloads every 2 s while open.
class GuestSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kReloadMs = 2000;

  GuestSheet(std::shared_ptr<GuestGameRepository> repository, QString code, QString link,
             std::function<void()> copyLink, QWidget* parent = nullptr);

  GuestLobbyWatcher& lobby() const { return *lobby_; }

 private:
  void rebuild();
  QWidget* guestRow(const GuestGameGuest& guest, QWidget* parent);

  GuestLobbyWatcher* lobby_;
  QString link_;
  std::function<void()> copyLink_;
  QVBoxLayout* rows_;
  QScrollArea* scroll_ = nullptr;
  QPointer<LazyRowList> guestRows_;
};

}  // namespace tavrune
