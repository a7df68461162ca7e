#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace tavrune {

class GuestMeetingController;
class MeetingVideoGrid;
class VoiceControlButton;

// A meeting's page for a visitor without an account: the join form, the
// wait at the door, and the call with its own media room.
class GuestMeetingPage : public QWidget {
  Q_OBJECT
 public:
  GuestMeetingPage(std::unique_ptr<GuestMeetingController> controller, QWidget* parent = nullptr);
  ~GuestMeetingPage() override;

  GuestMeetingController& controller() const { return *controller_; }
  // What the body shows now (a message's text key, "form", "call", ...).
  QString bodyName() const;
  QString endingText() const;
  MeetingVideoGrid* grid() const { return grid_; }

 Q_SIGNALS:
  void backRequested();

 private:
  void refresh();
  void showDoor();
  QWidget* buildForm();
  QWidget* buildCall();
  QWidget* buildMessage(const QString& name, QLabel** text, bool spinner);
  void toggleScreen();

  std::unique_ptr<GuestMeetingController> controller_;
  QLabel* title_;
  QToolButton* door_;
  QStackedWidget* body_;
  QWidget* form_;
  QLineEdit* name_;
  QCheckBox* consent_;
  QLabel* error_;
  QWidget* wait_;
  QLabel* waitText_;
  QWidget* message_;
  QLabel* messageText_;
  QWidget* unreachable_;
  QWidget* call_;
  QLabel* banner_;
  MeetingVideoGrid* grid_;
  VoiceControlButton* mic_;
  VoiceControlButton* cam_;
  VoiceControlButton* screen_;
};

}  // namespace tavrune
