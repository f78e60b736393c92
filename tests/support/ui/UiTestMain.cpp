// The main of the UI tests: offscreen unless QT_QPA_PLATFORM says otherwise, one window
// system for the whole run, and a screenshot of each open window when a test fails.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include "platform/winsys/WindowSystem.h"

namespace {

class ScreenshotOnFailure : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (!test.result()->Failed()) return;
        const QString folder = QStringLiteral("ui-failures");
        QDir().mkpath(folder);
        int index = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible()) continue;
            const QString name = QStringLiteral("%1/%2.%3-%4.png")
                                     .arg(folder, QString::fromUtf8(test.test_suite_name()),
                                          QString::fromUtf8(test.name()))
                                     .arg(index++);
            window->grab().save(name);
            std::printf("screenshot: %s\n", qPrintable(QDir(name).absolutePath()));
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    WindowSystem windowSystem(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenshotOnFailure);
    return RUN_ALL_TESTS();
}
