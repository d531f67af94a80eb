#pragma once

#include "shell/StationState.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QTableWidget;

// The name search window: the products found for a text, one grid row each
// (bold when the product's flag is set). Enter or a double click chooses a
// row's national code; Escape leaves without one.
class ReBuscar : public QDialog
{
    Q_OBJECT

public:
    ReBuscar(const QString &texto, const QStringList &entries, const QString &saleMode, QWidget *parent = nullptr);

    // The chosen code, or an empty answer.
    DialogReply answer() const { return m_answer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void timer1Tick();
    void chooseGridRow(int row);
    void chooseListEntry(int index);

    QLabel *m_texto;
    QListWidget *m_list1;
    QTableWidget *m_grid;
    DialogReply m_answer;
    bool m_filled = false;
};
