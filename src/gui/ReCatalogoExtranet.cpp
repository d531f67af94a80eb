#include "ReCatalogo.h"

#include "catalogue/CatalogueBrowser.h"
#include "ExtranetView.h"
#include "shell/Ui.h"

#include <QBoxLayout>
#include <QTableView>
#include <QWindow>

void ReCatalogo::showExtranetPage(const QString &url)
{
    if (!m_wb) {
        // The page is drawn through OpenGL: when it first shows, Qt makes
        // this window anew as an OpenGL one, which comes up wherever the
        // screen puts a new window and without the keyboard. The window's
        // place is noted here and given back when it is made anew (event()).
        m_placeBeforePage = geometry();
        m_wb = ExtranetView::create(this);
        // Without an embedded browser the page opens in the system's.
        if (!m_wb) {
            m_ui.openUrl(url);
            return;
        }
        m_wb->setObjectName(QStringLiteral("WB"));
        // The page takes the grid's place, as wide as the grid.
        if (auto *box = qobject_cast<QBoxLayout *>(layout()))
            box->insertWidget(box->indexOf(m_grid) + 1, m_wb, 1);
        // Queued: the "Acepatdo" notice waits until the page has finished
        // telling its change of address.
        connect(
            m_wb, &ExtranetView::addressChanged, this, [this](const QUrl &address) { m_browser.WBNavigated(address); },
            Qt::QueuedConnection);
        connect(m_wb, &ExtranetView::escapePressed, this, &ReCatalogo::hideExtranetPage);
    }
    m_grid->hide();
    m_wb->show();
    m_wb->open(QUrl(url));
    m_wb->setFocus();
}

bool ReCatalogo::extranetPageShown() const
{
    return m_wb && m_wb->isVisible();
}

void ReCatalogo::hideExtranetPage()
{
    if (!extranetPageShown())
        return;
    m_wb->hide();
    m_grid->show();
    m_grid->setFocus();
}

bool ReCatalogo::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WinIdChange && m_placeBeforePage.isValid() && windowHandle()) {
        windowHandle()->setGeometry(m_placeBeforePage);
        m_placeBeforePage = QRect();
        activateWindow();
    }
    return handled;
}
