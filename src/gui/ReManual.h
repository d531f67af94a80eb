#pragma once

#include <QDialog>

class QTextBrowser;

// The user manual inside the station: the Markdown text shipped with the
// program, shown in a rich-text browser. Escape closes it.
class ReManual : public QDialog
{
    Q_OBJECT

public:
    explicit ReManual(QWidget *parent = nullptr);

    // The manual's text as shipped (Markdown).
    static QString text();

private:
    QTextBrowser *m_browser;
};
