#pragma once

#include "catalogue/CatalogueBrowserView.h"
#include "catalogue/CatalogueLoadView.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QRect>

class CatalogueBrowser;
class ExtranetView;
class GridModel;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QTabBar;
class QTableView;
class QToolBar;
class Ui;

// The catalogue browser window: the product grid with its type tabs, the
// code-or-name and order-quantity boxes, the toolbar of filters, and the
// description of the current product. The behaviour is CatalogueBrowser's;
// this window shows it and passes keys and clicks on.
class ReCatalogo : public QDialog, public CatalogueBrowserView, public CatalogueLoadView
{
    Q_OBJECT

public:
    ReCatalogo(CatalogueBrowser &browser, Ui &ui, QWidget *parent = nullptr);
    ~ReCatalogo() override;

    bool isSearching() const { return m_searching; }
    // The catalogue and the group and laboratory lists are loaded.
    bool isLoaded() const { return m_loaded; }

    // CatalogueBrowserView
    bool searchProgress(int percent) override;
    QString CirGT(const QString &label2) override;
    QString CirLAB(const QString &label2) override;
    void showExtranetPage(const QString &url) override;

    // CatalogueLoadView
    void setLoadingFrameVisible(bool visible) override;
    void setProgress(int percent) override;

    // Brings the widgets up to date with the browser.
    void refresh();

    // The distributor's page is on screen in place of the grid.
    bool extranetPageShown() const;
    void hideExtranetPage();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void build();
    void timer3Tick();
    // Runs a browser action as a search: inputs held still, Escape stops it.
    void search(const std::function<void()> &action);
    void applyColumnWidths();
    void currentRowChanged(int row);
    // What the user typed and where the focus is, before an action reads them.
    void noteFocus();

    CatalogueBrowser &m_browser;
    Ui &m_ui;
    GridModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QTabBar *m_tabs = nullptr;
    QMenuBar *m_menu = nullptr;
    QToolBar *m_toolbar = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QLabel *m_label2 = nullptr;
    QProgressBar *m_progress = nullptr;
    QFrame *m_frame4 = nullptr;
    QFrame *m_hiddenFrame = nullptr;
    ExtranetView *m_wb = nullptr;
    // Where the window stood before the first page made it anew.
    QRect m_placeBeforePage;
    QElapsedTimer m_sinceEvents;
    bool m_displayed = false;
    bool m_loaded = false;
    bool m_searching = false;
    bool m_stop = false;
    bool m_refreshing = false;
};
