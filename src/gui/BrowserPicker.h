#pragma once

#include <QDialog>

// A modal picker of the catalogue browser (CirGT, CirLAB): it opens with the
// browser's Label2 and leaves there what was chosen, or nothing when it is
// left with Escape.
class BrowserPicker : public QDialog
{
    Q_OBJECT

public:
    // What the picker leaves in the browser's Label2.
    QString Label2() const { return m_label2; }

protected:
    BrowserPicker(const QString &objectName, const QString &label2, QWidget *parent);

    // Leaves the choice in Label2 and closes the picker.
    void acceptChoice(const QString &label2);
    void reject() override;

private:
    QString m_label2;
};
