#pragma once

#include <QFont>
#include <QList>

namespace tavrune {

// Keeps the faces `fonts` draw with loaded for the life of the process,
// loading those not loaded yet one font per turn of the event loop. The
// toolkit's font cache lets go of a face no font object holds at its next
// sweep, and loading it again matches it against every installed face
// (milliseconds on a desktop with a few thousand): the variants a text
// format makes (bold, italic, a heading's) are held by no font between two
// paints, so a scroll would load them again and again.
void keepFacesLoaded(const QList<QFont>& fonts);

// How many fonts are held loaded.
int keptFaceCount();

}  // namespace tavrune
