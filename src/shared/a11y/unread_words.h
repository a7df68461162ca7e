#pragma once

#include <QString>

namespace tavrune {

// What an unread mark or count says to someone who hears it: "unread",
// "3 unread", "2 mentions"; empty when there is nothing to read.
QString unreadWords(bool unread, int count = 0, int mentions = 0);

// `words` after `text`, joined as a reader pauses between them.
QString withWords(const QString& text, const QString& words);

}  // namespace tavrune
