#pragma once

#include "features/chat/chat/presentation/controllers/composer_tools.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace tavrune {

class KeptPlaceholder;
class TextLengthCap;

// The composer row: emoji button, tools (or a "more" menu when narrow), the
// growing text field and the send button. Decides narrow or wide again on
// every resize; the page supplies the tools and what each does.
class ChatComposerRow : public QWidget {
  Q_OBJECT
 public:
  explicit ChatComposerRow(QWidget* parent = nullptr);

  void setTools(QList<ComposerTool> tools);
  QPlainTextEdit* field() const { return field_; }
  QToolButton* sendButton() const { return send_; }
  QToolButton* emojiButton() const { return emoji_; }
  bool narrow() const { return narrow_; }
  void setHint(const QString& hint);
  void setMaxLength(int maxLength);
  int maxLength() const;

 Q_SIGNALS:
  void toolTriggered(ComposerTool::Id tool);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout();
  void fitFieldHeight();

  QList<ComposerTool> tools_;
  QVBoxLayout* rows_ = nullptr;
  QWidget* topRow_ = nullptr;
  QWidget* mainRow_ = nullptr;
  QToolButton* emoji_ = nullptr;
  QToolButton* send_ = nullptr;
  QPlainTextEdit* field_ = nullptr;
  QList<QToolButton*> toolButtons_;
  QToolButton* more_ = nullptr;
  bool narrow_ = false;
  bool laidOut_ = false;
  TextLengthCap* cap_ = nullptr;
  KeptPlaceholder* hint_ = nullptr;
};

}  // namespace tavrune
