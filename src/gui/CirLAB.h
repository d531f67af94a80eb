#pragma once

#include "catalogue/LabPicker.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;

// The laboratory picker: a part of the name and Enter lists the laboratories;
// Enter or a double click on one chooses it; Escape leaves without a choice.
class CirLAB : public QDialog
{
    Q_OBJECT

public:
    CirLAB(const QStringList &lab, const QString &label2, QWidget *parent = nullptr);

    // What the picker leaves in the browser's Label2.
    QString Label2() const { return m_label2; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void search();
    void choose(int row);

    QStringList m_lab;
    QList<LabPicker::Row> m_rows;
    QString m_label2;
    QLineEdit *m_text1;
    QTableWidget *m_grid;
};
