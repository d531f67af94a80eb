#pragma once

#include "catalogue/OwnPrices.h"

#include <QDialog>

class Catalogue;
class QLabel;
class QLineEdit;
class QTableWidget;
class SecretStore;

// The own-prices window: charge and margin per product group, and the
// pharmacy's member number and password for the distributor's extranet.
// "Guardar" saves and closes; Escape closes without saving.
class ReMiCatalogo : public QDialog
{
    Q_OBJECT

public:
    ReMiCatalogo(Catalogue &catalogue, SecretStore &secrets, QWidget *parent = nullptr);

    OwnPrices &prices() { return m_prices; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Option1();
    void Command1Click();

    OwnPrices m_prices;
    QLabel *m_label5;
    QTableWidget *m_grid;
    QLineEdit *m_text1;
    QLineEdit *m_text2;
    bool m_started = false;
};
