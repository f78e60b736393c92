#pragma once

// For tests only: the Qt objects beneath the window layer's handles, so a test can find
// controls by objectName, click them with QTest and grab screenshots. The application never
// includes this.

#include <QObject>
#include <QWidget>
#include <vector>

#include "platform/winsys/Control.h"
#include "platform/winsys/WindowSystem.h"

// The window's top-level widget, or nullptr once it has been destroyed.
[[nodiscard]] QWidget* WidgetOf(const Window& window);

// The Qt object of the control, or nullptr when the handle names nothing.
[[nodiscard]] QObject* ObjectOf(const Control& control);

// One line of a rich edit box as it is stored: its text (GBK, without line end) and the
// character format of its first character, read back from the rich text. A line that took
// the box's default colour reads kDefaultColour; an empty line gives its paragraph's format.
struct RichTextLine {
    Text text;
    CharacterFormat format;
};

// The lines of a rich edit box, as SplitText would cut its content (the empty paragraph after
// a last line end is no line). None for a control that is no open rich edit box.
[[nodiscard]] std::vector<RichTextLine> RichTextLinesOf(const Control& richEditBox);
