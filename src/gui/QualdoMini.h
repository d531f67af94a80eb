#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class GridModel;
class GridTable;
class QAction;
class QKeyEvent;
class QLabel;
class QPushButton;
class QListWidget;
class QTabWidget;
class QTableView;
class StationLogic;
class ListBox;

// The station's main window. It shows the station's state and hands every
// key, click and menu choice to the logic; it holds no state of its own.
class QualdoMini : public QMainWindow
{
    Q_OBJECT

public:
    explicit QualdoMini(StationLogic &station, QWidget *parent = nullptr);
    ~QualdoMini() override;

    // Brings every bound widget up to date with the station's state.
    void refreshFromState();
    // Put before the caption the station state gives ("FORMACIÓN - ").
    void setTitlePrefix(const QString &prefix);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildCentre();
    void buildSaleTotals();
    QLabel *addLabel(const QString &name, QWidget *parent);
    QListWidget *addList(const QString &name, QWidget *parent);
    QObject *boundControl(const QString &name);
    void bindList(QListWidget *widget, const ListBox &list);

    // The dispensing tabs under the grid and what they show.
    void buildInformationTab();
    void buildSubstitutionsTab();
    void buildAlertsTab();
    void connectGrid1();
    // The substitution tab from the keyboard: Tab walks the three lists and
    // "Sustituir", arrows choose, Enter takes the choice and moves on.
    struct SubstitutionChoice
    {
        QListWidget *list;
        ListBox *box;
        std::function<void()> handler;
    };
    QList<QWidget *> substitutionStops() const;
    bool substitutionFocus(QWidget *from, bool backwards);
    bool substitutionKey(QWidget *widget, QKeyEvent *key);
    void chooseInList(const SubstitutionChoice &choice, int row);
    void refreshDispensing();
    // Column widths come in twips; 2 or less hides a column. Every column
    // shows its header, the descriptions take the rest of the row.
    void applyColumnWidths(QTableView *view, const GridTable &table);
    static double pixelsPerTwip(const QWidget *view);

    StationLogic &m_station;
    GridModel *m_gridModel = nullptr;
    QTableView *m_grid1 = nullptr;
    QTabWidget *m_ssTab1 = nullptr;
    GridModel *m_grid2Model = nullptr;
    QTableView *m_grid2 = nullptr;
    QAction *m_buttons[27] = {};
    QHash<QString, QListWidget *> m_lists;
    QList<SubstitutionChoice> m_substitutionChoices;
    QPushButton *m_command3 = nullptr;
    // The menu action or widget of each control name the state uses, looked
    // up once: the window refreshes after every key.
    QHash<QString, QObject *> m_boundControls;
    int m_iconShown = -1;
    bool m_closed = false;
    QString m_titlePrefix;
};
