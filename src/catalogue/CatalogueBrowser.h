#pragma once

#include "shell/GridTable.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class Catalogue;
class CatalogueBrowserView;
class CatalogueList;
class CatalogueLoadView;
class CatalogueProcedures;
class FixedRecordReader;
class StationLogic;

// The catalogue browser ReCatalogo without its widgets: the product grid and
// its searches (buscarcat), the group and laboratory lists, the texts of
// Text1, Text2 and Label2, and what its toolbar buttons do. The window shows
// this state and hands its keys and clicks in here.
class CatalogueBrowser
{
public:
    static constexpr int kColumns = 13;
    static constexpr int kOrderColumn = 11; // "Pedir"
    static constexpr int kRecordColumn = 12;
    // Twips per header character: a column is as wide as its header.
    static constexpr int kTwipsPerCharacter = 109;

    enum Mode : int {
        TextSearch = 97,
        LaboratoryFilter = 98,
        GroupFilter = 99,
        TypeFilter = 5,
        BonusFilter = 7,
    };
    enum class Focus { Text1, Text2, Grid };

    CatalogueBrowser(StationLogic &station, Catalogue &catalogue, CatalogueProcedures &procedures);

    void setView(CatalogueBrowserView *view) { m_view = view; }

    // On load: reads catalogo-tipos.txt for the caption and the type tabs and
    // sets up the grid's header row.
    void load();
    QString caption() const { return m_caption; }
    const QStringList &tabs() const { return m_tabs; }
    static QStringList headers();

    // First display: loads the catalogue (once per run), fills GTP and LAB,
    // and makes file 25 the catalogue.
    void firstDisplay(CatalogueLoadView *loadView);
    // Closing: the product files are opened again for the station's mode.
    void close();

    GridTable &grid() { return m_grid; }
    const GridTable &grid() const { return m_grid; }
    const QStringList &GTP() const { return m_gtp; }
    const QStringList &LAB() const { return m_lab; }
    void setLists(const QStringList &gtp, const QStringList &lab);

    QString Text1;
    QString Text2;
    QString Label2;
    Focus focus = Focus::Text1;

    // ----- Searches

    void buscarcat(int mode);
    // Appends the record buffer as the last row (priced first when its PVP is
    // zero) and makes it the current row. The row's texts are made when the
    // grid first reads it, from the record and types as they are now.
    void añadir();

    // The search state of the field filters and the text search.
    QString searchValue;
    int fieldStart = 0;
    int fieldLength = 0;
    qint64 lastMatch = 0;
    // The name search window's list after a text search by name.
    const QStringList &nameSearchList() const { return m_nameList; }
    // True when the last search was stopped before its end.
    bool stopped() const { return m_stopped; }

    // ----- The user

    void Text1Enter();
    void Text2Enter();
    void SSTab1Click(int tab);
    // The current row moved: Label2 describes its group and laboratory.
    void rowChange(int row);
    // Label2's description of a grid row.
    QString describe(int row) const;

    // Toolbar1.
    void Consul();
    void Bonific();
    void GTera();
    void Labor();
    // Menu "Opciones".
    void opciones();

    // The embedded page moved to a new address.
    void WBNavigated(const QUrl &address);

    // The hidden frame: build the catalogue, time a full read of it, time a
    // search for one code.
    void Sumar();
    void Leer();
    void Buscar();

private:
    bool progress(qsizetype index, qsizetype size, int base, int span);
    // Runs visit(list, index) over the entries of both catalogue lists, the
    // progress going half way on each, until the user stops the search.
    template <typename Visit> void eachEntry(Visit visit);
    void textSearch();
    void codeFilter(int mode);
    void fieldFilter();
    // Reads the record (through reader when given) and adds its row.
    void addRecord(qint64 recordNumber, FixedRecordReader *reader = nullptr);

    // The matches of one filter: rows made when shown, or, when the
    // catalogue cannot be opened a second time, read at once through reader.
    class ProductRows;
    struct Matches
    {
        std::shared_ptr<ProductRows> rows;
        std::unique_ptr<FixedRecordReader> reader;
        qsizetype count = 0;
        // Some match has no PVP and is priced.
        bool priced = false;
    };
    Matches startMatches();
    // Adds the entry's row.
    void addMatch(const CatalogueList &list, qsizetype index, Matches &matches);
    // Leaves the record buffer and the charge table as making every row at
    // once would have.
    void endMatches(const Matches &matches);
    // Asks the view's picker for Label2 and, unless cancelled, filters by it.
    void pickAndFilter(QString (CatalogueBrowserView::*picker)(const QString &), int mode);

    StationLogic &m_station;
    Catalogue &m_catalogue;
    CatalogueProcedures &m_procedures;
    CatalogueBrowserView *m_view = nullptr;
    GridTable m_grid { kColumns };
    QString m_caption;
    QStringList m_tabs;
    QStringList m_gtp;
    QStringList m_lab;
    QStringList m_nameList;
    // The rows añadir adds.
    std::shared_ptr<ProductRows> m_added;
    QUrl m_lastAddress;
    bool m_stopped = false;
};
