#include "platform/winsys/WindowSystemTesting.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/winsys/QtText.h"
#include "platform/winsys/WindowSystemDetail.h"

QWidget* WidgetOf(const Window& window) {
    const auto& state = WindowAccess::StateOf(window);
    return state ? state->widget.data() : nullptr;
}

QObject* ObjectOf(const Control& control) {
    const auto& ref = ControlAccess::RefOf(control);
    return ref ? ref->object.data() : nullptr;
}

std::vector<RichTextLine> RichTextLinesOf(const Control& richEditBox) {
    std::vector<RichTextLine> lines;
    const auto* rich = qobject_cast<const QTextEdit*>(ObjectOf(richEditBox));
    if (rich == nullptr || !richEditBox.Exists()) return lines;
    const QTextDocument* document = rich->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!block.next().isValid() && block.text().isEmpty()) break;  // after the last CR LF
        QTextCharFormat format = block.charFormat();
        const QTextBlock::iterator first = block.begin();
        if (!first.atEnd()) format = first.fragment().charFormat();
        RichTextLine line;
        line.text = QStringToGbk(block.text());
        const QStringList families = format.fontFamilies().toStringList();
        line.format.fontName = families.isEmpty() ? Text() : QStringToGbk(families.first());
        line.format.fontSize = qRound(format.fontPointSize());
        line.format.colour = format.hasProperty(QTextFormat::ForegroundBrush)
                                 ? winsys_detail::FromQColor(format.foreground().color())
                                 : kDefaultColour;
        lines.push_back(std::move(line));
    }
    return lines;
}
