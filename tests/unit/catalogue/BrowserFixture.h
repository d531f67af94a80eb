/*
 * Builds a test harness for the catalogue browser: a temporary station home filled with the files
 * under tests/data/catalogue/browser, a catalogue, its procedures and a browser wired to a
 * recording view instead of a window. Browser copies the files before it loads anything, so the
 * browser's load and first display read them. The recording view then keeps the progress reports,
 * picker requests and opened pages for tests to inspect. The pickers answer with whatever the test
 * put in groupChoice or labChoice.
 */
#pragma once

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/CatalogueBrowserView.h"
#include "catalogue/CatalogueProcedures.h"
#include "StationFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

// A station home with the small catalogue of tests/data/catalogue/browser
// and a browser over it, its window replaced by a recording view.
namespace BrowserFixture {

// Stands in for the browser window. Every callback is logged, and each picker returns a preset
// answer, so tests can drive the browser without any user interface.
class RecordingView : public CatalogueBrowserView
{
public:
    QList<int> progress;
    // The progress report after which the user presses Escape (-1: never).
    int stopAfter = -1;
    QStringList pickerCalls;
    QString groupChoice;
    QString labChoice;
    QStringList pages;

    // Each report is stored before the answer is worked out. With stopAfter = 4, the fourth report
    // still returns true because progress holds 4 entries and 4 <= 4. The fifth returns false
    // because progress now holds 5 entries.
    bool searchProgress(int percent) override
    {
        progress.append(percent);
        return stopAfter < 0 || progress.size() <= stopAfter;
    }
    // Logs the picker together with the Label2 text it received. It returns groupChoice, and the
    // tests use an empty choice for a cancelled picker.
    QString CirGT(const QString &label2) override
    {
        pickerCalls.append(QStringLiteral("CirGT:") + label2);
        return groupChoice;
    }
    QString CirLAB(const QString &label2) override
    {
        pickerCalls.append(QStringLiteral("CirLAB:") + label2);
        return labChoice;
    }
    void showExtranetPage(const QString &url) override { pages.append(url); }
};

// Walks every file under the source tree and writes it into the home under the same relative path.
// A file that cannot be opened stops the test program through qFatal.
inline void copyBrowserHome(const TempHome &home)
{
    const QString source = QStringLiteral(QM_TEST_DATA "/catalogue/browser");
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", qPrintable(path));
        home.write(QDir(source).relativeFilePath(path), file.readAll());
    }
}

// Members are built in declaration order. The station therefore exists before the catalogue reads
// its paths, and the catalogue exists before the procedures and browser that are given it.
struct Browser
{
    StationFixture station;
    Catalogue catalogue { station.home.paths() };
    CatalogueProcedures procedures { station.logic, catalogue };
    CatalogueBrowser browser { station.logic, catalogue, procedures };
    RecordingView view;

    explicit Browser(bool keyring = false)
        : station(keyring)
    {
        // The files must be in the home before load and first display run, or the browser would
        // find an empty catalogue.
        copyBrowserHome(station.home);
        station.state().StationMode = 4;
        browser.setView(&view);
        browser.load();
        browser.firstDisplay(nullptr);
        // Drops the reports made by the first display, so a test's progress list starts with its
        // own search.
        view.progress.clear();
    }

    GridTable &grid() { return browser.grid(); }
    FakeUi &ui() { return station.ui; }
    QStringList column(int c)
    {
        QStringList values;
        // Starts at 1 because row 0 is the header row.
        for (int r = 1; r < grid().rows(); ++r)
            values.append(grid().text(r, c));
        return values;
    }
};

} // namespace BrowserFixture
