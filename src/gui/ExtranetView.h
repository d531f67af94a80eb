#pragma once

#include <QUrl>
#include <QWidget>

// The embedded browser of the catalogue window (WB), for the distributor's
// extranet pages. It exists only when the station was built with Qt
// WebEngine: create() gives nothing otherwise, and the caller opens the page
// in the system's browser instead.
//
// The pages run in a private profile kept in memory: the extranet's session
// cookies, cache and any password the pharmacist types into the page are
// never written to the station's disk.
class ExtranetView : public QWidget
{
    Q_OBJECT

public:
    // The view, or nullptr when this build has no embedded browser or it
    // cannot start here (as root with Chromium's sandbox on).
    static ExtranetView *create(QWidget *parent);
    static bool available();

    virtual void open(const QUrl &address) = 0;
    virtual QUrl address() const = 0;

signals:
    // The page's address changed: a link, a redirect or a form's answer.
    void addressChanged(const QUrl &address);
    // Escape while the page has the keyboard: the page never sees it.
    void escapePressed();

protected:
    using QWidget::QWidget;
};
