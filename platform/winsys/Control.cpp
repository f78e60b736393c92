/*
 * Gives the toolkit one handle type for reading, changing and listening to Qt widgets, menu
 * actions and timers. A handle keeps a shared reference rather than a bare pointer. Methods
 * resolve it afresh through Live, then let As pick the Qt class they can serve, so a closed
 * window, a missing object or an unsuitable kind makes setters do nothing and getters return an
 * empty value. Text crosses between GBK and QString at this boundary. Event handlers go through
 * Connect, which records them in the window's state and keeps one per object.
 */
#include "platform/winsys/Control.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include "platform/winsys/QtText.h"
#include "platform/winsys/WindowSystemDetail.h"

namespace {

using winsys_detail::FromQColor;
using winsys_detail::ToQColor;

// The palette roles a kind of control draws its text and its background with.
QPalette::ColorRole TextRole(const QWidget* widget) {
    // The text role must pair with the one BackgroundRole picks: a button uses ButtonText on
    // Button, a list or text box uses Text on Base, and the rest, such as labels, use WindowText
    // on Window. Setting another role would change the palette without recolouring the control.
    if (qobject_cast<const QAbstractButton*>(widget)) return QPalette::ButtonText;
    if (qobject_cast<const QAbstractScrollArea*>(widget)) return QPalette::Text;
    return QPalette::WindowText;
}

QPalette::ColorRole BackgroundRole(const QWidget* widget) {
    if (qobject_cast<const QAbstractButton*>(widget)) return QPalette::Button;
    if (qobject_cast<const QAbstractScrollArea*>(widget)) return QPalette::Base;
    return QPalette::Window;
}

// Sets the colour for the active and inactive states only, so a disabled control keeps the
// style's greyed look.
void SetRoleColour(QWidget* widget, QPalette::ColorRole role, Colour colour) {
    QPalette palette = widget->palette();
    // The default is looked up from the application's palette for this widget's class, not from
    // the widget's own palette, which may still hold the colour being undone.
    const QColor qtColour = colour == kDefaultColour
                                ? QApplication::palette(widget).color(QPalette::Active, role)
                                : ToQColor(colour);
    palette.setColor(QPalette::Active, role, qtColour);
    palette.setColor(QPalette::Inactive, role, qtColour);
    widget->setPalette(palette);
}

// The map is keyed by object alone, which suffices because each kind of object here has just one
// signal connected. The caller has already made the new connection when this runs; dropping the
// previous one keeps a second registration from running two handlers per event.
void Connect(winsys_detail::WindowState& window, QObject* object, QMetaObject::Connection made) {
    const auto previous = window.handlers.find(object);
    if (previous != window.handlers.end()) QObject::disconnect(previous->second);
    window.handlers[object] = made;
}

}  // namespace

Control::Control(std::shared_ptr<const winsys_detail::ControlRef> ref) : ref_(std::move(ref)) {}

namespace {

// The checks run from the outside in: the reference, its window, then whether that window is still
// open. A non-null result therefore also proves that ref->window can be dereferenced, which the
// On... methods rely on.
QObject* Live(const std::shared_ptr<const winsys_detail::ControlRef>& ref) {
    if (!ref || !ref->window || !ref->window->open) return nullptr;
    return ref->object.data();
}

template <typename T>
T* As(const std::shared_ptr<const winsys_detail::ControlRef>& ref) {
    // qobject_cast accepts null and returns null, so callers need a single test for both a dead
    // reference and the wrong kind.
    return qobject_cast<T*>(Live(ref));
}

}  // namespace

bool Control::Exists() const { return Live(ref_) != nullptr; }

Text Control::Caption() const {
    if (auto* label = As<QLabel>(ref_)) return QStringToGbk(label->text());
    if (auto* button = As<QAbstractButton>(ref_)) return QStringToGbk(button->text());
    if (auto* action = As<QAction>(ref_)) return QStringToGbk(action->text());
    if (auto* menu = As<QMenu>(ref_)) return QStringToGbk(menu->title());
    return {};
}

void Control::SetCaption(const Text& caption) const {
    const QString text = GbkToQString(caption);
    if (auto* label = As<QLabel>(ref_)) label->setText(text);
    if (auto* button = As<QAbstractButton>(ref_)) button->setText(text);
    if (auto* action = As<QAction>(ref_)) action->setText(text);
    if (auto* menu = As<QMenu>(ref_)) menu->setTitle(text);
}

Text Control::Content() const {
    // QTextEdit and QPlainTextEdit are unrelated classes, so each needs its own cast; neither
    // catches the other.
    if (auto* edit = As<QPlainTextEdit>(ref_)) return QStringToGbkLines(edit->toPlainText());
    if (auto* rich = As<QTextEdit>(ref_)) return QStringToGbkLines(rich->toPlainText());
    return {};
}

void Control::SetContent(const Text& content) const {
    if (auto* edit = As<QPlainTextEdit>(ref_)) edit->setPlainText(GbkLinesToQString(content));
    if (auto* rich = As<QTextEdit>(ref_)) rich->setPlainText(GbkLinesToQString(content));
}

bool Control::Visible() const {
    // isHidden tells the control's own state, so a control counts as visible even while its window
    // has not been shown yet. isVisible would depend on the parents as well.
    if (auto* widget = As<QWidget>(ref_)) return !widget->isHidden();
    if (auto* action = As<QAction>(ref_)) return action->isVisible();
    return false;
}

void Control::SetVisible(bool visible) const {
    if (auto* widget = As<QWidget>(ref_)) widget->setVisible(visible);
    if (auto* action = As<QAction>(ref_)) action->setVisible(visible);
}

bool Control::Enabled() const {
    // Unlike Visible, this includes the parents: a widget inside a disabled parent reads as
    // disabled even after SetEnabled(true).
    if (auto* widget = As<QWidget>(ref_)) return widget->isEnabled();
    if (auto* action = As<QAction>(ref_)) return action->isEnabled();
    return false;
}

void Control::SetEnabled(bool enabled) const {
    if (auto* widget = As<QWidget>(ref_)) widget->setEnabled(enabled);
    if (auto* action = As<QAction>(ref_)) action->setEnabled(enabled);
}

Colour Control::TextColour() const {
    auto* widget = As<QWidget>(ref_);
    if (widget == nullptr) return 0;
    // Reads the concrete colour in the palette, so after a reset with kDefaultColour this reports
    // the colour the default resolved to.
    return FromQColor(widget->palette().color(QPalette::Active, TextRole(widget)));
}

void Control::SetTextColour(Colour colour) const {
    if (auto* widget = As<QWidget>(ref_)) SetRoleColour(widget, TextRole(widget), colour);
}

Colour Control::BackgroundColour() const {
    auto* widget = As<QWidget>(ref_);
    if (widget == nullptr) return 0;
    return FromQColor(widget->palette().color(QPalette::Active, BackgroundRole(widget)));
}

void Control::SetBackgroundColour(Colour colour) const {
    auto* widget = As<QWidget>(ref_);
    if (widget == nullptr) return;
    SetRoleColour(widget, BackgroundRole(widget), colour);
    // A label or picture box with its default colour stays see-through over the window's
    // background picture.
    if (BackgroundRole(widget) == QPalette::Window)
        widget->setAutoFillBackground(colour != kDefaultColour);
}

int Control::FontSize() const {
    // Qt gives -1 here when the font's size was set in pixels.
    if (auto* widget = As<QWidget>(ref_)) return widget->font().pointSize();
    if (auto* action = As<QAction>(ref_)) return action->font().pointSize();
    return 0;
}

void Control::SetFontSize(int points) const {
    if (points <= 0) return;
    if (auto* widget = As<QWidget>(ref_)) {
        // Changing a copy of the current font keeps its family, weight and style.
        QFont font = widget->font();
        font.setPointSize(points);
        widget->setFont(font);
    }
    if (auto* action = As<QAction>(ref_)) {
        QFont font = action->font();
        font.setPointSize(points);
        action->setFont(font);
    }
}

int Control::Period() const {
    auto* timer = As<QTimer>(ref_);
    // A stopped timer keeps its last interval, hence the isActive test: after SetPeriod(250) this
    // gives 250, after SetPeriod(0) it gives 0.
    return timer != nullptr && timer->isActive() ? timer->interval() : 0;
}

void Control::SetPeriod(int milliseconds) const {
    auto* timer = As<QTimer>(ref_);
    if (timer == nullptr) return;
    if (milliseconds <= 0) {
        timer->stop();
    } else {
        // Starting a running timer restarts its countdown, so setting the same period again delays
        // the next tick.
        timer->start(milliseconds);
    }
}

int Control::Position() const {
    auto* bar = As<QProgressBar>(ref_);
    return bar != nullptr ? bar->value() : 0;
}

void Control::SetPosition(int position) const {
    // QProgressBar ignores a value outside its range: with 0 to 100, setting 150 leaves the bar
    // where it was instead of filling it.
    if (auto* bar = As<QProgressBar>(ref_)) bar->setValue(position);
}

void Control::SetSelectedText(const Text& text) const {
    auto* rich = As<QTextEdit>(ref_);
    if (rich == nullptr) return;
    QTextCursor cursor = rich->textCursor();
    // Replaces the selection, or inserts at the caret when nothing is selected, in the format last
    // set by SetCaretFormat. The caret ends up behind the new text, so repeated calls write on
    // from there.
    cursor.insertText(GbkLinesToQString(text), rich->currentCharFormat());
    rich->setTextCursor(cursor);
}

void Control::AppendText(const Text& text) const {
    if (auto* edit = As<QPlainTextEdit>(ref_)) {
        // insertPlainText works at the caret and overwrites a selection, so the caret must go to
        // the end first. No line break is added: "ab" then "cd" gives "abcd".
        edit->moveCursor(QTextCursor::End);
        edit->insertPlainText(GbkLinesToQString(text));
    }
    if (auto* rich = As<QTextEdit>(ref_)) {
        rich->moveCursor(QTextCursor::End);
        rich->insertPlainText(GbkLinesToQString(text));
    }
}

void Control::SetCaretFormat(const CharacterFormat& format) const {
    auto* rich = As<QTextEdit>(ref_);
    if (rich == nullptr) return;
    // Starts from an empty format, so nothing carries over from the previous one; a size of 0 or
    // less leaves the size to the box's default font.
    QTextCharFormat qtFormat;
    qtFormat.setFontFamilies(QStringList{GbkToQString(format.fontName)});
    if (format.fontSize > 0) qtFormat.setFontPointSize(format.fontSize);
    // Without a foreground of its own the text takes the box's text colour.
    if (format.colour != kDefaultColour) qtFormat.setForeground(ToQColor(format.colour));
    // If text is selected, Qt applies the format to that selection too.
    rich->setCurrentCharFormat(qtFormat);
}

void Control::BringToFront() const {
    if (auto* widget = As<QWidget>(ref_)) widget->raise();
}

int Control::CheckListCount() const {
    auto* list = As<QListWidget>(ref_);
    return list != nullptr ? list->count() : 0;
}

Text Control::CheckListItemText(int index) const {
    auto* list = As<QListWidget>(ref_);
    // item() returns null for a negative or too large index, which then reads as empty text.
    const QListWidgetItem* item = list != nullptr ? list->item(index) : nullptr;
    return item != nullptr ? QStringToGbk(item->text()) : Text();
}

bool Control::IsItemChecked(int index) const {
    auto* list = As<QListWidget>(ref_);
    const QListWidgetItem* item = list != nullptr ? list->item(index) : nullptr;
    // A partially checked item counts as not ticked.
    return item != nullptr && item->checkState() == Qt::Checked;
}

void Control::SetItemChecked(int index, bool ticked) const {
    auto* list = As<QListWidget>(ref_);
    QListWidgetItem* item = list != nullptr ? list->item(index) : nullptr;
    if (item == nullptr) return;
    // Only the user's ticks raise the event; the view still repaints through its model.
    const QSignalBlocker quiet(list);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void Control::OnClick(std::function<void()> handler) const {
    auto run = [handler = std::move(handler)] { winsys_detail::RunHandler(handler); };
    if (auto* button = As<QAbstractButton>(ref_)) {
        // The button is also the connection's context object, so the connection ends when the
        // button is destroyed.
        Connect(*ref_->window, button,
                QObject::connect(button, &QAbstractButton::clicked, button, run));
    } else if (auto* action = As<QAction>(ref_)) {
        Connect(*ref_->window, action, QObject::connect(action, &QAction::triggered, action, run));
    }
}

void Control::OnTick(std::function<void()> handler) const {
    auto* timer = As<QTimer>(ref_);
    if (timer == nullptr) return;
    auto run = [handler = std::move(handler)] { winsys_detail::RunHandler(handler); };
    // Connecting does not start the timer; ticks begin with SetPeriod, which may be called before
    // or after this.
    Connect(*ref_->window, timer, QObject::connect(timer, &QTimer::timeout, timer, run));
}

void Control::OnItemCheckChanged(std::function<void()> handler) const {
    auto* list = As<QListWidget>(ref_);
    if (list == nullptr) return;
    auto run = [handler = std::move(handler)] { winsys_detail::RunHandler(handler); };
    // The handler is not told which item changed, so it has to look through the list with
    // CheckListCount and IsItemChecked.
    Connect(*ref_->window, list, QObject::connect(list, &QListWidget::itemChanged, list, run));
}
