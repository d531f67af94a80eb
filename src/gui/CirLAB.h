#pragma once

#include "BrowserPicker.h"
#include "catalogue/LabPicker.h"

class QLineEdit;
class QTableWidget;

// The laboratory picker: a part of the name and Enter lists the laboratories;
// Enter or a double click on one chooses it; Escape leaves without a choice.
class CirLAB : public BrowserPicker
{
    Q_OBJECT

public:
    CirLAB(const QStringList &lab, const QString &label2, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void search();
    void choose(int row);

    QStringList m_lab;
    QList<LabPicker::Row> m_rows;
    QLineEdit *m_text1;
    QTableWidget *m_grid;
};
