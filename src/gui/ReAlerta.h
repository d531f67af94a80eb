#pragma once

#include <QDialog>

class QFrame;
class QLabel;

// The message window: a heading and three texts, closed with Escape.
class ReAlerta : public QDialog
{
    Q_OBJECT

public:
    explicit ReAlerta(QWidget *parent = nullptr);

    // Fills the texts and the picture of the mode, and lays them out.
    void setTexts(const QString &alerta, const QString &titulo, const QString &sustituye, const QString &mensaje,
                  const QString &saleMode);
    // Shows the "Reintentar" button, which closes the window accepted.
    void setRetry(bool offered);

private:
    QLabel *m_image;
    QLabel *m_alerta;
    QLabel *m_titulo;
    QLabel *m_sustituye;
    QLabel *m_mensaje;
    QLabel *m_label2;
    QFrame *m_shape1;
    class QPushButton *m_retry;
};
