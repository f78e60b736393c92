// MainWindow on real widgets under the offscreen platform: its layout, menus, timers and the
// handlers of its buttons and check list. Message boxes and the browser are recorded.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/AdviceEngine.h"
#include "app/InstrumentTable.h"
#include "app/MainWindow.h"
#include "app/MainWindowAreas.h"
#include "app/ProgramState.h"
#include "app/Settings.h"
#include "app/StartProgram.h"
#include "app/resources/WindowLayouts.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/TextServices.h"
#include "platform/winsys/DesktopRecording.h"
#include "platform/winsys/QtText.h"
#include "platform/winsys/WindowSystemTesting.h"
#include "tests/support/GbkAssert.h"

namespace {

// Opens one MainWindow per test and works it the way a user would, through its Qt widgets, then
// reads the outcome from the widgets, from the global mainControls and programState, and from the
// recorded desktop calls. The fixture builds layouts, globals, settings and window in that order
// and takes them down again afterwards. Tests that count desktop calls of their own put a second
// DesktopRecording over the fixture's, so their list starts empty. Control names are GBK text and
// are converted before any Qt lookup.
constexpr const char* kUsageTips =
    "亚盘、欧盘、美盘，可能每个时间段所推荐的实时入场价格都不一样，合理控制仓位，做盘的时候最好和"
    "大数据推送入场价位越接近越好，这样可以获得更高的利润，止盈止损都是由大数据经过演算出来的结果，"
    "并不代表最后百分百的结果，市场行情大多【消息面 > 资金面 > 基本面 > 技术面】，理性投资，"
    "控制仓位，合理安排做单时间，尽量不抗单不锁单，保持良好心态，才能有更好的判断，祝愿新老用户"
    "做单愉快。\r\n【投资有风险，交易需谨慎，AI衡星7*24小时不间断为您提供服务】";

// The window as a user sees it: title and the state of every control, for "unchanged".
std::vector<Text> Snapshot() {
    // The order of entries is fixed, so two snapshots compare element by element. With the full
    // list of 44 instruments there are 61 entries: the title, nine captions, six contents, 44 tick
    // marks and the progress position.
    std::vector<Text> seen{mainWindow.Title()};
    for (const Control* control :
         {&mainControls.instrumentListCaption, &mainControls.runButton,
          &mainControls.selectAllButton, &mainControls.clearButton, &mainControls.statusLabel,
          &mainControls.showResultsButton, &mainControls.waitingCountLabel,
          &mainControls.headerLabel, &mainControls.noticeLabel}) {
        // A shown, enabled button reads "全部选择|v|e", so a change of caption, visibility or enabled
        // state alone makes two snapshots differ.
        seen.push_back(control->Caption() + (control->Visible() ? "|v" : "|h") +
                       (control->Enabled() ? "|e" : "|d"));
    }
    for (const Control* control :
         {&mainControls.waitingArea, &mainControls.priceArea, &mainControls.fetchBanner,
          &mainControls.computeBanner, &mainControls.resultView, &mainControls.adviceBuffer}) {
        // For these six the content and visibility are compared, but not the enabled state.
        seen.push_back(control->Content() + (control->Visible() ? "|v" : "|h"));
    }
    for (int i = 0; i < mainControls.instrumentList.CheckListCount(); ++i) {
        seen.push_back(mainControls.instrumentList.IsItemChecked(i) ? "x" : "-");
    }
    seen.push_back(std::to_string(mainControls.progressBar.Position()));
    return seen;
}

class MainWindowTest : public ::testing::Test {
  protected:
    // A fatal failure in here makes GoogleTest skip the test body but still run TearDown, so
    // bodies may use window_ without checking it.
    void SetUp() override {
        RegisterWindowLayouts();
        CreateGlobalObjects();
        {
            // InitSettings makes a desktop call of its own (a visual style). This short-lived
            // recorder takes it, so that desktop_ holds only what happens from the opening of the
            // window on.
            DesktopRecording startUp;
            InitSettings();
        }
        // Must exist before OpenMainWindow, because opening shows the usage tips as a message box
        // and the recorder has to catch it.
        desktop_ = std::make_unique<DesktopRecording>();
        OpenMainWindow();
        ASSERT_TRUE(mainWindow.IsOpen());
        window_ = qobject_cast<QMainWindow*>(WidgetOf(mainWindow));
        ASSERT_NE(window_, nullptr);
    }

    // The test clock is removed first, so a fixed time cannot leak into the next test. The window
    // goes before the globals it works with. desktop_ is a member and outlives this method, so
    // calls made while unloading are still recorded.
    void TearDown() override {
        SetClockForTesting(nullptr);
        UnloadWindow(mainWindow);
        ReleaseGlobals();
    }

    template <typename T = QWidget>
    T* Widget(const char* layoutName) const {
        // findChild searches the whole tree below the window and gives null when no child has both
        // this name and type T, so a wrong T looks the same as a wrong name.
        return window_->findChild<T*>(GbkToQString(layoutName));
    }

    void Click(const char* layoutName) const {
        auto* button = Widget<QAbstractButton>(layoutName);
        // ASSERT_NE leaves only this helper, not the calling test. The test goes on after the
        // failure without a click having happened.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The menu item `item` of the top menu `menu`, checked to sit there.
    QAction* MenuItem(const char* menu, const char* item) const {
        for (QAction* top : window_->menuBar()->actions()) {
            // Top entries without a submenu are passed over. An item with the right text under
            // another menu is not accepted, and the result is then null.
            if (top->menu() == nullptr || top->menu()->title() != GbkToQString(menu)) continue;
            for (QAction* action : top->menu()->actions()) {
                if (action->text() == GbkToQString(item)) return action;
            }
        }
        return nullptr;
    }

    // A pointer, because recording has to start in the middle of SetUp, after the start-up
    // recorder is gone.
    std::unique_ptr<DesktopRecording> desktop_;
    // Not owned: the widget belongs to mainWindow and must not be used once UnloadWindow has run.
    QMainWindow* window_ = nullptr;
};

TEST_F(MainWindowTest, WindowOpensAtItsPlaceWithTitleIconBackgroundAndTimers) {
    EXPECT_EQ(window_->pos(), QPoint(50, 50));
    EXPECT_EQ(window_->size(), QSize(1366, 770));
    EXPECT_GBK_EQ(mainWindow.Title(), "鲸境-衡星外汇预测VIP软件");
    // QIcon does not scale a picture up, so getting the full 128 x 128 back shows that the icon
    // holds an image at least that large. A missing icon would give an empty size.
    EXPECT_EQ(window_->windowIcon().pixmap(QSize(128, 128)).size(), QSize(128, 128));
    // The property holds a path that QPixmap can load. A path that fails to load gives a null
    // pixmap of size 0 x 0.
    EXPECT_EQ(QPixmap(window_->property("backgroundPicture").toString()).size(), QSize(860, 680));
    // Period 0 means the timer is stopped; the progress timer waits until something sets a period.
    EXPECT_EQ(mainControls.progressTimer.Period(), 0);
    EXPECT_EQ(mainControls.titleClockTimer.Period(), 1000);  // started on creation
}

TEST_F(MainWindowTest, EveryControlOfTheLayoutByNameKindPlaceSizeTextAndState) {
    struct Row {
        const char* name;
        const char* qtClass;
        QRect place;
        const char* text;  // caption of labels and buttons, content of edit boxes
        bool visible;
        bool enabled;
    };
    const Row rows[] = {
        {"标签1", "QLabel", {9, 9, 264, 24}, "选择你要加入的货币兑", true, true},
        {"选择列表框1", "QListWidget", {9, 33, 264, 240}, "", true, true},
        {"按钮1",
         "QPushButton",
         {9, 275, 264, 40},
         "将选中货币加入到云计算获取实时价格",
         true,
         true},
        {"按钮5", "QPushButton", {9, 317, 264, 32}, "全部选择", true, true},
        {"按钮3", "QPushButton", {9, 351, 264, 32}, "清空等待区域和实时价格区域", true, true},
        {"标签9", "QLabel", {9, 385, 264, 88}, "                 AI衡星 system", true, false},
        {"按钮6", "QPushButton", {9, 416, 264, 16}, "", false, true},
        {"标签2", "QLabel", {280, 9, 260, 24}, "货币兑云计算区", true, true},
        {"标签4",
         "QLabel",
         {540, 9, 808, 24},
         "黄金、外汇、原油、获取市场实时价格，结果仅提供参考",
         true,
         true},
        {"编辑框1", "QPlainTextEdit", {281, 33, 277, 208}, "", false, true},
        {"编辑框3", "QPlainTextEdit", {280, 33, 1068, 208}, "", true, true},
        {"编辑框4", "QPlainTextEdit", {281, 33, 1068, 208}, "", true, true},
        {"标签3",
         "QLabel",
         {279, 241, 1069, 32},
         "等待大数据云计算结果，本软件所提供大数据计算结果仅供参考，不作为投资依据，请勿用作其他商"
         "业"
         "用途，【投资有风险，交易需谨慎】",
         true,
         true},
        {"编辑框2", "QPlainTextEdit", {279, 273, 1069, 424}, "", true, true},
        {"超级编辑框1", "QTextEdit", {279, 273, 1069, 423}, "", true, true},
        {"编辑框5", "QPlainTextEdit", {279, 273, 1069, 423}, "", true, true},
        {"进度条1", "QProgressBar", {8, 701, 1344, 24}, "", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(GbkToUtf8ForPrint(row.name));
        QWidget* widget = Widget(row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), row.qtClass);
        // Geometry is relative to the parent, so the places in the table hold only for direct
        // children of the central widget and do not include the menu bar.
        EXPECT_EQ(widget->parentWidget(), window_->centralWidget());
        EXPECT_EQ(widget->geometry(), row.place);
        const Control control = mainWindow.FindControl(row.name);
        // A control carries its text in either caption or content, so joining the two lets one
        // column serve labels and edit boxes. It also fails if the unused one is not empty.
        EXPECT_GBK_EQ(control.Caption() + control.Content(), row.text);
        EXPECT_EQ(control.Visible(), row.visible);
        EXPECT_EQ(control.Enabled(), row.enabled);
        // Asks Qt itself besides Control. isVisible is true only if the ancestors are shown too,
        // so this also proves that the window is on screen.
        EXPECT_TRUE(widget->isVisible() == row.visible);
    }
    EXPECT_EQ(mainControls.progressBar.Position(), 0);
    EXPECT_EQ(Widget<QProgressBar>("进度条1")->maximum(), 100);
    // Timers are no widgets and have no place or text, so only their presence under the window is
    // checked.
    for (const char* timer : {"时钟1", "时钟2"}) {
        EXPECT_NE(window_->findChild<QTimer*>(GbkToQString(timer)), nullptr);
    }
}

TEST_F(MainWindowTest, InstrumentListHoldsThe44NamesInTableOrderNoneTicked) {
    const Control& list = mainControls.instrumentList;
    // Fatal on a wrong count, because the loop below uses the same 44 as its bound for both the
    // list and the table.
    ASSERT_EQ(list.CheckListCount(), 44);
    for (int i = 0; i < 44; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GBK_EQ(list.CheckListItemText(i),
                      instrumentTable[static_cast<std::size_t>(i)].listName);
        // The list text doubles as the lookup key, so a name that differs from its table row would
        // leave a ticked instrument that cannot be found.
        EXPECT_NE(FindInstrument(list.CheckListItemText(i)), nullptr);
        EXPECT_FALSE(list.IsItemChecked(i));
    }
    // The loop compares the list with the table, and a reordered table would pass it. These fixed
    // names pin the first two rows and the last one.
    EXPECT_GBK_EQ(list.CheckListItemText(0), "现货黄金");
    EXPECT_GBK_EQ(list.CheckListItemText(1), "WTI 原油");
    EXPECT_GBK_EQ(list.CheckListItemText(43), "美元土耳其里拉");
}

TEST_F(MainWindowTest, BannersLieInFrontOfTheAreasTheyCover) {
    // Qt keeps sibling widgets in stacking order in children(), the last one on top, so a higher
    // index means nearer to the user.
    const QObjectList order = window_->centralWidget()->children();
    const auto depth = [&](const char* name) { return order.indexOf(Widget(name)); };
    EXPECT_GT(depth("编辑框4"), depth("编辑框3"));      // fetchBanner over priceArea
    EXPECT_GT(depth("编辑框2"), depth("超级编辑框1"));  // computeBanner over resultView
}

TEST_F(MainWindowTest, EditBoxesUseTheTwoColumnCjkFont) {
    for (const char* name : {"编辑框1", "编辑框3", "编辑框5", "超级编辑框1"}) {
        SCOPED_TRACE(GbkToUtf8ForPrint(name));
        const QFontMetrics metrics(Widget(name)->font());
        // Four Chinese characters must be as wide as eight digits. A character takes two bytes in
        // GBK, so lines padded by byte count line up in columns only with such a font.
        EXPECT_EQ(metrics.horizontalAdvance(GbkToQString("现货黄金")),
                  metrics.horizontalAdvance(QStringLiteral("12345678")));
    }
}

TEST_F(MainWindowTest, MenuBarHasTheFourMenusWithTheirItemsInOrder) {
    QStringList tops;
    QStringList items;
    for (QAction* top : window_->menuBar()->actions()) {
        tops << top->text();
        // The items of all menus go into one list, which checks the order inside each menu and
        // across them in a single comparison.
        for (QAction* action : top->menu()->actions()) items << action->text();
    }
    EXPECT_EQ(tops, (QStringList{GbkToQString("客服"), GbkToQString("官网"), GbkToQString("警告"),
                                 GbkToQString("帮助")}));
    EXPECT_EQ(items, (QStringList{GbkToQString("客服QQ"), GbkToQString("客服微信"),
                                  GbkToQString("访问官网"), GbkToQString("软件警告"),
                                  GbkToQString("查看帮助")}));
}

TEST_F(MainWindowTest, MessageMenuItemsShowTheirTextsWithTheirIcons) {
    struct Row {
        const char* menu;
        const char* item;
        const char* text;
        MessageIcon icon;
    };
    const Row rows[] = {
        {"警告", "软件警告",
         "请勿将本软件用作其他不法用途，特此声明，如果发现本软件被用作其他不法用途，我们将通过法律"
         "追溯到底",
         MessageIcon::Warning},
        {"帮助", "查看帮助", kUsageTips, MessageIcon::Information},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(GbkToUtf8ForPrint(row.item));
        // A new recorder for each row, so the single expected call is at index 0 and the tips
        // shown on opening are not counted.
        DesktopRecording desktop;
        QAction* action = MenuItem(row.menu, row.item);
        ASSERT_NE(action, nullptr);
        action->trigger();
        ASSERT_EQ(desktop.Calls().size(), 1u);
        EXPECT_EQ(desktop.Calls()[0].kind, DesktopCall::Kind::MessageBox);
        EXPECT_GBK_EQ(desktop.Calls()[0].text, row.text);
        EXPECT_EQ(desktop.Calls()[0].icon, row.icon);
    }
}

TEST_F(MainWindowTest, VisitSiteOpensTheWebSiteSetting) {
    DesktopRecording desktop;
    // Changed after the window has opened, so the test passes only if the handler reads the
    // setting when the item is chosen.
    settings.webSiteUrl = "http://127.0.0.1:18099/site/";
    MenuItem("官网", "访问官网")->trigger();
    ASSERT_EQ(desktop.Calls().size(), 1u);
    EXPECT_EQ(desktop.Calls()[0].kind, DesktopCall::Kind::OpenUrl);
    EXPECT_GBK_EQ(desktop.Calls()[0].text, "http://127.0.0.1:18099/site/");
}

TEST_F(MainWindowTest, ContactItemsOpenTheirWindowsModalAndLeaveMainWindowUnchanged) {
    struct Row {
        const char* item;
        const char* layout;
        const char* title;
        QSize size;
        QRect picture;
    };
    // The picture is larger than its window and is moved up and left, so the window crops it. For
    // the first row a 281 x 392 window over a picture at -8, -220 shows columns 8 to 288 and rows
    // 220 to 611 of the scaled picture.
    const Row rows[] = {
        {"客服QQ", "ContactQqWindow", "客服QQ", {281, 392}, {-8, -220, 297, 797}},
        {"客服微信", "ContactWeChatWindow", "客服微信", {288, 410}, {-11, -176, 297, 797}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layout);
        const std::vector<Text> before = Snapshot();
        QString seenName;
        QString seenTitle;
        QSize seenSize;
        QPoint seenPlace;
        QRect seenPicture;
        QSize seenPixmap;
        bool modal = false;
        // Queued before the trigger, because trigger() blocks in the contact window's own event
        // loop. The lambda runs inside that loop, while the window is up.
        QTimer::singleShot(0, [&] {
            QWidget* contact = QApplication::activeModalWidget();
            // With no modal window the seen values stay empty and the checks below fail, instead
            // of a null pointer being used here.
            if (contact == nullptr) return;
            seenName = contact->objectName();
            seenTitle = contact->windowTitle();
            seenSize = contact->size();
            seenPlace = contact->pos();
            modal = contact->windowModality() == Qt::ApplicationModal;
            if (auto* picture = contact->findChild<QLabel*>(GbkToQString("图片框1"))) {
                seenPicture = picture->geometry();
                seenPixmap = picture->pixmap().size();
                // The 590 x 1280 pixmap is drawn into the 297 x 797 label, which works only with
                // scaled contents.
                EXPECT_TRUE(picture->hasScaledContents());
            }
            // Ends the modal loop. Without it trigger() would not return and the test would hang.
            contact->close();
        });
        MenuItem("客服", row.item)->trigger();  // returns once the contact window is closed
        EXPECT_EQ(seenName, QString::fromLatin1(row.layout));
        EXPECT_EQ(seenTitle, GbkToQString(row.title));
        EXPECT_EQ(seenSize, row.size);
        EXPECT_EQ(seenPlace, QPoint(50, 50));
        EXPECT_EQ(seenPicture, row.picture);
        EXPECT_EQ(seenPixmap, QSize(590, 1280));
        EXPECT_TRUE(modal);
        EXPECT_TRUE(mainWindow.IsOpen());
        EXPECT_EQ(Snapshot(), before);
        // No second recorder is active here, so a box shown by a contact window would raise this
        // count above one.
        EXPECT_EQ(desktop_->CallsOf(DesktopCall::Kind::MessageBox).size(), 1u);  // the tips only
    }
}

TEST_F(MainWindowTest, SelectAllTicksAllThenUnticksAllAndRestoresThePriceArea) {
    // Size, enabled state and colour are all moved away from the values expected below, so the
    // click itself has to bring them back.
    mainControls.priceArea.SetFontSize(10);
    mainControls.priceArea.SetEnabled(false);
    mainControls.priceArea.SetBackgroundColour(0);
    const Control& list = mainControls.instrumentList;

    Click("按钮5");
    for (int i = 0; i < 44; ++i) EXPECT_TRUE(list.IsItemChecked(i)) << i;
    EXPECT_GBK_EQ(mainControls.selectAllButton.Caption(), "取消全选");
    EXPECT_EQ(mainControls.priceArea.FontSize(), 9);
    EXPECT_TRUE(mainControls.priceArea.Enabled());
    EXPECT_EQ(mainControls.priceArea.BackgroundColour(), 0xFFFFFFu);

    Click("按钮5");
    for (int i = 0; i < 44; ++i) EXPECT_FALSE(list.IsItemChecked(i)) << i;
    EXPECT_GBK_EQ(mainControls.selectAllButton.Caption(), "全部选择");
}

// The caption and enabled state are first put into values that a tick must undo; the button's
// click handler is not used for the change under test.
TEST_F(MainWindowTest, UsersTickSetsTheButtonCaptionsBack) {
    Click("按钮5");  // all ticked, caption "取消全选"
    mainControls.selectAllButton.SetEnabled(false);
    mainControls.runButton.SetCaption("【点击重新刷新结果】");
    auto* list = Widget<QListWidget>("选择列表框1");
    list->setFocus();
    list->setCurrentRow(3);
    // The space key toggles the current row like a user does, rather than through the Control
    // interface. Row 3 was ticked by the click above, so it ends up unticked.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(mainControls.instrumentList.IsItemChecked(3));
    EXPECT_GBK_EQ(mainControls.selectAllButton.Caption(), "全部选择");
    EXPECT_TRUE(mainControls.selectAllButton.Enabled());
    EXPECT_GBK_EQ(mainControls.runButton.Caption(), "将选中货币加入到云计算获取实时价格");
}

TEST_F(MainWindowTest, ClearButtonEmptiesTheAreasCountsZeroAndTellsTheUser) {
    mainControls.waitingArea.SetContent("现货黄金       【投资有风险，交易需谨慎】\r\n");
    mainControls.priceArea.SetContent("现货黄金       |买入价格：2650.1\r\n");
    mainControls.priceArea.SetFontSize(10);
    mainControls.adviceBuffer.SetContent("现货黄金        当前建议：【不建议在次操作】\r\n");
    mainControls.computeBanner.SetContent("正在通过大数据云计算");
    mainControls.resultView.SetSelectedText("现货黄金        当前建议：【不建议在次操作】\r\n");
    // Brings the count to 1 first, so that the 0 after the click is the button's work and not the
    // starting value.
    CountWaitingLines();
    EXPECT_EQ(programState->waitingCount, 1);
    DesktopRecording desktop;

    Click("按钮3");
    for (const Control* area :
         {&mainControls.waitingArea, &mainControls.priceArea, &mainControls.adviceBuffer,
          &mainControls.computeBanner, &mainControls.resultView}) {
        EXPECT_GBK_EQ(area->Content(), "");
    }
    EXPECT_EQ(mainControls.priceArea.FontSize(), 10);  // the run's font stays
    EXPECT_EQ(programState->waitingCount, 0);
    EXPECT_TRUE(programState->waitingLines.empty());
    EXPECT_GBK_EQ(mainControls.waitingCountLabel.Caption(), "当前一共有：0 个货币兑等待计算");
    ASSERT_EQ(desktop.Calls().size(), 1u);
    EXPECT_GBK_EQ(desktop.Calls()[0].text, "已经清空等待区域");
    EXPECT_EQ(desktop.Calls()[0].icon, MessageIcon::Warning);

    Click("按钮3");  // already empty: the same box again
    EXPECT_EQ(desktop.Calls().size(), 2u);
}

TEST_F(MainWindowTest, CountWaitingLinesCountsCrLfLinesIntoTheLabel) {
    struct Row {
        const char* name;
        const char* content;
        int count;
    };
    // CR LF ends a line and does not begin a new one: two ended lines give 2, not 3, and a last
    // line without an end still counts.
    const Row rows[] = {{"empty", "", 0},
                        {"two ended lines", "现货黄金\r\nWTI 原油\r\n", 2},
                        {"last line without end", "现货黄金\r\nWTI 原油", 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mainControls.waitingArea.SetContent(row.content);
        CountWaitingLines();
        EXPECT_EQ(programState->waitingCount, row.count);
        EXPECT_EQ(programState->waitingLines.size(), static_cast<std::size_t>(row.count));
        EXPECT_GBK_EQ(mainControls.waitingCountLabel.Caption(),
                      "当前一共有：" + std::to_string(row.count) + " 个货币兑等待计算");
    }
    // Counting replaces the lines of the call before. Index 1 is the second line, stored without
    // its CR LF.
    mainControls.waitingArea.SetContent("现货黄金\r\nWTI 原油\r\n");
    CountWaitingLines();
    EXPECT_GBK_EQ(programState->waitingLines[1], "WTI 原油");
}

TEST_F(MainWindowTest, TitleClocksFirstTickWritesTheSloganTitleWithTheTime) {
    // Installed before the event loop has run a tick. Minute 5 and second 9 are chosen as single
    // digits, so the expected "14:05:09" also checks the zero padding.
    SetClockForTesting([] { return DateTime{2026, 12, 21, 14, 5, 9}; });
    EXPECT_GBK_EQ(mainWindow.Title(), "鲸境-衡星外汇预测VIP软件");
    const Text slogan =
        "鲸境-衡星外汇预测VIP软件   "
        "没有一成不变的市场，把握随机万变的行情，合理控制仓位，理性投资，"
        "收益翻倍。    当前系统时间：2026年12月21日 14:05:09";
    // Runs the event loop while polling. The timer's period is 1000 ms, so 3000 ms leaves room for
    // a late first tick.
    QTRY_VERIFY_WITH_TIMEOUT(mainWindow.Title() == slogan, 3000);
    EXPECT_EQ(window_->windowTitle(), GbkToQString(slogan));
}

TEST_F(MainWindowTest, ProgressTimerRunsTheBarToHundredAndStops) {
    mainControls.progressBar.SetPosition(0);
    // Setting a period starts the timer, which stands at 0 after opening. A short one keeps the
    // run to 100 brief.
    mainControls.progressTimer.SetPeriod(10);
    QTRY_COMPARE_WITH_TIMEOUT(mainControls.progressBar.Position(), 100, 10000);
    EXPECT_EQ(mainControls.progressTimer.Period(), 0);
    // Five periods of 10 ms: a timer still running would have had time to move the bar again.
    QTest::qWait(50);
    EXPECT_EQ(mainControls.progressBar.Position(), 100);
}

TEST_F(MainWindowTest, AdviceEngineWritesIntoTheThreeEditBoxes) {
    MainWindowAreas areas;
    AdviceWorkingValues values;
    const Quote gold{"2650.1", "2650.5", "2600", "2598.2", "2655.9", "2596.1"};
    AdviseInstrument(*FindInstrument("现货黄金"), gold, values, areas);
    // An empty quote still adds a line to the waiting area and to the price area, which is why
    // both are expected to hold two lines below.
    AdviseInstrument(*FindInstrument("欧元美元"), Quote{}, values, areas);  // a failed fetch

    const std::vector<Text> waiting = SplitText(mainControls.waitingArea.Content(), "\r\n");
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_GBK_EQ(waiting[0], "现货黄金       【投资有风险，交易需谨慎】");
    EXPECT_GBK_EQ(waiting[1], "欧元美元       【投资有风险，交易需谨慎】");
    const std::vector<Text> prices = SplitText(mainControls.priceArea.Content(), "\r\n");
    ASSERT_EQ(prices.size(), 2u);
    // Only the start of the line is fixed here; the first two quote values appear as buying and
    // selling price, in the text form they were given.
    EXPECT_TRUE(prices[0].starts_with("现货黄金       |买入价格：2650.1 |卖出价格：2650.5"));
    EXPECT_TRUE(mainControls.adviceBuffer.Content().starts_with("现货黄金        当前建议：【"));
    EXPECT_EQ(Widget("编辑框3")->font().pointSize(), 10);  // the gold row's price font
    CountWaitingLines();
    EXPECT_EQ(programState->waitingCount, 2);
    EXPECT_GBK_EQ(mainControls.waitingCountLabel.Caption(), "当前一共有：2 个货币兑等待计算");
}

}  // namespace
