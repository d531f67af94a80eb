#pragma once

#include <QString>

// What the catalogue browser needs from its window beyond the station's Ui:
// the progress bar of a running search (and the chance to stop it), the two
// pickers, and the own-prices window.
class CatalogueBrowserView
{
public:
    virtual ~CatalogueBrowserView() = default;

    // PB during a search. Returns false when the user asked to stop (Escape);
    // the search then ends with the rows found so far.
    virtual bool searchProgress(int percent) = 0;

    // The group picker (CirGT) and the laboratory picker (CirLAB), modal. Each
    // returns what it leaves in Label2: the choice, or empty when cancelled.
    virtual QString CirGT(const QString &label2) = 0;
    virtual QString CirLAB(const QString &label2) = 0;

    // Shows the distributor's extranet page for a product (WB, or the
    // system's browser when there is no embedded one).
    virtual void showExtranetPage(const QString &url) = 0;
};
