#pragma once

#include <QFont>
#include <QStringList>

namespace tavrune {

inline constexpr char kScriptBridgeFamily[] = "Tavrune Script Bridge";

// The families put behind every family the app can ask for, in order: the
// bundled bridge face, the colour emoji face, the installed symbol faces,
// then the bundled Old Turkic face.
//
// The toolkit takes a face for a script that needs a layout table (Thaana,
// the Indic scripts, Syriac, Khmer, N'Ko) only if that table names the
// script, and it checks every installed family, loading each, when none
// does: seconds per text style for one Thaana letter. The bridge names
// them all and holds no letter, so the search ends at it and the letters
// come from the system's own fallback list, which is sorted for the script.
// Symbols and emoji of any text find their face within the first few
// families instead of at the end of the system's list.
//
// The colour face stands before the symbol faces, which hold monochrome
// outlines of many emoji (a thumbs-up, a star, coloured squares and
// circles): an emoji code point, with or without U+FE0F, is drawn in colour
// whatever text it is in. Text that means a symbol as a letter (card suits
// in a given colour) asks for textSymbolFont().
QStringList scriptFallbackFamilies();

// The installed colour emoji face, or "" when there is none.
QString colourEmojiFamily();

// `font` with the symbol faces directly behind its own families, before the
// colour face: for symbols drawn as letters in the text's own colour.
QFont textSymbolFont(QFont font);

// Registers the bridge and puts `scriptFallbackFamilies()` behind every
// installed family and the generic names, once per process. Call before the
// first text is laid out: a font shaped before keeps what it found.
void installScriptFallbacks();

// A font of the system's fixed-pitch family, named as the installed family
// it resolves to. With fallbacks behind every family a generic name such as
// "monospace" no longer finds its family (the toolkit takes the first
// family behind it instead), so fonts name the family itself.
QFont fixedPitchFont();

}  // namespace tavrune
