/*
 * Copies the station's state into the main window's widgets and sends grid clicks back to it.
 * refreshFromState sets the title, icon, toolbar, named controls, first grid, lists and tab from
 * StationState in one pass, then calls refreshDispensing for the second grid and the regime
 * picture. A Grid1 click writes the row and column into the state, runs the logic's procedures and
 * refreshes again, so every change the window makes is redrawn from the state. Controls are found
 * by object name once and kept in m_boundControls. Grid column widths, stored in twips, are scaled
 * to pixels and fitted to the viewport by ColumnFit.
 */
#include "QualdoMini.h"

#include "ColumnFit.h"
#include "GridModel.h"
#include "Pictures.h"
#include "shell/GridTable.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"
#include "ShownText.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QStyle>
#include <QTableView>

namespace {

// A header counts as a description when, once trimmed, it starts with "Descrip", so " Descripción"
// matches; applyColumnWidths lets such columns take the room the others leave.
bool isDescription(const QString &header)
{
    return header.trimmed().startsWith(QStringLiteral("Descrip"));
}

// Characters a description keeps on the narrowest window.
constexpr int kDescriptionCharacters = 14;

} // namespace

// The items are rebuilt only when the shown texts differ from the state's list in content or
// order, so an unchanged list keeps its scroll position and selection; the current row is then
// moved only when it differs from listIndex.
void QualdoMini::bindList(QListWidget *widget, const ListBox &list)
{
    QStringList shown;
    shown.reserve(widget->count());
    for (int i = 0; i < widget->count(); ++i)
        shown.append(widget->item(i)->text());
    if (shown != list.items()) {
        widget->clear();
        widget->addItems(list.items());
    }
    if (widget->currentRow() != list.listIndex())
        widget->setCurrentRow(list.listIndex());
}

// A miss is searched once and then cached, a null result included, so a name with no matching
// control is never searched again.
QObject *QualdoMini::boundControl(const QString &name)
{
    const auto it = m_boundControls.constFind(name);
    if (it != m_boundControls.constEnd())
        return it.value();
    // Menu actions first, then the widgets of the window's own area: the
    // dialogs parented to the window have controls of the same names.
    QObject *found = menuBar()->findChild<QAction *>(name);
    if (!found)
        found = centralWidget()->findChild<QWidget *>(name);
    m_boundControls.insert(name, found);
    return found;
}

void QualdoMini::refreshFromState()
{
    const StationState &s = m_station.state();
    // An empty caption falls back to " QUALDO mini", leading space included, after m_titlePrefix.
    setWindowTitle(m_titlePrefix + (s.caption.isEmpty() ? QStringLiteral(" QUALDO mini") : s.caption));
    // m_iconShown holds the last icon kind as an int, so the picture is rebuilt only when
    // iconIsRel flips.
    if (m_iconShown != int(s.iconIsRel)) {
        m_iconShown = int(s.iconIsRel);
        setWindowIcon(QIcon(s.iconIsRel ? Pictures::prescription() : Pictures::sale()));
    }

    // Buttons run from 1 to 26 in both Toolbar1 and m_buttons, so index 0 is not touched here; a
    // separator keeps its text and enabled state and follows only the visibility.
    for (int b = 1; b <= 26; ++b) {
        const ToolButtonState &button = s.Toolbar1[b];
        QAction *action = m_buttons[b];
        if (!button.separator) {
            action->setText(button.caption);
            action->setToolTip(button.toolTip);
            action->setEnabled(button.enabled);
        }
        action->setVisible(button.visible);
    }

    // A menu action gets visibility and enabled state only; a label also takes the state's text;
    // any other widget gets visibility and enabled state; a name with no control is skipped.
    for (int c = 0; c < kControlCount; ++c) {
        const ControlState &control = s.control(Control(c));
        QObject *bound = boundControl(controlName(Control(c)));
        if (auto *action = qobject_cast<QAction *>(bound)) {
            action->setVisible(control.visible);
            action->setEnabled(control.enabled);
            continue;
        }
        auto *widget = qobject_cast<QWidget *>(bound);
        if (!widget)
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(control.text);
        widget->setVisible(control.visible);
        widget->setEnabled(control.enabled);
    }

    // The model is reloaded before the row is selected; Grid1's row is 1-based, so row 3 selects
    // view row 2, and a row below 1 leaves the view's selection as it was.
    m_gridModel->reload();
    m_grid1->setVisible(s.Grid1.visible());
    applyColumnWidths(m_grid1, s.Grid1);
    if (s.Grid1.row() >= 1)
        m_grid1->selectRow(s.Grid1.row() - 1);

    bindList(m_lists.value(QStringLiteral("List1")), s.List1);
    for (int i = 0; i < 3; ++i)
        bindList(m_lists.value(QStringLiteral("List2(%1)").arg(i)), s.List2[i]);
    bindList(m_lists.value(QStringLiteral("List3")), s.List3);
    for (int i = 0; i < 2; ++i)
        bindList(m_lists.value(QStringLiteral("List4(%1)").arg(i)), s.List4[i]);
    if (m_ssTab1->currentIndex() != s.SSTab1)
        m_ssTab1->setCurrentIndex(s.SSTab1);
    refreshDispensing();
    ShownText::writeIfAsked(*m_grid1);
}

// The click handler turns the view's 0-based row into the state's 1-based row and keeps the column
// as it is, runs Grid1RowColChange before Grid1SelChange, and then redraws from the state.
void QualdoMini::connectGrid1()
{
    // A click moves the current cell: the logic shows the line in
    // "&Información" and enables what the line allows.
    connect(m_grid1, &QTableView::clicked, this, [this](const QModelIndex &index) {
        GridTable &grid = m_station.state().Grid1;
        grid.setRow(index.row() + 1);
        grid.setCol(index.column());
        m_station.procedures().Grid1RowColChange();
        m_station.procedures().Grid1SelChange();
        refreshFromState();
    });
    // Rows stay one line high, and the viewport's events go to this window's event filter.
    m_grid1->setWordWrap(false);
    m_grid1->viewport()->installEventFilter(this);
}

// If a '0' is 7 pixels wide, the scale is 7 / 90, about 0.078, so a 1440-twip column becomes 112
// pixels; qMax keeps the scale above zero for a font with no digit width.
double QualdoMini::pixelsPerTwip(const QWidget *view)
{
    // Column widths were made for a font whose digits are 90 twips wide;
    // measured in this font's digits, a code column still holds its code.
    return qMax(1, view->fontMetrics().horizontalAdvance(u'0')) / 90.0;
}

// Each column gets a minimum in pixels: at least the header's minimum section size and its text
// plus margin. A description is also held to 14 average characters. Any other column is held to
// its widest cell, capped at its own scaled twip width. ColumnFit::fit then shares out the
// viewport width.
void QualdoMini::applyColumnWidths(QTableView *view, const GridTable &table)
{
    // A grid that no view has laid out yet keeps the toolkit's widths.
    if (table.columnWidth(0) < 0)
        return;
    const QFontMetrics cells = view->fontMetrics();
    const QFontMetrics headers = view->horizontalHeader()->fontMetrics();
    // With a header margin metric of 4, headerMargin is 2 * 4 + 8 = 16; with a focus frame margin
    // of 2, cellMargin is 2 * (2 + 1) + 2 = 8.
    const int headerMargin = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view) + 8;
    const int cellMargin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 2;
    const double scale = pixelsPerTwip(view);
    QList<ColumnFit::Column> columns(table.columns());
    for (int c = 0; c < table.columns(); ++c) {
        ColumnFit::Column &column = columns[c];
        column.twips = table.columnWidth(c);
        const QString header = table.text(0, c);
        column.takesTheRest = isDescription(header);
        column.minimum
            = qMax(view->horizontalHeader()->minimumSectionSize(), headers.horizontalAdvance(header) + headerMargin);
        if (column.takesTheRest) {
            column.minimum = qMax(column.minimum, cells.averageCharWidth() * kDescriptionCharacters);
            continue;
        }
        // A code, a price or an amount is not cut while the descriptions
        // can give up room; a long text is held to the column's own width.
        int widest = 0;
        // Row 0 holds the headers, so only rows from 1 are measured.
        for (int r = 1; r < table.rows(); ++r)
            widest = qMax(widest, cells.horizontalAdvance(table.text(r, c)) + cellMargin);
        // For example, a 150-pixel text in a 1200-twip column at scale 0.078 gets 93 pixels, while
        // a 60-pixel code gets its full 60.
        column.minimum = qMax(column.minimum, qMin(widest, int(column.twips * scale)));
    }
    // The returned widths line up with the columns; a negative width hides its column.
    const QList<int> widths = ColumnFit::fit(columns, scale, view->viewport()->width());
    for (int c = 0; c < table.columns(); ++c) {
        const bool hidden = widths.at(c) < 0;
        // The hidden flag and the width are written only when they differ from the view's own.
        if (view->isColumnHidden(c) != hidden)
            view->setColumnHidden(c, hidden);
        if (!hidden && view->columnWidth(c) != widths.at(c))
            view->setColumnWidth(c, widths.at(c));
    }
}

// Grid2 follows the same reload, column fit and 1-based row selection as Grid1.
void QualdoMini::refreshDispensing()
{
    const StationState &s = m_station.state();
    m_grid2Model->reload();
    m_grid2->setVisible(s.Grid2.visible());
    applyColumnWidths(m_grid2, s.Grid2);
    if (s.Grid2.row() >= 1)
        m_grid2->selectRow(s.Grid2.row() - 1);

    // The regime picture stands where the state names it.
    auto *image2 = centralWidget()->findChild<QLabel *>(QStringLiteral("Image2"));
    const QString picture = s.control(Control::Image2).text;
    // Only the texts "Image1(0)" and "Image1(1)" pick regime picture 0 or 1; any other text
    // empties the label.
    if (picture == u"Image1(0)" || picture == u"Image1(1)")
        image2->setPixmap(Pictures::regime(picture == u"Image1(0)" ? 0 : 1));
    else
        image2->clear();
}
