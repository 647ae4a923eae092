#pragma once

class QKeyEvent;
class QWidget;

namespace zepra::framework {

// Enter moves the focus to the next control, as Tab does, on the screens
// that want it. Each base form keeps its own exceptions: controls where
// Enter keeps its own meaning.
enum class EnterAsTabRule {
    SingleForm, // not in a DbGrid, a memo or a table grid
    EntryGrid,  // not in a DbGrid
    DetailGrid, // not in a DbGrid or a memo
    Filter,     // not in a DbGrid, nor without a focused control; a failing move is ignored
};

// Handles a key press seen by the form before its focused control (the key
// preview). Returns true when the key was consumed (the focus moved); false
// lets the focused control receive it. In a DbGrid the selected column steps
// one right, wrapping to the first, and the grid still gets the key.
bool handleEnterAsTab(QWidget *form, QKeyEvent *event, EnterAsTabRule rule);

} // namespace zepra::framework
