#pragma once

#include "features/games/contentpacks/data/pack_records.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace tavrune {

class PackQuestionCard;
class Spinner;

// The full-page editor of one pack: a new one of `kind`, or the loaded
// `pack`. The save checks the pack first and sends nothing when it falls
// short; one save runs at a time. A refused save keeps everything typed and
// shows the service's "error".
class PackEditorPage : public QWidget {
  Q_OBJECT
 public:
  PackEditorPage(QString kind, std::optional<Pack> pack, std::function<void()> back, QWidget* parent = nullptr);

  bool saving() const { return saving_; }
  int questionCount() const { return static_cast<int>(questions_.size()); }
  const TriviaItem& question(int i) const { return *questions_.at(i); }

 Q_SIGNALS:
  // The pack was stored; the page is done.
  void saved();

 private:
  QCoro::Task<> save();
  QWidget* triviaEditor(QWidget* parent);
  QWidget* wordEditor(QWidget* parent);
  void addQuestion(std::shared_ptr<TriviaItem> item);
  void removeQuestion(PackQuestionCard* card);
  void renumber();
  void setSaving(bool saving);
  void toast(const QString& text);

  QString kind_;
  std::optional<Pack> pack_;
  bool isTrivia_ = false;
  bool saving_ = false;
  QLineEdit* title_ = nullptr;
  QLabel* titleCount_ = nullptr;
  QPlainTextEdit* words_ = nullptr;
  QList<std::shared_ptr<TriviaItem>> questions_;
  QList<PackQuestionCard*> cards_;
  QVBoxLayout* cardColumn_ = nullptr;
  QPushButton* add_ = nullptr;
  QLabel* footer_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  Spinner* saveSpinner_ = nullptr;
};

}  // namespace tavrune
