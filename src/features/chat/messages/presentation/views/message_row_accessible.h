#pragma once

#include "features/chat/messages/presentation/views/message_row_layout.h"
#include "shared/a11y/painted_accessible.h"

#include <QPoint>
#include <QPointF>
#include <QString>

#include <functional>

namespace tavrune {

// What assistive technology reads of one painted message row: the row (its
// author and text), then its pieces in reading order: the author's avatar,
// the reply line, the text, the poll with its options, the cards, pictures,
// files and voice-note controls, the bot buttons and the reaction chips.
// A press on a piece is the tap on its middle: `tap` gets the hit and the
// point in the row, as a click there would.
using RowTap = std::function<void(const RowLayout::Hit& hit, const QPointF& local)>;

// `origin` is the row's top left in the painting widget; `focused` marks the
// row the keyboard is on; `author` names a row that shows no header (one that
// goes on its author's run).
PaintedNode messageRowNode(const RowLayout& layout, const QString& key, const QPoint& origin, bool focused,
                           const QString& author, const RowTap& tap);

// One part under a message body (a card, a picture, a file, a voice note, a
// bot button), for any list that lays its rows' parts out with the chat's.
PaintedNode messagePartNode(const RowPart& part, int index, const QPoint& origin, const RowTap& tap);

// The row's text as read out: the author, ": " and the text, the poll's
// question in place of its marker; a system line as it is shown.
QString messageRowReading(const RowLayout& layout, const QString& author = QString());

}  // namespace tavrune
