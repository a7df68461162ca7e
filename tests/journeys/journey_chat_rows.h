#pragma once

#include "features/chat/chat/presentation/views/message_delegate.h"
#include "features/chat/chat/presentation/views/message_list_model.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "features/chat/messages/presentation/views/message_row_layout.h"

#include <QJsonObject>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune::journeys {

// A row of the painted message list as it is drawn: its place in the
// viewport, its layout and the record it shows.
struct ShownRow {
  int row = -1;
  QRect rect;
  std::shared_ptr<const RowLayout> layout;
  QJsonObject record;
};

// The shown chat list (of the open text channel or thread).
MessageListView* shownMessageList();
// Whether a row in view still waits for a picture (its row's size is a guess
// until the picture has come).
bool pictureComingInView(MessageListView* list);
// The last row that satisfies `match`, scrolled into view once the pictures
// in view have come.
std::optional<ShownRow> shownRow(MessageListView* list, const std::function<bool(const ShownRow&)>& match);
// The last row showing `text` as the service stored it (not the pending row
// shown while the send is on its way).
std::optional<ShownRow> shownRowWithText(MessageListView* list, const QString& text);

}  // namespace tavrune::journeys
