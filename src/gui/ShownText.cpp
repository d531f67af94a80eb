/*
 * Renders a table view's cells as plain text, cut to the widths they are painted at, and writes
 * that text to a file when an environment variable names one.
 */
#include "ShownText.h"

#include <QFile>
#include <QStyle>
#include <QTableView>

namespace ShownText {

QString ofGrid(const QTableView &view)
{
    const QAbstractItemModel *model = view.model();
    if (!model || !view.isVisible())
        return QString();
    // The item delegate keeps this margin on each side of a cell's text.
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    const QFontMetrics metrics = view.fontMetrics();
    QStringList lines;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (view.isColumnHidden(c))
                continue;
            const QString text = model->index(r, c).data().toString();
            cells.append(metrics.elidedText(text, view.textElideMode(), view.columnWidth(c) - margin));
        }
        lines.append(cells.join(QStringLiteral(" | ")));
    }
    return lines.join(u'\n');
}

void writeIfAsked(const QTableView &view)
{
    const QString path = qEnvironmentVariable("QUALDOMINI_SHOWN_TEXT");
    if (path.isEmpty())
        return;
    QFile file(path);
    // A file that cannot be opened is skipped without notice; an opened one loses its earlier
    // contents.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(ofGrid(view).toUtf8() + '\n');
}

} // namespace ShownText
