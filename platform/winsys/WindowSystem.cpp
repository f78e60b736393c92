/*
 * Builds windows from registered layouts and waits for them in nested Qt event loops. OpenWindow
 * makes a WindowState shared by the session and the handles, while the widget holds only a weak
 * link to it. A close by the user and an unload both end in MarkClosed, which clears the open
 * flag, stops the timers and quits the waiting loops. Deleting the widgets is put off until no
 * handler is counted as running. Message boxes, addresses and pauses go to the DesktopRecording in
 * force, if there is one, before the session is looked at.
 */
#include "platform/winsys/WindowSystem.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFont>
#include <QMessageBox>
#include <QPainter>
#include <QPoint>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <exception>

#include "platform/winsys/DesktopRecording.h"
#include "platform/winsys/LayoutRegistry.h"
#include "platform/winsys/QtText.h"
#include "platform/winsys/WindowSystemDetail.h"

namespace winsys_detail {
namespace {

// Set while a WindowSystem lives. The free functions test it and do nothing, or give a closed
// Window, when it is null.
Session* session = nullptr;

// In this font every CJK character is exactly two Latin columns wide, which is what the
// waiting, price and suggestion lines are padded for.
const QString kFixedWidthFamily = QStringLiteral("Noto Sans Mono CJK SC");
const QString kSongTi = QStringLiteral(u"宋体");
constexpr int kDefaultPointSize = 9;

void WaitUntilClosed(WindowState& state) {
    // A window closed before the wait starts, for instance by its own onCreated, has already had
    // its loops quit; a new loop would never be ended.
    if (!state.open) return;
    QEventLoop loop;
    state.waitingLoops.push_back(&loop);
    loop.exec();
    std::erase(state.waitingLoops, &loop);
}

}  // namespace

Session* CurrentSession() { return session; }

LayoutWindow::LayoutWindow(std::weak_ptr<WindowState> state) : state_(std::move(state)) {}

// Runs after the builder, which is what sets the properties read here. The timers become children
// of the window, so FindControl finds them by name and MarkClosed can stop them.
void LayoutWindow::ApplyLayoutProperties() {
    const QVariant openAt = property("openAt");
    if (openAt.canConvert<QPoint>()) move(openAt.toPoint());
    for (const QString& name : property("timers").toStringList()) {
        auto* timer = new QTimer(this);
        timer->setObjectName(name);
    }
    const QString picture = property("backgroundPicture").toString();
    if (!picture.isEmpty() && centralWidget() != nullptr) {
        background_ = QPixmap(picture);
        centralWidget()->installEventFilter(this);
    }
}

void LayoutWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (const auto state = state_.lock()) MarkClosed(*state);
}

bool LayoutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == centralWidget() && !background_.isNull()) {
        QPainter painter(centralWidget());
        // Drawn before the event is passed on, so the central widget's own painting and its child
        // controls appear on top of the picture.
        painter.drawPixmap(centralWidget()->rect(), background_);
    }
    return QMainWindow::eventFilter(watched, event);
}

// Counts nested handlers. When a handler pauses and a click runs a second one, the count goes 1,
// 2, 1, 0, and only the return to 0 asks for closed windows to be collected. Exceptions are caught
// and logged here so that they do not pass through Qt's event dispatch.
void RunHandler(const std::function<void()>& handler) {
    if (!handler) return;
    if (session != nullptr) ++session->handlersRunning;
    try {
        handler();
    } catch (const std::exception& error) {
        qWarning("event handler failed: %s", error.what());
    } catch (...) {
        qWarning("event handler failed");
    }
    if (session != nullptr && --session->handlersRunning == 0) CollectClosedWindows();
}

void MarkClosed(WindowState& state) {
    // Makes a second call harmless: UnloadWindow gets here through closeEvent and then once more
    // directly.
    if (!state.open) return;
    state.open = false;
    if (state.widget) {
        for (QTimer* timer : state.widget->findChildren<QTimer*>()) timer->stop();
    }
    // quit() only asks a loop to end. Each loop is taken off the list by its own WaitUntilClosed,
    // and an outer loop returns only after the loops nested inside it have.
    for (QEventLoop* loop : state.waitingLoops) loop->quit();
    CollectClosedWindows();
}

void DestroyClosedWindows() {
    if (session == nullptr || session->handlersRunning > 0) return;
    std::erase_if(session->windows, [](const std::shared_ptr<WindowState>& state) {
        if (state->open) return false;
        // Handles may still share the state after this; they read as closed because open is
        // already false.
        delete state->widget.data();
        return true;
    });
}

void CollectClosedWindows() {
    if (session == nullptr || session->collectPending) return;
    const bool anyClosed = std::any_of(session->windows.begin(), session->windows.end(),
                                       [](const auto& state) { return !state->open; });
    if (!anyClosed) return;
    // Never inline: the closing window, or a button of it, may still be on the call stack.
    // A handler that is still running brings us back here when it returns.
    session->collectPending = true;
    QTimer::singleShot(0, session->application.get(), [] {
        if (session == nullptr) return;
        // Cleared before the attempt, because DestroyClosedWindows does nothing while a handler is
        // inside a Pause; the end of that handler must be able to schedule another collection.
        session->collectPending = false;
        DestroyClosedWindows();
    });
}

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is dropped, so
// kDefaultColour would come out as black and has to be told apart before this call.
QColor ToQColor(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::uint32_t FromQColor(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) |
           (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

}  // namespace winsys_detail

using winsys_detail::CurrentSession;
using winsys_detail::Session;
using winsys_detail::WindowState;

WindowSystem::WindowSystem(int& argc, char** argv) : session_(std::make_unique<Session>()) {
    session_->application = std::make_unique<QApplication>(argc, argv);
    // Our loops end on their own windows; Qt's quitting would end every loop at once.
    QApplication::setQuitOnLastWindowClosed(false);
    QFont::insertSubstitution(winsys_detail::kSongTi, winsys_detail::kFixedWidthFamily);
    QApplication::setFont(QFont(winsys_detail::kSongTi, winsys_detail::kDefaultPointSize));
    winsys_detail::session = session_.get();
}

WindowSystem::~WindowSystem() {
    // Widgets must go while the QApplication still lives; it is destroyed with session_ after this
    // body.
    for (const auto& state : session_->windows) delete state->widget.data();
    session_->windows.clear();
    winsys_detail::session = nullptr;
}

Window::Window(std::shared_ptr<WindowState> state) : state_(std::move(state)) {}

bool Window::IsOpen() const { return state_ && state_->open && state_->widget; }

Text Window::Title() const {
    return IsOpen() ? QStringToGbk(state_->widget->windowTitle()) : Text();
}

void Window::SetTitle(const Text& title) const {
    if (IsOpen()) state_->widget->setWindowTitle(GbkToQString(title));
}

Control Window::FindControl(std::string_view layoutName) const {
    // An empty name becomes a null QString, which findChild takes as matching every child.
    if (!IsOpen() || layoutName.empty()) return {};
    QObject* object = state_->widget->findChild<QObject*>(GbkToQString(layoutName));
    if (object == nullptr) return {};
    return Control(std::make_shared<const winsys_detail::ControlRef>(
        winsys_detail::ControlRef{state_, object}));
}

Window OpenWindow(std::string_view layoutName, WindowMode mode,
                  const std::function<void(const Window&)>& onCreated) {
    Session* session = CurrentSession();
    const LayoutBuilder build = FindLayout(layoutName);
    if (session == nullptr || build == nullptr) return {};
    auto state = std::make_shared<WindowState>();
    auto* widget = new winsys_detail::LayoutWindow(state);
    build(widget);
    widget->ApplyLayoutProperties();
    state->widget = widget;
    // Set before onCreated runs, since FindControl and the setters of Window work only on an open
    // window.
    state->open = true;
    session->windows.push_back(state);
    if (mode == WindowMode::Modal) widget->setWindowModality(Qt::ApplicationModal);
    widget->show();
    const Window window = WindowAccess::Make(state);
    // Counted as a handler, so onCreated may unload the window without its widget being deleted
    // beneath it.
    if (onCreated) winsys_detail::RunHandler([&] { onCreated(window); });
    if (mode == WindowMode::Modal) winsys_detail::WaitUntilClosed(*state);
    return window;
}

void RunMessageLoop(const Window& window) {
    // A copy: a handler may reassign the handle that was passed in.
    const std::shared_ptr<WindowState> state = WindowAccess::StateOf(window);
    if (!state) return;
    winsys_detail::WaitUntilClosed(*state);
    // Back from the loop, no event of the closed windows is being delivered any more.
    winsys_detail::DestroyClosedWindows();
}

void UnloadWindow(const Window& window) {
    const std::shared_ptr<WindowState> state = WindowAccess::StateOf(window);
    if (!state || !state->open) return;
    if (state->widget) {
        state->widget->close();
    }
    winsys_detail::MarkClosed(*state);  // also when the widget was already gone
}

void ShowMessageBox(const Text& text, MessageIcon icon) {
    if (DesktopRecording* recording = ActiveDesktopRecording()) {
        recording->Record({.kind = DesktopCall::Kind::MessageBox, .text = text, .icon = icon});
        return;
    }
    if (CurrentSession() == nullptr) return;
    const QMessageBox::Icon qtIcon = icon == MessageIcon::Warning ? QMessageBox::Warning
                                     : icon == MessageIcon::Error ? QMessageBox::Critical
                                                                  : QMessageBox::Information;
    QMessageBox box(qtIcon, QCoreApplication::applicationName(), GbkLinesToQString(text),
                    QMessageBox::Ok);
    box.exec();
}

void OpenUrl(const Text& address) {
    if (DesktopRecording* recording = ActiveDesktopRecording()) {
        recording->Record({.kind = DesktopCall::Kind::OpenUrl, .text = address});
        return;
    }
    if (CurrentSession() == nullptr) return;
    QDesktopServices::openUrl(QUrl(GbkToQString(address)));
}

void UseVisualStyle() {
    if (DesktopRecording* recording = ActiveDesktopRecording()) {
        DesktopCall call;
        call.kind = DesktopCall::Kind::VisualStyle;
        // Recorded without returning, unlike the other calls, so the style is still applied when a
        // session exists.
        recording->Record(call);
    }
    if (CurrentSession() == nullptr) return;
    const QString fusion = QStringLiteral("Fusion");
    // Skips the restyling of all widgets when Fusion is already in use.
    if (QApplication::style()->name().compare(fusion, Qt::CaseInsensitive) != 0) {
        QApplication::setStyle(fusion);
    }
}

void Pause(int milliseconds) {
    if (DesktopRecording* recording = ActiveDesktopRecording()) {
        DesktopCall call;
        call.kind = DesktopCall::Kind::Pause;
        call.milliseconds = milliseconds;
        recording->Record(call);
        return;
    }
    if (CurrentSession() == nullptr) return;
    // This loop is not listed in a window's waitingLoops, so closing a window does not cut the
    // pause short. Handlers run meanwhile, so a window may be closed when the call returns.
    QEventLoop loop;
    // A negative time counts as 0, which still lets the loop run once.
    QTimer::singleShot(std::max(milliseconds, 0), &loop, &QEventLoop::quit);
    loop.exec();
}
