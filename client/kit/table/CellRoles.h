#pragma once

#include <Qt>

namespace tamarel::kit {

// Extra data roles a table model answers for the kit's table to draw a cell.
// A display text with a line break draws its second line as the muted line
// under the first, as SubtextRole does.
enum CellRole {
    // A tone ("blue", "red", "green", "amber", "violet", "cyan", "grey"): the
    // cell's text in that colour.
    ToneRole = Qt::UserRole + 100,
    // A tone: the whole text drawn as a badge of that tone.
    BadgeRole,
    // A muted second line under the text.
    SubtextRole,
    // A small badge after the text: "BANK".
    TagRole,
    // True: the text in bold.
    StrongRole,
    // The record's id, for the screen's clicks.
    IdRole,
    // True: the text drawn as a link ("View").
    LinkRole,
    // Initials drawn in a round badge before the text.
    AvatarRole,
};

} // namespace tamarel::kit
