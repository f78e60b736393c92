#pragma once

// A control of a window built from a stored layout: a label, button, edit box, rich edit box,
// check list box, progress bar, picture box, timer or menu item, reached by its layout name
// (Window::FindControl). Every text handed in or out is GBK; lines of a content end with
// CR LF. The handle is a value: copies name the same control.
//
// A Control that names nothing (default-made, a name the layout lacks, or a control whose
// window has been closed or unloaded) does nothing: setters are ignored, getters give "",
// 0 or false. A property that the control's kind lacks behaves the same way.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/codepage/TextTypes.h"

// A Windows colour value, 0x00BBGGRR.
using Colour = std::uint32_t;

// The colour value that stands for "the control's default colour" (the text colour of the
// box, the background of the control's kind).
inline constexpr Colour kDefaultColour = 0xFF000000;

// The character format of text inserted next at a rich edit box's caret.
struct CharacterFormat {
    Text fontName;     // GBK, e.g. "宋体"
    int fontSize = 9;  // points
    Colour colour = kDefaultColour;
};

namespace winsys_detail {
struct ControlRef;
}

class Control {
  public:
    // The handle's constness is not the control's: a const Control still changes its control.
    Control() = default;

    // True while the control exists in an open window.
    [[nodiscard]] bool Exists() const;

    // `caption`: the text of a label, button or menu item.
    [[nodiscard]] Text Caption() const;
    void SetCaption(const Text& caption) const;

    // `content`: the whole text of an edit box or rich edit box (lines end with CR LF).
    [[nodiscard]] Text Content() const;
    void SetContent(const Text& content) const;

    // `visible`: the control's own visibility flag (also read while its window is hidden).
    [[nodiscard]] bool Visible() const;
    void SetVisible(bool visible) const;

    // `enabled`: a disabled control takes no input; a disabled label shows greyed text.
    [[nodiscard]] bool Enabled() const;
    void SetEnabled(bool enabled) const;

    // `textColour` and `backgroundColour`, 0x00BBGGRR; kDefaultColour restores the default.
    // A control whose colour was never set reads back the colour it is drawn with.
    [[nodiscard]] Colour TextColour() const;
    void SetTextColour(Colour colour) const;
    [[nodiscard]] Colour BackgroundColour() const;
    void SetBackgroundColour(Colour colour) const;

    // `fontSize` in points.
    [[nodiscard]] int FontSize() const;
    void SetFontSize(int points) const;

    // `period` of a timer: milliseconds between ticks; 0 stops it and reads back while stopped.
    [[nodiscard]] int Period() const;
    void SetPeriod(int milliseconds) const;

    // `position` of a progress bar, 0 to 100; a value outside that range is ignored.
    [[nodiscard]] int Position() const;
    void SetPosition(int position) const;

    // `selectedText` of a rich edit box (written only): replaces the selection, or inserts at
    // the caret when nothing is selected, in the caret's character format. The caret then
    // stands behind the inserted text.
    void SetSelectedText(const Text& text) const;

    // Adds `text` at the end of an edit box's or rich edit box's content.
    void AppendText(const Text& text) const;

    // The format that text inserted next at a rich edit box's caret takes. A colour of
    // kDefaultColour means the box's default text colour.
    void SetCaretFormat(const CharacterFormat& format) const;

    // Puts the control in front of the controls that overlap it.
    void BringToFront() const;

    // Check list box, indices from 0. An index out of range reads "" or false and is ignored
    // by SetItemChecked.
    [[nodiscard]] int CheckListCount() const;
    [[nodiscard]] Text CheckListItemText(int index) const;
    [[nodiscard]] bool IsItemChecked(int index) const;
    void SetItemChecked(int index, bool ticked) const;

    // Event bindings; a second binding of the same event replaces the first. Handlers run on
    // the GUI thread, one at a time between message-loop steps (or inside a Pause).
    // OnClick: a button clicked or a menu item chosen.
    void OnClick(std::function<void()> handler) const;
    // OnTick: a timer's tick.
    void OnTick(std::function<void()> handler) const;
    // OnItemCheckChanged: the user ticked or unticked an item of a check list box
    // (SetItemChecked does not raise it).
    void OnItemCheckChanged(std::function<void()> handler) const;

  private:
    friend class Window;
    friend struct ControlAccess;
    explicit Control(std::shared_ptr<const winsys_detail::ControlRef> ref);

    std::shared_ptr<const winsys_detail::ControlRef> ref_;
};
