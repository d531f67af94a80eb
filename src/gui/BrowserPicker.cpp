/*
 * Keeps the browser's Label2 through the dialog: a choice replaces it and accepts, while Escape
 * clears it and rejects.
 */
#include "BrowserPicker.h"

BrowserPicker::BrowserPicker(const QString &objectName, const QString &label2, QWidget *parent)
    : QDialog(parent)
    , m_label2(label2)
{
    setObjectName(objectName);
    setModal(true);
    setWindowTitle(QStringLiteral("QUALDO mini"));
}

void BrowserPicker::acceptChoice(const QString &label2)
{
    m_label2 = label2;
    accept();
}

void BrowserPicker::reject()
{
    m_label2.clear();
    QDialog::reject();
}
