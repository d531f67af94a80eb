/*
 * Shows a GroupTree in a four-column table and keeps the table in step with the tree. Every
 * expansion rebuilds all rows through fill, and a move of the current row repaints just two rows.
 * m_filling stops the table's own current-cell signals during a rebuild from reaching the tree. A
 * choice hands the tree's Label1 to BrowserPicker as Label2.
 */
#include "CirGT.h"

#include "GridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

CirGT::CirGT(const QStringList &gtp, const QString &label2, QWidget *parent)
    : BrowserPicker(QStringLiteral("CirGT"), label2, parent)
    , m_tree(gtp)
{

    // One picture per level of the tree: families, groups, and below.
    const QStyle::StandardPixmap kinds[3] = { QStyle::SP_DirIcon, QStyle::SP_DirOpenIcon, QStyle::SP_FileIcon };
    // These hidden labels only carry the three pictures under these object names; the table draws
    // its icons from m_icons.
    const char *const names[3] = { "Image1", "Image4", "Image5" };
    for (int i = 0; i < 3; ++i) {
        m_icons[i] = style()->standardIcon(kinds[i]).pixmap(16, 16);
        auto *image = new QLabel(this);
        image->setObjectName(QLatin1String(names[i]));
        image->setPixmap(m_icons[i]);
        image->hide();
    }

    // The columns are the level icon, an empty narrow spacer, the indented code and the stretching
    // description.
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("GR"));
    m_grid->setHorizontalHeaderLabels({ QStringLiteral("  "), QStringLiteral("  "), QStringLiteral("G.Terap"),
        QStringLiteral("Descripción") + QString(40, u' ') });
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(false);
    m_grid->setColumnWidth(0, 24);
    m_grid->setColumnWidth(1, 8);
    // Column 2 is sized to the sample text, so that an indented code of that length fits.
    m_grid->setColumnWidth(2, fontMetrics().horizontalAdvance(QStringLiteral("<--10000MM")));

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setTextFormat(Qt::PlainText);
    auto *hint = new QLabel(QStringLiteral("ESCape Cerrar"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_label1);
    layout->addWidget(hint);
    resize(fontMetrics().horizontalAdvance(QString(72, u'M')) * 3 / 4, 480);

    m_grid->installEventFilter(this);
    // A single click makes the row current and opens it at once.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { expand(row); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The row is made current before choose(), which takes Label1 from the tree's current row.
        m_tree.setCurrent(row);
        choose();
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) { rowChanged(row); });
    fill();
}

void CirGT::showEvent(QShowEvent *event)
{
    BrowserPicker::showEvent(event);
    activateWindow();
    m_grid->setFocus();
    // Timer1: the root opens once the window is up.
    if (!m_started) {
        m_started = true;
        // The zero-delay timer runs after the show event returns; m_started keeps a second show
        // from reopening the root.
        QTimer::singleShot(0, this, [this] { expand(0); });
    }
}

void CirGT::fill()
{
    // setRowCount and setCurrentCell below emit currentCellChanged, and rowChanged ignores those
    // calls while this flag is set.
    m_filling = true;
    const QList<GroupTree::Row> &rows = m_tree.rows();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const GroupTree::Row &row = rows.at(r);
        auto *icon = new QTableWidgetItem;
        // Level 1 takes icon 0, level 2 takes icon 1, and level 3 or deeper takes icon 2; levels
        // below 1 are clamped to icon 0.
        icon->setData(Qt::DecorationRole, m_icons[qBound(0, row.level - 1, 2)]);
        m_grid->setItem(r, 0, icon);
        m_grid->setItem(r, 1, new QTableWidgetItem);
        // The code is indented one space per level, so a level-2 code starts with two spaces.
        m_grid->setItem(r, 2, new QTableWidgetItem(QString(row.level, u' ') + row.code));
        m_grid->setItem(r, 3, new QTableWidgetItem(row.description));
        for (int c = 0; c < 4; ++c)
            m_grid->item(r, c)->setBackground(GridModel::fromWindowsColor(m_tree.backColor(r)));
    }
    m_grid->setCurrentCell(m_tree.current(), 3);
    m_label1->setText(m_tree.Label1());
    m_filling = false;
}

void CirGT::expand(int row)
{
    m_tree.setCurrent(row);
    // The tree's rows can change with expand, so fill reads them again and rebuilds the whole
    // table.
    m_tree.expand(row);
    fill();
}

void CirGT::rowChanged(int row)
{
    if (m_filling || row < 0)
        return;
    // backColor is read after setCurrent, so both the row left and the row entered are repainted
    // to match the new current row.
    const int previous = m_tree.current();
    m_tree.setCurrent(row);
    for (int r : { previous, row })
        for (int c = 0; c < 4; ++c)
            if (QTableWidgetItem *item = m_grid->item(r, c))
                item->setBackground(GridModel::fromWindowsColor(m_tree.backColor(r)));
    m_label1->setText(m_tree.Label1());
}

void CirGT::choose()
{
    acceptChoice(m_tree.Label1());
}

bool CirGT::eventFilter(QObject *watched, QEvent *event)
{
    // Enter chooses the current row and Right or Plus opens it. Returning true keeps the table
    // from also handling the key; other keys, Escape included, go on as usual.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            return true;
        }
        if (key == Qt::Key_Right || key == Qt::Key_Plus) {
            expand(m_tree.current());
            return true;
        }
    }
    return BrowserPicker::eventFilter(watched, event);
}
