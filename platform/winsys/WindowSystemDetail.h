#pragma once

// Shared within the window layer only: the state behind the Window and Control handles.

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/winsys/WindowSystem.h"

namespace winsys_detail {

class LayoutWindow;

// One window built from a layout. `open` turns false, once and for good, when the window is
// closed by the user or unloaded; the widget is destroyed later, when no handler runs.
struct WindowState {
    QPointer<LayoutWindow> widget;
    bool open = false;
    std::vector<QEventLoop*> waitingLoops;  // loops that end when the window closes
    std::map<const QObject*, QMetaObject::Connection> handlers;  // one bound event per object
};

struct ControlRef {
    std::shared_ptr<WindowState> window;
    QPointer<QObject> object;
};

// The top-level widget of every window: it reports its closing to its state and paints the
// layout's background picture behind the controls.
class LayoutWindow : public QMainWindow {
  public:
    explicit LayoutWindow(std::weak_ptr<WindowState> state);

    // Reads the layout's dynamic properties (openAt, timers, backgroundPicture).
    void ApplyLayoutProperties();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::weak_ptr<WindowState> state_;
    QPixmap background_;
};

// The process's window system, made by WindowSystem.
struct Session {
    std::unique_ptr<QApplication> application;
    std::vector<std::shared_ptr<WindowState>> windows;
    int handlersRunning = 0;
    bool collectPending = false;
};

[[nodiscard]] Session* CurrentSession();

// Runs an application handler: counted, so that no window is destroyed beneath it, and
// fenced, so that nothing it throws crosses Qt's event dispatch.
void RunHandler(const std::function<void()>& handler);

// Marks the window closed: stops its timers and ends the loops waiting for it.
void MarkClosed(WindowState& state);

// Destroys the closed windows' widgets now when no handler runs, otherwise once the last
// running handler has returned.
void CollectClosedWindows();

// Destroys the closed windows' widgets at once unless a handler runs; only for callers that
// know no event of those windows is being delivered.
void DestroyClosedWindows();

// Converts 0x00BBGGRR to Qt's colour and back.
[[nodiscard]] QColor ToQColor(std::uint32_t colour);
[[nodiscard]] std::uint32_t FromQColor(const QColor& colour);

}  // namespace winsys_detail

// The handles' state, for the layer's own files.
struct WindowAccess {
    static const std::shared_ptr<winsys_detail::WindowState>& StateOf(const Window& window) {
        return window.state_;
    }
    static Window Make(std::shared_ptr<winsys_detail::WindowState> state) {
        return Window(std::move(state));
    }
};

struct ControlAccess {
    static const std::shared_ptr<const winsys_detail::ControlRef>& RefOf(const Control& control) {
        return control.ref_;
    }
};
