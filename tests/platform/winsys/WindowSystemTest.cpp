// The window layer on real widgets under the offscreen platform. Texts handed to the layer are
// GBK literals (this file is compiled with the GBK flag); what Qt should hold is written as
// UTF-8 (u8"...") so that the crossing itself is under test.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include "platform/winsys/DesktopRecording.h"
#include "platform/winsys/QtText.h"
#include "platform/winsys/WindowSystem.h"
#include "platform/winsys/WindowSystemTesting.h"
#include "tests/platform/winsys/TestLayouts.h"
#include "tests/support/GbkAssert.h"

namespace {

// Expected texts come through Qt's own UTF-8 decoder, so they do not depend on the GBK conversion
// being tested.
QString U(const char8_t* utf8) { return QString::fromUtf8(utf8); }

// Looks behind the layer at the real Qt object, searching the whole widget tree by object name.
// The result is null for a closed window, an unknown name or a child that is not a T.
template <typename T>
T* Child(const Window& window, const char8_t* name) {
    QWidget* widget = WidgetOf(window);
    return widget != nullptr ? widget->findChild<T*>(U(name)) : nullptr;
}

// Opens "TestWindow" (modeless) and unloads it at the end; the desktop is recorded.
class TestWindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Runs again for each test of the fixture, so registering the same two names repeatedly
        // has to be harmless.
        RegisterTestLayouts();
        window_ = OpenWindow("TestWindow", WindowMode::Modeless);
        ASSERT_TRUE(window_.IsOpen());
    }
    void TearDown() override { UnloadWindow(window_); }

    Control Find(const char* name) const { return window_.FindControl(name); }

    // Recording starts with the fixture object, before SetUp, and lasts beyond TearDown. While it
    // is active Pause returns at once, so fixture tests that need real time wait with
    // QTest::qWait, and the tests of Pause itself do without the fixture.
    DesktopRecording desktop_;
    Window window_;
};

TEST(QtText, GbkCrossesToUtf16AndBack) {
    struct Case {
        const char* name;
        const char* gbk;
        const char8_t* utf8;
    };
    const Case cases[] = {
        {"empty", "", u8""},
        {"ascii", "AI system 1.0.2", u8"AI system 1.0.2"},
        {"chinese", "现货黄金", u8"现货黄金"},
        {"full-width brackets", "【投资有风险，交易需谨慎】", u8"【投资有风险，交易需谨慎】"},
        {"trail bytes like backslash and letters", "表\\十", u8"表\\十"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row is converted in both directions, so a loss on one side cannot be hidden by the
        // other.
        EXPECT_EQ(GbkToQString(c.gbk), U(c.utf8));
        EXPECT_GBK_EQ(QStringToGbk(U(c.utf8)), c.gbk);
    }
}

TEST(QtText, CharacterWithoutGbkFormBecomesQuestionMark) {
    EXPECT_GBK_EQ(QStringToGbk(U(u8"a\u0E01b")), "a?b");  // a Thai letter
}

TEST(QtText, ContentLineEndsAreCrLfOutsideAndLfInside) {
    EXPECT_EQ(GbkLinesToQString("甲\r\n乙\r\n"), U(u8"甲\n乙\n"));
    EXPECT_GBK_EQ(QStringToGbkLines(U(u8"甲\n乙\n")), "甲\r\n乙\r\n");
}

TEST(WindowSystemFonts, SongTiIsAMonospacedCjkFontWithTwoColumnCharacters) {
    const QFont songTi(GbkToQString("宋体"), 9);
    // QFontInfo reports the font really used, whereas the QFont would just repeat the name asked
    // for. The request for 宋体 must therefore end at the Noto font.
    EXPECT_EQ(QFontInfo(songTi).family(), U(u8"Noto Sans Mono CJK SC"));
    const QFontMetrics metrics(songTi);
    const int column = metrics.horizontalAdvance(U(u8"a"));
    for (const char8_t* wide : {u8"现", u8"【", u8"，", u8"："}) {
        // Full-width punctuation is measured as well as a Chinese character, because text lined up
        // with spaces shifts if either is not exactly two columns wide.
        EXPECT_EQ(metrics.horizontalAdvance(U(wide)), 2 * column) << QString(U(wide)).toStdString();
    }
    // Three letters and a space take 4 columns and two Chinese characters take 2 each, which makes
    // 8.
    EXPECT_EQ(metrics.horizontalAdvance(U(u8"WTI 原油")), 8 * column);
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), U(u8"Noto Sans Mono CJK SC"));
}

TEST_F(TestWindowFixture, OpensAtTheLayoutsPlaceWithTitleControlsAndStoppedTimer) {
    QWidget* widget = WidgetOf(window_);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->pos(), QPoint(30, 40));
    EXPECT_EQ(widget->size(), QSize(400, 300));
    EXPECT_EQ(widget->windowTitle(), U(u8"测试窗口"));
    EXPECT_GBK_EQ(window_.Title(), "测试窗口");
    window_.SetTitle("新标题 12:00:01");
    EXPECT_EQ(widget->windowTitle(), U(u8"新标题 12:00:01"));

    for (const char* name :
         {"标签1", "按钮1", "选择列表框1", "编辑框1", "超级编辑框1", "进度条1", "时钟1", "项目1"}) {
        EXPECT_TRUE(Find(name).Exists()) << GbkToUtf8ForPrint(name);
    }
    // The timer is no widget, but it is a QObject child of the window and so can be found by name
    // in the same way. A stopped timer reports period 0.
    auto* timer = widget->findChild<QTimer*>(U(u8"时钟1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(Find("时钟1").Period(), 0);
}

TEST_F(TestWindowFixture, MissingNamesAndKindsDoNothing) {
    // A failed lookup still gives a Control that can be used: reads return empty values and writes
    // do nothing, so callers need no check before each call.
    const Control missing = Find("按钮99");
    EXPECT_FALSE(missing.Exists());
    EXPECT_GBK_EQ(missing.Caption(), "");
    missing.SetCaption("x");  // must not crash
    EXPECT_FALSE(Control().Exists());

    Control label = Find("标签1");
    // A call that does not fit the kind of control must not spill over into another property: the
    // caption stays as the layout set it, and Period reads 0 on something that is not a timer.
    label.SetContent("不是编辑框");  // a label has no content
    EXPECT_GBK_EQ(label.Content(), "");
    EXPECT_GBK_EQ(label.Caption(), "标签文字");
    EXPECT_EQ(label.Period(), 0);

    // The same rule holds one level up: an unknown layout gives a window that is not open, and
    // lookups in it give missing controls.
    const Window unknown = OpenWindow("NoSuchLayout", WindowMode::Modeless);
    EXPECT_FALSE(unknown.IsOpen());
    EXPECT_FALSE(unknown.FindControl("标签1").Exists());
}

TEST_F(TestWindowFixture, CaptionsOfLabelButtonAndMenuItem) {
    struct Case {
        const char* name;
        const char* caption;
    };
    // The first caption begins with a row of spaces, which must survive because nothing may trim
    // the text.
    for (const Case& c : {Case{"标签1", "                 AI衡星 system"},
                          Case{"按钮1", "【点击重新刷新结果】"}, Case{"项目1", "查看帮助"}}) {
        SCOPED_TRACE(GbkToUtf8ForPrint(c.name));
        Control control = Find(c.name);
        control.SetCaption(c.caption);
        EXPECT_GBK_EQ(control.Caption(), c.caption);
    }
    // Reading back through the layer could hide two errors that cancel out, so the label and the
    // button are also checked on the Qt side.
    EXPECT_EQ(Child<QLabel>(window_, u8"标签1")->text(), U(u8"                 AI衡星 system"));
    EXPECT_EQ(Child<QAbstractButton>(window_, u8"按钮1")->text(), U(u8"【点击重新刷新结果】"));
}

TEST_F(TestWindowFixture, ContentKeepsCrLfLinesAndAppendTextAddsAtTheEnd) {
    Control edit = Find("编辑框1");
    edit.SetContent("现货黄金       【投资有风险，交易需谨慎】\r\n");
    edit.AppendText("WTI 原油       【投资有风险，交易需谨慎】\r\n");
    EXPECT_GBK_EQ(edit.Content(),
                  "现货黄金       【投资有风险，交易需谨慎】\r\n"
                  "WTI 原油       【投资有风险，交易需谨慎】\r\n");
    // Two lines that both end in a line break leave an empty third block, hence 3.
    EXPECT_EQ(Child<QPlainTextEdit>(window_, u8"编辑框1")->blockCount(), 3);
    edit.SetContent("");
    EXPECT_GBK_EQ(edit.Content(), "");

    Control rich = Find("超级编辑框1");
    rich.SetContent("甲\r\n乙");
    // The text joins the last line: 乙 and 丙 end up side by side. QTextEdit::append would start a
    // new paragraph here, so it cannot stand in for AppendText.
    rich.AppendText("丙\r\n");
    EXPECT_GBK_EQ(rich.Content(), "甲\r\n乙丙\r\n");
}

TEST_F(TestWindowFixture, VisibleEnabledAndFontSize) {
    Control button = Find("按钮1");
    auto* widget = Child<QAbstractButton>(window_, u8"按钮1");
    button.SetVisible(false);
    EXPECT_FALSE(button.Visible());
    // isHidden looks at the widget's own flag, while isVisible also needs its parents to be shown.
    // The second check further down works because the window is already open.
    EXPECT_TRUE(widget->isHidden());
    button.SetVisible(true);
    EXPECT_TRUE(widget->isVisible());

    button.SetEnabled(false);
    EXPECT_FALSE(button.Enabled());
    EXPECT_FALSE(widget->isEnabled());
    button.SetEnabled(true);
    EXPECT_TRUE(widget->isEnabled());

    Control edit = Find("编辑框1");
    EXPECT_EQ(edit.FontSize(), 9);
    edit.SetFontSize(27);
    // The size is checked on the widget's font in points, the same unit in which the layer reports
    // it.
    EXPECT_EQ(Child<QPlainTextEdit>(window_, u8"编辑框1")->font().pointSize(), 27);
    EXPECT_EQ(edit.FontSize(), 27);
    edit.SetFontSize(0);  // not a size: ignored
    EXPECT_EQ(edit.FontSize(), 27);
}

TEST_F(TestWindowFixture, ColoursAreBgrValuesOnTheKindsPaletteRoles) {
    Control edit = Find("编辑框1");
    auto* editWidget = Child<QPlainTextEdit>(window_, u8"编辑框1");
    // 0x808080 and 0x000000 read the same in either byte order, so it is the label colours below
    // that prove the BGR order. Edits use the roles Text and Base, labels WindowText and Window.
    edit.SetTextColour(0x808080);
    edit.SetBackgroundColour(0x000000);
    EXPECT_EQ(editWidget->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(editWidget->palette().color(QPalette::Base), QColor(0, 0, 0));
    EXPECT_EQ(edit.TextColour(), 0x808080u);
    // A palette entry does not prove that the colour is painted, so one pixel near the bottom edge
    // of the viewport is read back.
    const QImage drawn = editWidget->viewport()->grab().toImage();
    EXPECT_EQ(QColor(drawn.pixel(drawn.width() / 2, drawn.height() - 4)), QColor(0, 0, 0));

    Control label = Find("标签1");
    auto* labelWidget = Child<QLabel>(window_, u8"标签1");
    label.SetTextColour(0xFF0090);  // red 0x90, green 0, blue 0xFF
    EXPECT_EQ(labelWidget->palette().color(QPalette::WindowText), QColor(0x90, 0x00, 0xFF));
    EXPECT_EQ(label.TextColour(), 0xFF0090u);
    label.SetBackgroundColour(0x80E000);  // red 0, green 0xE0, blue 0x80
    EXPECT_EQ(labelWidget->palette().color(QPalette::Window), QColor(0x00, 0xE0, 0x80));
    // A label paints its Window role only while autoFillBackground is on. Setting a background has
    // to switch it on, and going back to the default has to switch it off, or the label would not
    // show its parent's background again.
    EXPECT_TRUE(labelWidget->autoFillBackground());
    label.SetBackgroundColour(kDefaultColour);
    EXPECT_FALSE(labelWidget->autoFillBackground());
    // The default is compared with the palette Qt gives to this kind of widget, not with a fixed
    // colour, so the check holds for other styles too.
    label.SetTextColour(kDefaultColour);
    EXPECT_EQ(labelWidget->palette().color(QPalette::WindowText),
              QApplication::palette(labelWidget).color(QPalette::WindowText));
}

// The darkest pixel of the widget as it is drawn.
int DarkestGrey(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    // Starts at white, so the result can only go down: greys of 200, 30 and 90 give 30. An empty
    // image gives 255.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
}

TEST_F(TestWindowFixture, DisabledLabelShowsGreyedText) {
    Control label = Find("标签1");
    auto* widget = Child<QLabel>(window_, u8"标签1");
    // The colour is set by hand first, to show that a chosen colour does not keep a disabled label
    // dark. The gap between the limits 40 and 80 leaves room for smoothed glyph edges.
    label.SetTextColour(0x000000);
    EXPECT_LT(DarkestGrey(widget), 40);
    label.SetEnabled(false);
    EXPECT_FALSE(label.Enabled());
    EXPECT_GT(DarkestGrey(widget), 80);
}

TEST_F(TestWindowFixture, TimerPeriodStartsTicksAndZeroStops) {
    Control timer = Find("时钟1");
    int ticks = 0;
    // The third tick stops the timer from inside its own handler, so changing the period there
    // must work while the tick is still being handled.
    timer.OnTick([&] {
        if (++ticks == 3) timer.SetPeriod(0);
    });
    timer.SetPeriod(10);
    EXPECT_EQ(timer.Period(), 10);
    // Keeps dispatching events until the count is 3 or the wait times out. The count cannot run
    // past 3 because the handler has stopped the timer by then.
    QTRY_COMPARE(ticks, 3);
    EXPECT_EQ(timer.Period(), 0);
    // Long enough for about five more periods of 10 ms, so a timer that was still running would
    // show.
    QTest::qWait(50);
    EXPECT_EQ(ticks, 3);
}

TEST_F(TestWindowFixture, ProgressPositionStaysWithinZeroToHundred) {
    Control bar = Find("进度条1");
    EXPECT_EQ(bar.Position(), 0);
    bar.SetPosition(42);
    EXPECT_EQ(Child<QProgressBar>(window_, u8"进度条1")->value(), 42);
    // A value out of range is dropped, not clamped: 101 leaves the bar at 42 instead of moving it
    // to 100. The limit 100 itself is accepted.
    bar.SetPosition(101);
    EXPECT_EQ(bar.Position(), 42);
    bar.SetPosition(100);
    EXPECT_EQ(bar.Position(), 100);
}

// A stretch of characters sharing one format. The colour of an unset brush reads as black, so
// defaultColour is needed to tell "no colour set" from a black that was chosen.
struct TextRun {
    QString text;
    QColor colour;
    bool defaultColour;
    QString family;
    double pointSize;
};

// Collects the runs in document order. A run never crosses a line break, and an empty line has no
// fragments and so adds nothing.
std::vector<TextRun> RunsOf(QTextEdit* edit) {
    std::vector<TextRun> runs;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // The family is the name stored in the format, not the font that replaces it when
            // drawing, so 宋体 comes back as 宋体. Without a stored family, value(0) gives an empty
            // string.
            runs.push_back({it.fragment().text(), format.foreground().color(),
                            !format.hasProperty(QTextFormat::ForegroundBrush),
                            format.fontFamilies().toStringList().value(0), format.fontPointSize()});
        }
    }
    return runs;
}

TEST_F(TestWindowFixture, SelectedTextInsertsAtTheCaretInTheCaretFormat) {
    Control rich = Find("超级编辑框1");
    auto* edit = Child<QTextEdit>(window_, u8"超级编辑框1");
    // The format applies to what is inserted next and does not touch text already there. As a BGR
    // value 0x0000FF is pure red.
    rich.SetCaretFormat({"宋体", 12, 0x0000FF});
    rich.SetSelectedText("做多\r\n");
    rich.SetCaretFormat({"宋体", 12, kDefaultColour});
    rich.SetSelectedText("观望\r\n");
    EXPECT_GBK_EQ(rich.Content(), "做多\r\n观望\r\n");
    // CR LF counts as one position in the document: 2 characters and a break, twice, make 6.
    EXPECT_EQ(edit->textCursor().position(), 6);  // behind the last insert

    const std::vector<TextRun> runs = RunsOf(edit);
    // The break at the end leaves an empty third line without a run, so there are two. The size is
    // asserted because the lines below index into the vector.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, U(u8"做多"));
    EXPECT_EQ(runs[0].colour, QColor(255, 0, 0));
    EXPECT_FALSE(runs[0].defaultColour);
    EXPECT_EQ(runs[0].family, U(u8"宋体"));
    EXPECT_EQ(runs[0].pointSize, 12);
    EXPECT_EQ(runs[1].text, U(u8"观望"));
    EXPECT_TRUE(runs[1].defaultColour);

    // The caret moved to the start: the next insert goes in front.
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(0);
    edit->setTextCursor(cursor);
    // Set after the caret has moved, because in Qt the format at the caret follows the text around
    // it and a new position can replace the one set before.
    rich.SetCaretFormat({"宋体", 12, 0x80E000});
    rich.SetSelectedText("做空\r\n");
    EXPECT_GBK_EQ(rich.Content(), "做空\r\n做多\r\n观望\r\n");
    EXPECT_EQ(RunsOf(edit)[0].colour, QColor(0x00, 0xE0, 0x80));
}

TEST_F(TestWindowFixture, SelectedTextReplacesTheSelection) {
    Control rich = Find("超级编辑框1");
    auto* edit = Child<QTextEdit>(window_, u8"超级编辑框1");
    rich.SetContent("甲乙丙");
    // textCursor returns a copy, so the selection takes effect only with setTextCursor. Anchor 1
    // and position 2 select the middle character 乙.
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    rich.SetSelectedText("丁");
    EXPECT_GBK_EQ(rich.Content(), "甲丁丙");
}

TEST_F(TestWindowFixture, CheckListReadsTicksAndOnlyTheUsersTicksRaiseTheEvent) {
    Control list = Find("选择列表框1");
    auto* widget = Child<QListWidget>(window_, u8"选择列表框1");
    int changes = 0;
    list.OnItemCheckChanged([&] { ++changes; });
    EXPECT_EQ(list.CheckListCount(), 3);
    EXPECT_GBK_EQ(list.CheckListItemText(1), "乙");
    // The three items have the indexes 0 to 2, so 3 is the first one past the end and reads as
    // empty text.
    EXPECT_GBK_EQ(list.CheckListItemText(3), "");
    EXPECT_FALSE(list.IsItemChecked(0));

    list.SetItemChecked(0, true);
    list.SetItemChecked(7, true);  // out of range: ignored
    EXPECT_TRUE(list.IsItemChecked(0));
    EXPECT_EQ(widget->item(0)->checkState(), Qt::Checked);
    // Ticks set by the program change the item but stay silent, so a handler may set ticks itself
    // without being called again.
    EXPECT_EQ(changes, 0);

    // The user ticks the third item with the space bar.
    widget->setFocus();
    // The space key acts on the current item, so the row has to be chosen before the key is sent.
    widget->setCurrentRow(2);
    QTest::keyClick(widget, Qt::Key_Space);
    EXPECT_TRUE(list.IsItemChecked(2));
    EXPECT_EQ(changes, 1);
    // The second press unticks the same item. Unticking counts as a change too, which brings the
    // total to 2.
    QTest::keyClick(widget, Qt::Key_Space);
    EXPECT_FALSE(list.IsItemChecked(2));
    EXPECT_EQ(changes, 2);
}

TEST_F(TestWindowFixture, BringToFrontPutsAControlOverTheOnesAtItsPlace) {
    QWidget* central = Child<QWidget>(window_, u8"centralwidget");
    const QPoint inside(150, 20);
    // The point lies where the two edits overlap. childAt returns the deepest child, which is the
    // edit's viewport, so the edit itself is the parent of what was hit.
    EXPECT_EQ(central->childAt(inside)->parentWidget()->objectName(), U(u8"编辑框2"));
    Find("编辑框1").BringToFront();
    EXPECT_EQ(central->childAt(inside)->parentWidget()->objectName(), U(u8"编辑框1"));
}

TEST_F(TestWindowFixture, ClicksOfButtonsAndMenuItemsRunTheirHandlers) {
    int first = 0;
    int second = 0;
    int menu = 0;
    Control button = Find("按钮1");
    button.OnClick([&] { ++first; });
    button.OnClick([&] { ++second; });  // replaces the first
    // The click goes through Qt's event handling on the real button, so the link from the widget
    // to the handler is tested too.
    QTest::mouseClick(Child<QAbstractButton>(window_, u8"按钮1"), Qt::LeftButton);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    Find("项目1").OnClick([&] { ++menu; });
    auto* menuBar = WidgetOf(window_)->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    auto* topMenu = menuBar->actions().at(0)->menu();
    EXPECT_EQ(topMenu->title(), U(u8"菜单"));
    // The menu is never opened; triggering its first entry directly raises the same signal as a
    // user's choice.
    topMenu->actions().at(0)->trigger();
    EXPECT_EQ(menu, 1);
}

TEST_F(TestWindowFixture, HandlerThatThrowsDoesNotCrossTheEventLoop) {
    Find("按钮1").OnClick([] { throw std::runtime_error("boom"); });
    // The exception has to be caught in the layer, before it reaches Qt's event code. If it
    // escaped, it would come out of this call and fail the test.
    QTest::mouseClick(Child<QAbstractButton>(window_, u8"按钮1"), Qt::LeftButton);
    EXPECT_TRUE(window_.IsOpen());
}

TEST_F(TestWindowFixture, ModalWindowBlocksAndReturnsWhenClosed) {
    bool sawModal = false;
    // OpenWindow blocks for a modal window, so the check is queued beforehand and runs inside the
    // dialog's own loop. Closing the dialog there is what lets OpenWindow return.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        sawModal = modal != nullptr && modal->windowTitle() == U(u8"对话框");
        if (modal != nullptr) modal->close();
    });
    Window seen;
    const Window dialog =
        OpenWindow("TestDialog", WindowMode::Modal, [&](const Window& created) { seen = created; });
    EXPECT_TRUE(sawModal);
    EXPECT_FALSE(dialog.IsOpen());
    // The handle copied in the callback must read as closed as well, just like the one returned,
    // and lookups through it must fail. The window opened earlier is not affected.
    EXPECT_FALSE(seen.IsOpen());
    EXPECT_FALSE(seen.FindControl("标签1").Exists());
    EXPECT_TRUE(window_.IsOpen());
}

TEST(WindowLoop, RunMessageLoopEndsWhenTheWindowIsClosedAndDestroysIt) {
    RegisterTestLayouts();
    const Window window = OpenWindow("TestWindow", WindowMode::Modeless);
    // QPointer turns null when the object is destroyed, which tells a window that is gone from one
    // that is merely closed.
    const QPointer<QWidget> widget = WidgetOf(window);
    // Queued before the loop starts, since RunMessageLoop does not return until the window is
    // closed.
    QTimer::singleShot(20, [&] { widget->close(); });
    RunMessageLoop(window);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_TRUE(widget.isNull());
    RunMessageLoop(window);  // a closed window: returns at once
}

TEST(WindowLoop, HandlerMayUnloadItsOwnWindowAndCarryOn) {
    RegisterTestLayouts();
    const Window window = OpenWindow("TestWindow", WindowMode::Modeless);
    const QPointer<QWidget> widget = WidgetOf(window);
    Control label = window.FindControl("标签1");
    bool carriedOn = false;
    window.FindControl("按钮1").OnClick([&] {
        // The window counts as closed at once, but its widget must live on: the button's click is
        // still being handled further up the call stack, and destroying it here would pull the
        // objects from under that code.
        UnloadWindow(window);
        label.SetCaption("之后");  // a control of the closed window: nothing happens
        carriedOn = !label.Exists() && label.Caption().empty();
        Pause(20);  // messages dispatched while the handler still runs
        EXPECT_FALSE(widget.isNull());
    });
    QTest::mouseClick(Child<QAbstractButton>(window, u8"按钮1"), Qt::LeftButton);
    EXPECT_TRUE(carriedOn);
    EXPECT_FALSE(window.IsOpen());
    // The widget is destroyed some time after the handler has returned, so the test dispatches
    // events until it is gone instead of checking at once.
    QTRY_VERIFY(widget.isNull());
}

TEST(WindowLoop, ClosingStopsTheWindowsTimers) {
    RegisterTestLayouts();
    const Window window = OpenWindow("TestWindow", WindowMode::Modeless);
    // This plain pointer is read again after UnloadWindow with no events dispatched in between, so
    // the test relies on the widget being destroyed later and not within that call.
    auto* timer = WidgetOf(window)->findChild<QTimer*>(U(u8"时钟1"));
    window.FindControl("时钟1").SetPeriod(10);
    EXPECT_TRUE(timer->isActive());
    UnloadWindow(window);
    EXPECT_FALSE(timer->isActive());
}

TEST(Pause, WaitsWhileDispatchingWindowMessages) {
    RegisterTestLayouts();
    const Window window = OpenWindow("TestWindow", WindowMode::Modeless);
    Control timer = window.FindControl("时钟1");
    int ticks = 0;
    timer.OnTick([&] { ++ticks; });
    timer.SetPeriod(5);
    QElapsedTimer clock;
    clock.start();
    Pause(200);
    EXPECT_GE(clock.elapsed(), 200);
    // 200 ms have room for about 40 ticks of 5 ms. Asking for just 5 shows that messages are
    // dispatched without depending on a fast machine.
    EXPECT_GE(ticks, 5);
    // The tick handler refers to the local counter, so the window is unloaded before the counter
    // goes out of scope.
    UnloadWindow(window);
}

TEST(ShowMessageBox, ModalBoxWithOneButtonTheIconTheProgramsNameAndTheLines) {
    struct Row {
        const char* name;
        MessageIcon icon;
        QMessageBox::Icon qtIcon;
    };
    const Row rows[] = {{"information", MessageIcon::Information, QMessageBox::Information},
                        {"warning", MessageIcon::Warning, QMessageBox::Warning},
                        {"error", MessageIcon::Error, QMessageBox::Critical}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts with an icon and a button count that no row expects, so the checks fail if the
        // queued inspection never sees the box.
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QString seenTitle;
        QString seenText;
        qsizetype buttons = 0;
        // ShowMessageBox blocks, so the inspection is queued first and runs while the box is open.
        // Its click on the box's button then closes the box.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            seenIcon = box->icon();
            seenTitle = box->windowTitle();
            seenText = box->text();
            buttons = box->buttons().size();
            QTest::mouseClick(box->buttons().at(0), Qt::LeftButton);
        });
        ShowMessageBox("大数据云计算完成\r\n【投资有风险，交易需谨慎】",
                       row.icon);  // returns once closed
        EXPECT_EQ(seenIcon, row.qtIcon);
        EXPECT_EQ(seenTitle, QCoreApplication::applicationName());
        // The CR LF handed in arrives as a single LF, as with the content of edits.
        EXPECT_EQ(seenText, U(u8"大数据云计算完成\n【投资有风险，交易需谨慎】"));
        EXPECT_EQ(buttons, 1);
    }
}

TEST(DesktopRecording, RecordsBoxesAddressesPausesAndStyleInOrder) {
    DesktopRecording desktop;
    std::vector<DesktopCall::Kind> seenByReaction;
    // The reaction runs once per recorded call, so the list it builds has to reach the same length
    // as the recording.
    desktop.OnCall([&](const DesktopCall& call) { seenByReaction.push_back(call.kind); });
    // Nothing here closes a box: with a recording active the call is noted and returns without
    // waiting for a user.
    ShowMessageBox("已经清空等待区域", MessageIcon::Warning);
    OpenUrl("http://127.0.0.1:18080/");
    Pause(3600000);  // an hour: recorded, returns at once
    UseVisualStyle();
    ShowMessageBox("网络有问题\r\n", MessageIcon::Error);

    const auto& calls = desktop.Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, DesktopCall::Kind::MessageBox);
    EXPECT_GBK_EQ(calls[0].text, "已经清空等待区域");
    EXPECT_EQ(calls[0].icon, MessageIcon::Warning);
    EXPECT_EQ(calls[1].kind, DesktopCall::Kind::OpenUrl);
    EXPECT_GBK_EQ(calls[1].text, "http://127.0.0.1:18080/");
    EXPECT_EQ(calls[2].kind, DesktopCall::Kind::Pause);
    EXPECT_EQ(calls[2].milliseconds, 3600000);
    EXPECT_EQ(calls[3].kind, DesktopCall::Kind::VisualStyle);
    EXPECT_EQ(calls[4].icon, MessageIcon::Error);
    EXPECT_EQ(desktop.CallsOf(DesktopCall::Kind::MessageBox).size(), 2u);
    EXPECT_EQ(seenByReaction.size(), 5u);
    EXPECT_EQ(QApplication::style()->name().toLower(), U(u8"fusion"));
}

TEST(DesktopRecording, EndsWithItsLifetimeAndGivesBackTheOneBefore) {
    {
        DesktopRecording outer;
        {
            DesktopRecording inner;
            // Recordings nest, and the innermost one receives the calls. The end of its scope
            // makes the outer one active again.
            EXPECT_EQ(ActiveDesktopRecording(), &inner);
            ShowMessageBox("里", MessageIcon::Information);
            EXPECT_EQ(inner.Calls().size(), 1u);
        }
        EXPECT_EQ(ActiveDesktopRecording(), &outer);
        ShowMessageBox("外", MessageIcon::Information);
        // The count is 1 and not 2, so the box shown during the inner recording was not noted in
        // the outer one as well.
        EXPECT_EQ(outer.Calls().size(), 1u);
    }
    // With the last recording gone there is none to fall back on. This holds only if none was
    // active before the test, so it does not use the fixture, which keeps one.
    EXPECT_EQ(ActiveDesktopRecording(), nullptr);
}

}  // namespace
