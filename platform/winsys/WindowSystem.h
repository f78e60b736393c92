#pragma once

// The window system of the program, over Qt 6 Widgets: windows built from stored layouts,
// the message loop, message boxes, the browser, the visual style and pauses. Every text is
// GBK; this layer converts it for the toolkit beneath. Everything runs on the GUI thread.

#include <functional>
#include <memory>
#include <string_view>

#include "platform/codepage/TextTypes.h"
#include "platform/winsys/Control.h"

namespace winsys_detail {
struct WindowState;
struct Session;
}  // namespace winsys_detail

// The window system's lifetime: one per process, made before any window and ended after the
// last. It sets up the fonts: "宋体" and the fixed-width edit boxes are drawn with a CJK font
// in which a Chinese character is exactly two Latin columns wide, so lines padded by GBK bytes
// line up. `argc` and `argv` must outlive it.
class WindowSystem {
  public:
    WindowSystem(int& argc, char** argv);
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

  private:
    std::unique_ptr<winsys_detail::Session> session_;
};

// A window built from a stored layout. The handle is a value: copies name the same window,
// and a handle outlives its window safely (it then reads as closed, its controls as absent).
class Window {
  public:
    Window() = default;

    // True from OpenWindow until the window is closed by the user or unloaded.
    [[nodiscard]] bool IsOpen() const;

    // `title`, the window's caption bar text.
    [[nodiscard]] Text Title() const;
    void SetTitle(const Text& title) const;

    // The control, timer or menu item whose layout name is `layoutName` (GBK), or a Control
    // that names nothing.
    [[nodiscard]] Control FindControl(std::string_view layoutName) const;

  private:
    friend struct WindowAccess;
    explicit Window(std::shared_ptr<winsys_detail::WindowState> state);

    std::shared_ptr<winsys_detail::WindowState> state_;
};

enum class WindowMode { Modeless, Modal };

// Builds the window of the stored layout `layoutName` (ASCII, as registered), shows it at the
// place its layout gives, then runs `onCreated` with it: the place to bind the window's events
// and run its creation handler. A Modal window blocks the other windows and the call returns
// when it has been closed; a Modeless call returns at once. An unknown layout gives a closed
// Window and runs nothing.
Window OpenWindow(std::string_view layoutName, WindowMode mode,
                  const std::function<void(const Window&)>& onCreated = {});

// Dispatches window messages until `window` has been closed (at once when it is not open).
// Windows closed by then are destroyed on the way out.
void RunMessageLoop(const Window& window);

// Closes and destroys the window; its handles then read as closed. The controls' memory is
// given back once no event handler is running, so a handler may unload its own window and
// carry on.
void UnloadWindow(const Window& window);

enum class MessageIcon { Information, Warning, Error };

// A modal message box with one button and the icon; the title is the program's name.
// Returns when the user has closed it. CR LF in the text breaks the line.
void ShowMessageBox(const Text& text, MessageIcon icon);

// Opens the address in the desktop's default browser.
void OpenUrl(const Text& address);

// Gives all windows the themed visual style (Fusion). Calling it again changes nothing.
void UseVisualStyle();

// Returns after `milliseconds`, dispatching window messages meanwhile, so windows repaint,
// timers tick and clicks reach their handlers.
void Pause(int milliseconds);
