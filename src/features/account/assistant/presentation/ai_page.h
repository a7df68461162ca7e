#pragma once

#include "features/account/assistant/domain/ai_workbench_rules.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace tavrune {

// The user's own AI workbench: a card that stores, shows (by its hint only)
// and removes the provider key, above four tabs that send work to the
// service: a chat, a translator, a summariser and a game coach.
class AiPage : public QWidget {
  Q_OBJECT
 public:
  explicit AiPage(QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  bool configured() const { return configured_; }

 Q_SIGNALS:
  void backRequested();

 private:
  QCoro::Task<> loadStatus();
  QCoro::Task<> saveKey();
  QCoro::Task<> removeKey();
  void showKeyCard();

  QStackedWidget* body_ = nullptr;
  QVBoxLayout* keyCard_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QPointer<QLineEdit> keyField_;
  QPointer<QPushButton> keySave_;
  QPointer<QLabel> keyError_;
  bool loading_ = true;
  bool configured_ = false;
  bool savingKey_ = false;
  QString provider_;
  QString hint_;
};

// The chat tab: bubbles newest at the bottom; a failure shows as the
// assistant's bubble and stays in the history.
class AiChatTab : public QWidget {
  Q_OBJECT
 public:
  explicit AiChatTab(QWidget* parent = nullptr);

  const AiChatHistory& history() const { return history_; }
  void send();

 private:
  QCoro::Task<> run(QString text);
  void addBubble(const QString& text, bool mine);

  AiChatHistory history_;
  QVBoxLayout* bubbles_ = nullptr;
  QLineEdit* field_ = nullptr;
  QPushButton* sendButton_ = nullptr;
  QWidget* progress_ = nullptr;
  bool busy_ = false;
};

// One of the three tool tabs ("translate", "summary", "coach").
class AiToolTab : public QWidget {
  Q_OBJECT
 public:
  AiToolTab(QString kind, QWidget* parent = nullptr);

  void runTool();

 private:
  QCoro::Task<> run();

  QString kind_;
  QLineEdit* second_ = nullptr;
  QPlainTextEdit* input_ = nullptr;
  QPushButton* runButton_ = nullptr;
  QLabel* result_ = nullptr;
  QWidget* resultBox_ = nullptr;
  bool busy_ = false;
};

}  // namespace tavrune
