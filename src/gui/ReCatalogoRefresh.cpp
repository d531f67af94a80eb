/*
 * Copies state between the window and the browser. noteFocus pushes the typed texts and the
 * focused widget into the browser before an action. refresh pulls the grid, texts, description and
 * focus back afterwards, and currentRowChanged reports grid moves. Browser rows count from 1 and
 * view rows from 0.
 */
#include "ReCatalogo.h"

#include "catalogue/CatalogueBrowser.h"
#include "GridModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

void ReCatalogo::noteFocus()
{
    m_browser.Text1 = m_text1->text();
    m_browser.Text2 = m_text2->text();
    // If none of the three has focus, the browser keeps its earlier focus value.
    if (m_text1->hasFocus())
        m_browser.focus = CatalogueBrowser::Focus::Text1;
    else if (m_text2->hasFocus())
        m_browser.focus = CatalogueBrowser::Focus::Text2;
    else if (m_grid->hasFocus())
        m_browser.focus = CatalogueBrowser::Focus::Grid;
}

void ReCatalogo::currentRowChanged(int row)
{
    // Skipped while refresh() sets the current index, so only moves made by the user reach the
    // browser.
    if (m_refreshing || row < 0)
        return;
    // View row 0 is browser row 1.
    m_browser.rowChange(row + 1);
    m_label2->setText(m_browser.Label2);
}

void ReCatalogo::refresh()
{
    m_refreshing = true;
    m_model->reload();
    const GridTable &table = m_browser.grid();
    m_grid->setVisible(table.visible() && !extranetPageShown());
    // Browser row 0 means no current row; browser row 3 becomes view index 2.
    if (table.row() >= 1) {
        const QModelIndex current = m_model->index(table.row() - 1, 0);
        m_grid->setCurrentIndex(current);
        m_grid->scrollTo(current);
    }
    m_refreshing = false;
    // Texts are set only when they differ, so an unchanged box keeps its cursor.
    if (m_text1->text() != m_browser.Text1)
        m_text1->setText(m_browser.Text1);
    if (m_text2->text() != m_browser.Text2)
        m_text2->setText(m_browser.Text2);
    m_label2->setText(m_browser.Label2);
    switch (m_browser.focus) {
    case CatalogueBrowser::Focus::Text1:
        m_text1->setFocus();
        break;
    case CatalogueBrowser::Focus::Text2:
        m_text2->setFocus();
        break;
    case CatalogueBrowser::Focus::Grid:
        m_grid->setFocus();
        break;
    }
}
