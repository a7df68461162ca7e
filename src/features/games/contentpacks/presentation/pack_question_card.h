#pragma once

#include "features/games/contentpacks/data/pack_records.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QToolButton;

namespace tavrune {

// One question of the trivia editor: its number, a remove button, and the
// question, answer and three wrong-answer fields. Each keystroke goes
// straight into the record; nothing is rebuilt while typing.
class PackQuestionCard : public QWidget {
  Q_OBJECT
 public:
  PackQuestionCard(std::shared_ptr<TriviaItem> item, std::function<void(PackQuestionCard*)> onRemove,
                   QWidget* parent = nullptr);

  const std::shared_ptr<TriviaItem>& item() const { return item_; }
  // "#n", and whether the remove button shows (only with two questions or more).
  void setPlace(int index, bool removable);

 private:
  std::shared_ptr<TriviaItem> item_;
  QLabel* number_ = nullptr;
  QToolButton* remove_ = nullptr;
};

}  // namespace tavrune
