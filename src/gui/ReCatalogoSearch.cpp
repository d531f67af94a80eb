#include "ReCatalogo.h"

#include "catalogue/CatalogueBrowser.h"
#include "CirGT.h"
#include "CirLAB.h"
#include "GridModel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>

namespace {

// How often a running search lets the window handle its events: often enough
// for the progress bar and Escape, rarely enough not to slow the search.
constexpr int kEventsEveryMs = 30;

} // namespace

bool ReCatalogo::searchProgress(int percent)
{
    m_progress->setValue(percent);
    if (m_searching && m_sinceEvents.elapsed() >= kEventsEveryMs) {
        QApplication::processEvents();
        m_sinceEvents.restart();
    }
    return !m_stop;
}

void ReCatalogo::search(const std::function<void()> &action)
{
    if (m_searching)
        return;
    m_searching = true;
    m_stop = false;
    hideExtranetPage();
    noteFocus();
    // While it runs, only Escape counts: nothing else may start a second search.
    const QList<QWidget *> inputs = { m_toolbar, m_tabs, m_text1, m_text2, m_grid, m_menu };
    for (QWidget *w : inputs)
        if (w)
            w->setEnabled(false);
    setFocus();
    m_sinceEvents.start();
    action();
    for (QWidget *w : inputs)
        if (w)
            w->setEnabled(true);
    m_searching = false;
    // A window the search opened (name search, pickers) may have taken the
    // activation with it when it closed.
    activateWindow();
    refresh();
}

bool ReCatalogo::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_text1 || watched == m_text2) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && m_model->rowCount() > 0) {
        m_browser.focus = CatalogueBrowser::Focus::Grid;
        m_grid->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ReCatalogo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_searching)
            m_stop = true;
        hideExtranetPage();
        // The way back to the sale is "Venta": Escape never drops the grid.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReCatalogo::reject()
{
    if (m_searching) {
        m_stop = true;
        return;
    }
    QDialog::reject();
}

void ReCatalogo::closeEvent(QCloseEvent *event)
{
    if (m_searching) {
        m_stop = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

QString ReCatalogo::CirGT(const QString &label2)
{
    ::CirGT picker(m_browser.GTP(), label2, this);
    picker.move(pos() + QPoint(4, 40));
    picker.exec();
    return picker.Label2();
}

QString ReCatalogo::CirLAB(const QString &label2)
{
    ::CirLAB picker(m_browser.LAB(), label2, this);
    picker.exec();
    return picker.Label2();
}
