#pragma once

#include "BrowserPicker.h"
#include "catalogue/GroupTree.h"

class QLabel;
class QTableWidget;

// The group picker: the tree of therapeutic groups and parapharmacy families
// from "Inicio" down. A click (or the Right key) opens a row; Enter or a
// double click chooses it; Escape leaves without a choice.
class CirGT : public BrowserPicker
{
    Q_OBJECT

public:
    CirGT(const QStringList &gtp, const QString &label2, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void expand(int row);
    void rowChanged(int row);
    void choose();

    GroupTree m_tree;
    QTableWidget *m_grid;
    QLabel *m_label1;
    QPixmap m_icons[3];
    bool m_started = false;
    bool m_filling = false;
};
