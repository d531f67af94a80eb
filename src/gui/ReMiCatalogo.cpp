/*
 * Builds the own-prices dialog over an OwnPrices object, which owns the price grid, the two
 * credentials and the saving. The table is filled once, by Option1, on a zero-delay timer after
 * the first show. Row 0 of the form's GridTable holds the headers, so table row r shows grid row
 * r+1. Keys typed in the table go through an event filter to OwnPrices::keyPress, which edits the
 * form's grid; the touched cell is then read back. Guardar copies the two fields back into the
 * form, saves, and closes only when the save reports no error.
 */
#include "ReMiCatalogo.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

ReMiCatalogo::ReMiCatalogo(Catalogue &catalogue, SecretStore &secrets, QWidget *parent)
    : QDialog(parent)
    , m_prices(catalogue, secrets)
{
    setObjectName(QStringLiteral("ReMiCatalogo"));
    setModal(true);
    setWindowTitle(QStringLiteral("QUALDO mini"));

    m_label5 = new QLabel(this);
    m_label5->setObjectName(QStringLiteral("Label5"));
    QFont big = m_label5->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    m_label5->setFont(big);
    auto *label1 = new QLabel(QStringLiteral("Fijar PVP"), this);
    label1->setObjectName(QStringLiteral("Label1"));

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The table itself never edits; every change goes through the event filter and the form.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the credential fields instead of moving between cells.
    m_grid->setTabKeyNavigation(false);

    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text2 = new QLineEdit(this);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Número de socio"), m_text1);
    form->addRow(QStringLiteral("Contraseña"), m_text2);

    auto *command1 = new QPushButton(QStringLiteral("Guardar"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setAutoDefault(false);
    connect(command1, &QPushButton::clicked, this, &ReMiCatalogo::Command1Click);
    auto *label6 = new QLabel(QStringLiteral("ESCape Salir"), this);
    label6->setObjectName(QStringLiteral("Label6"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label5);
    layout->addWidget(label1);
    layout->addWidget(m_grid, 1);
    layout->addLayout(form);
    layout->addWidget(command1, 0, Qt::AlignLeft);
    layout->addWidget(label6);
    // About 44 wide letters across, whatever the font.
    resize(fontMetrics().horizontalAdvance(QString(44, u'M')), 460);

    // Lets eventFilter see the table's key presses before the table does.
    m_grid->installEventFilter(this);
}

void ReMiCatalogo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Timer1: the grid is built once the window is up.
    if (!m_started) {
        // Set before queueing, so showing the window again never rebuilds the table.
        m_started = true;
        QTimer::singleShot(0, this, &ReMiCatalogo::Option1);
    }
}

void ReMiCatalogo::Option1()
{
    m_prices.Option1();
    m_label5->setText(m_prices.Label5);
    const GridTable &grid = m_prices.grid();
    // One row fewer than the grid, for the header row: a grid of 5 rows gives 4 table rows.
    m_grid->setRowCount(grid.rows() - 1);
    QStringList headers;
    for (int c = 0; c < 3; ++c)
        headers.append(grid.text(0, c));
    m_grid->setHorizontalHeaderLabels(headers);
    for (int r = 1; r < grid.rows(); ++r)
        for (int c = 0; c < 3; ++c)
            m_grid->setItem(r - 1, c, new QTableWidgetItem(grid.text(r, c)));
    // Column widths follow the header texts; the groups as long as the longest.
    m_grid->resizeColumnsToContents();
    // Columns 1 and 2 are at least as wide as their header text plus 24 px.
    for (int c = 1; c < 3; ++c)
        m_grid->setColumnWidth(c, qMax(m_grid->columnWidth(c), fontMetrics().horizontalAdvance(headers.at(c)) + 24));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The cursor starts on the first data row, column 1, only when there is data.
    if (grid.rows() > 1)
        m_grid->setCurrentCell(0, 1);
    m_text1->setText(m_prices.Text1);
    m_text2->setText(m_prices.Text2);
    m_grid->setFocus();
}

bool ReMiCatalogo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Converts the table row to the grid row: table row 2 is grid row 3.
        const int row = m_grid->currentRow() + 1;
        const int column = m_grid->currentColumn();
        // Escape is passed on so the dialog closes without saving.
        if (key->key() == Qt::Key_Escape)
            return QDialog::eventFilter(watched, event);
        // When the form takes the key, only the touched cell is refreshed from the form's grid and
        // the event is consumed.
        if (m_prices.keyPress(row, column, key->key(), key->text())) {
            m_grid->item(row - 1, column)->setText(m_prices.grid().text(row, column));
            return true;
        }
        // Any other printable key is not for the grid's own search.
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ReMiCatalogo::Command1Click()
{
    m_prices.Text1 = m_text1->text();
    m_prices.Text2 = m_text2->text();
    const OwnPrices::Result result = m_prices.Guardar();
    // An error keeps the window open so the user can correct the values.
    if (!result.error.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("QUALDO mini"), result.error);
        return;
    }
    if (!result.note.isEmpty())
        QMessageBox::information(this, QStringLiteral("QUALDO mini"), result.note);
    accept();
}
