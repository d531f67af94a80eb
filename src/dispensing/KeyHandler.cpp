/*
 * Collects every character from keyboard, scanners and card readers into the station's entry
 * buffer and, on Enter or on "_" ending a track, decides what the entry is. keyPress first lets
 * the sale take "+", "-" and Escape, then edits the buffer and calls decide. decide resolves
 * names, card tracks and CIPs, then sends packs through readPack or takePack, which give them to
 * the sale or match them on the pending grid. match counts a pack on the first incomplete line of
 * its code, and notPrescribed merges packs of one code in the waiting list. endOfKey ends every
 * key by restoring the grid row.
 */
#include "KeyHandler.h"

#include "core/BasicNumber.h"
#include "core/Clock.h"
#include "Gs1ElementString.h"
#include "PatientIdentifier.h"
#include "PrescriptionViews.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"
#include "shell/WaitingPack.h"

namespace {

const QString kPendingTitle = QStringLiteral("Dispensaciones Pendientes");

bool isEnter(int key, QChar c)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || c == u'\r';
}

bool isEscape(int key, QChar c)
{
    return key == Qt::Key_Escape || c == QChar(27);
}

bool isDigits(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

bool isBackspace(int key, QChar c)
{
    return key == Qt::Key_Backspace || c == QChar(8);
}

} // namespace

KeyHandler::KeyHandler(StationLogic &station, PrescriptionViews &views, ProductName productName)
    : m_station(station)
    , m_views(views)
    , m_productName(std::move(productName))
    , m_packs(station)
{
}

StationState &KeyHandler::state()
{
    return m_station.state();
}

void KeyHandler::showEntry()
{
    StationState &s = state();
    s.control(Control::Label2).text = s.EntryBuffer;
    s.control(Control::EntDatos).visible = !s.EntryBuffer.isEmpty();
}

bool KeyHandler::saleFace()
{
    StationState &s = state();
    return !s.SaleMode.isEmpty() || !s.control(Control::SSTab1).visible || !s.control(Control::Frame5).visible;
}

void KeyHandler::keyPress(int key, const QString &text)
{
    StationState &s = state();
    // Only the first character decides what the key means; the whole text is appended further
    // down.
    const QChar c = text.isEmpty() ? QChar() : text.at(0);
    const bool enter = isEnter(key, c);
    const bool escape = isEscape(key, c);
    const bool backspace = isBackspace(key, c);
    // Shift, arrows and the like carry no character.
    if (text.isEmpty() && !enter && !escape && !backspace)
        return;
    s.hint(QString());

    // Inside a 2D code "+", "-", "_" and "!" are characters of the batch or
    // serial, and the group separator (character 29) ends a field.
    const bool inCode = Gs1ElementString::mayBeStarted(s.EntryBuffer);
    if (!s.SaleMode.isEmpty()) {
        // Row 0 is the header, so a line is selected only from row 1 on.
        const bool lineSelected = s.Grid1.row() > 0;
        // If the sale refuses the key, or its conditions are not met, the character falls through
        // into the buffer.
        if ((c == u'+' || c == u'-') && lineSelected && !inCode
            && m_station.procedures().saleKey(c == u'+' ? Qt::Key_Plus : Qt::Key_Minus, QString(c))) {
            endOfKey(false);
            return;
        }
        // Escape clears a half-typed entry first; only an empty entry lets it
        // take the last line away.
        if (escape && s.EntryBuffer.isEmpty() && s.Grid1.rows() > 1
            && m_station.procedures().saleKey(Qt::Key_Escape, QString())) {
            endOfKey(false);
            return;
        }
    }

    // The "[" still goes into the buffer after the message box.
    if (c == u'[')
        m_station.ui().messageBox(QStringLiteral("LLAMADA"), QString());
    if (escape) {
        s.EntryBuffer.clear();
    } else if (backspace) {
        s.EntryBuffer.chop(1);
    } else {
        for (const QChar ch : text) {
            // Control characters are dropped, except the group separator, which the element-string
            // parser needs.
            if (ch.unicode() > 31 || ch == QChar(Gs1ElementString::kGroupSeparator))
                s.EntryBuffer.append(ch);
        }
    }
    showEntry();

    // Outside a 2D code "_" ends a card track and "!" empties the buffer at the end of the key.
    const bool underscore = c == u'_' && !inCode;
    if (enter || underscore)
        decide(underscore);
    endOfKey(c == u'!' && !inCode);
}

void KeyHandler::decide(bool underscore)
{
    StationState &s = state();
    QString entry = s.EntryBuffer;

    // An entry of 3 to 15 characters whose basicVal is zero is searched by name, and the search
    // result replaces both the entry and the buffer.
    if (entry.size() >= 3 && entry.size() < 16 && basicVal(entry) == 0) {
        entry = m_station.procedures().buscarnombre(entry);
        s.EntryBuffer = entry;
    }

    bool fromCard = false;
    const qsizetype length = entry.size();
    const bool elementString = !underscore && Gs1ElementString::recognise(entry);
    // An entry that is no element string and is not 6, 13 or 16 long, or any entry ended by "_",
    // is either too short for a track or is read as one.
    if (!elementString && ((length != 6 && length != 13 && length != 16) || underscore)) {
        // Under 84 characters it is no track; an all-digit entry under 16 gets a hint with its
        // length, e.g. "12345" gives "tiene 5".
        if (length < 84) {
            if (!underscore && length > 0 && length < 16 && isDigits(entry)) {
                s.hint(QStringLiteral("El código nacional tiene 6 cifras (13 el código de barras): «") + entry
                    + QStringLiteral("» tiene ") + QString::number(length));
            }
            return;
        }
        s.PatientName.clear();
        // On a good read the track's CIP replaces the entry and its name is kept for the header.
        // Otherwise the entry goes on unchanged with no name.
        if (const auto track = PatientIdentifier::readTrack(entry, s.SwapYZ == u"1")) {
            s.PatientName = track->name;
            entry = track->cip;
            fromCard = true;
        }
    }

    if (PatientIdentifier::isCip(entry)) {
        // A CIP is discarded during a sale.
        if (!s.SaleMode.isEmpty()) {
            s.EntryBuffer.clear();
            showEntry();
            return;
        }
        // A typed CIP is a new patient: a name read from an earlier card
        // would otherwise follow them into the hand-over file.
        if (!fromCard)
            s.PatientName.clear();
        // Resetting the visit forgets the packs read for the previous patient, so their serials
        // are not refused as already read.
        m_packs.newVisit();
        s.control(Control::EntDatos).visible = false;
        s.CurrentCip = entry;
        s.control(Control::CIPX).text = PatientIdentifier::header(entry, s.PatientName, Clock::shortDateText());
        s.EntryBuffer.clear();
        showEntry();
        // Whatever the service answers, nothing of the previous patient may
        // stay on screen under this one's CIP.
        s.clearPatientScreen();
        s.Grid1.setRows(1);
        s.Grid1.setVisible(false);
        s.control(Control::veo).text.clear();
        s.control(Control::veo2).text.clear();
        s.SSTab1 = 0;
        m_station.procedures().Option1();
        return;
    }

    // Away from the sale face, packs are taken only while the pending view's title is shown; a CN
    // entered on another view is refused and cleared.
    if ((entry.size() == 6 || entry.size() == 13 || elementString) && !saleFace()
        && s.control(Control::veo).text != kPendingTitle) {
        m_station.ui().ReAlerta(QStringLiteral("No Admite Medicamentos"),
            QStringLiteral("Sólo puede pasar medicamentos si está viendo las dispensaciones "
                           "pendientes"),
            QStringLiteral("Pulse F1\nDispensaciones Pendientes"), QString());
        s.EntryBuffer.clear();
        showEntry();
        return;
    }

    if (elementString) {
        readPack(entry);
        return;
    }
    if (entry.size() == 13) {
        // A misread that happens to give a prescribed code would be counted
        // on the wrong line: the check digit must hold.
        if (Gs1ElementString::ean13Misread(entry)) {
            m_packs.misread(entry);
            s.EntryBuffer.clear();
            showEntry();
            return;
        }
        // A barcode whose check digit holds gives the characters at positions 6–11:
        // "8470001234566" gives "123456".
        entry = entry.mid(6, 6);
    }
    // Anything still not six long, such as a 16-character entry that is no CIP, stays in the
    // buffer.
    if (entry.size() != 6)
        return;
    // A six-character code whose basicVal is zero is cleared without being taken.
    if (basicVal(entry) == 0) {
        s.EntryBuffer.clear();
        showEntry();
        return;
    }

    takePack(entry);
}

void KeyHandler::readPack(const QString &entry)
{
    StationState &s = state();
    const bool sale = saleFace();
    // check shows its own alert for every refused read and then returns nothing.
    const auto pack = m_packs.check(entry, sale);
    if (!pack) {
        s.EntryBuffer.clear();
        showEntry();
        return;
    }
    // A valid GTIN that gives no national code is reported by its GTIN.
    if (pack->code.isEmpty()) {
        notInDatabase(pack->read.gtin);
        return;
    }
    // The pack is recorded only once the sale or the grid accepted it, so a refused pack can be
    // read again.
    if (takePack(pack->code))
        m_packs.taken(*pack, sale);
}

bool KeyHandler::takePack(const QString &code)
{
    // On the sale face a code the sale refuses is reported as missing from the database; otherwise
    // the pending grid decides.
    if (saleFace()) {
        if (m_station.procedures().VENDER(code))
            return true;
        notInDatabase(code);
        return false;
    }
    return match(code);
}

void KeyHandler::clearSubstitutionSelections()
{
    StationState &s = state();
    s.List4[1].setListIndex(-1);
    s.List2[1].setListIndex(-1);
    s.List2[2].setListIndex(-1);
    // "Sustituir" needs all three selections.
    s.control(Control::Command3).visible = false;
}

bool KeyHandler::match(const QString &code)
{
    StationState &s = state();
    clearSubstitutionSelections();
    s.control(Control::EntDatos).visible = false;
    s.SSTab1 = 1;
    // List3 is read with the grid's row indices, so fewer than two items leaves no line to match.
    if (s.List3.count() <= 1) {
        // Nothing to match against; a code left in the hidden entry would
        // spoil the next scan.
        s.EntryBuffer.clear();
        return false;
    }

    // 999 sends endOfKey to the grid's last row.
    s.RememberedRow = 999;
    GridTable &g = s.Grid1;
    int matchedRow = 0;
    bool placed = false;
    int prescribedTotal = 0;
    // Lines with the code are visited in grid order and the first incomplete one gets the pack.
    // Complete ones are skipped, but their prescribed counts still go into prescribedTotal for the
    // too-many alert.
    for (int i = 1; i < g.rows(); ++i) {
        if (s.List3.item(i) != code)
            continue;
        matchedRow = i;
        // A count beyond any number of packs is not read as the nearest
        // number: the line takes no pack until the service sends a real one.
        if (!basicIntInRange(g.text(i, 2))) {
            m_station.ui().ReAlerta(QStringLiteral("Envases recetados fuera de rango"), code + u'\n' + g.text(i, 1),
                QStringLiteral("El Servicio de Salud envía ") + g.text(i, 2) + QStringLiteral(" envases recetados"),
                QStringLiteral("No se cuenta el envase: compruebe la receta"));
            s.EntryBuffer.clear();
            return false;
        }
        const int prescribed = basicInt(g.text(i, 2));
        prescribedTotal += prescribed;
        // Column 5 counts the packs given, against the prescribed count in column 2.
        const int dispensed = basicInt(g.text(i, 5));
        if (dispensed >= prescribed)
            continue;
        s.Toolbar1[3].enabled = true;
        g.setText(i, 5, QString::number(dispensed + 1));
        g.setText(i, 3, code);
        // The description as the ordering list holds it, padded to 40.
        const QString sortItem = s.List1.item(i);
        // Drops the three-character row tag at the end of the ordering item; an item shorter than
        // that gives empty text.
        g.setText(i, 4, sortItem.left(qMax<qsizetype>(0, sortItem.size() - 3)));
        placed = true;
        // A complete line leaves "Prescripción": nothing is left to
        // substitute on it.
        if (dispensed + 1 >= prescribed) {
            ListBox &prescriptions = s.List2[1];
            // Searched from the end, and only the first item whose first six characters are the
            // code is removed.
            for (int p = prescriptions.count() - 1; p >= 0; --p) {
                if (prescriptions.item(p).left(6) == code) {
                    prescriptions.removeItem(p);
                    break;
                }
            }
        }
        break;
    }

    // The code has lines but all are complete: the cursor goes to the last matching line and the
    // pack is refused.
    if (matchedRow > 0 && !placed) {
        g.setRow(matchedRow);
        g.setCol(0);
        m_station.ui().ReAlerta(QStringLiteral("Demasiados envases"), code + u'\n' + g.text(matchedRow, 1) + u'\n',
            QStringLiteral("Se han recetado ") + QString::number(prescribedTotal)
                + QStringLiteral("\nHa preparado demasiados envases, "),
            QStringLiteral("Retire 1 envase de este medicamento"));
        s.EntryBuffer.clear();
        return false;
    }
    // No line carries the code, so the pack goes to the waiting list.
    if (matchedRow == 0)
        return notPrescribed(code);
    s.EntryBuffer.clear();
    return true;
}

bool KeyHandler::notPrescribed(const QString &code)
{
    StationState &s = state();
    ListBox &waiting = s.List2[2];
    // The count starts at 1 for this pack and adds each waiting item of the same code: items of 2
    // and 1 make one item of 4.
    int count = 1;
    QList<int> sameCode;
    // Indices are collected from the end, so removing them in that order leaves the remaining
    // indices valid.
    for (int i = waiting.count() - 1; i >= 0; --i) {
        const WaitingPack pack = WaitingPack::fromItem(waiting.item(i));
        if (pack.code == code) {
            count += pack.count;
            sameCode.append(i);
        }
    }

    m_station.procedures().OpenProductFiles();
    // Without a product lookup every code counts as missing.
    const QString description = m_productName ? m_productName(code) : QString();
    if (description.isEmpty()) {
        // The packs already waiting stay where they are.
        notInDatabase(code);
        return false;
    }
    // The old items of the code give way to one merged item at the end of the list.
    for (int i : std::as_const(sameCode))
        waiting.removeItem(i);
    waiting.addItem(WaitingPack { code, count, description }.item());
    s.EntryBuffer.clear();
    return true;
}

void KeyHandler::notInDatabase(const QString &code)
{
    StationState &s = state();
    m_station.ui().ReAlerta(QStringLiteral("No está en su BD"),
        QStringLiteral("CN ") + code + QStringLiteral("\nNo está en sus base de datos"), QString(),
        QStringLiteral("Compruebe su CN\npáselo de nuevo o retirelo"));
    s.EntryBuffer.clear();
    s.control(Control::EntDatos).visible = false;
}

void KeyHandler::endOfKey(bool bang)
{
    StationState &s = state();
    if (bang)
        s.EntryBuffer.clear();
    showEntry();
    // A remembered row beyond the grid, or the 999 marker, becomes the last row; with no rows at
    // all the row is clamped to 0.
    const int last = s.Grid1.rows() - 1;
    int row = s.RememberedRow;
    if (row > last || row == 999)
        row = last;
    s.Grid1.setRow(qMax(0, row));
    s.RememberedRow = qMax(0, row);
}
