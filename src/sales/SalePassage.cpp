#include "core/FaultPoint.h"
#include "core/SafeFile.h"
#include "core/TextCodec.h"
#include "SaleLine.h"
#include "SaleProcedures.h"
#include "shell/HandOverRecord.h"
#include "shell/StationLogic.h"
#include "shell/Ui.h"

namespace {

using namespace SaleLine;

} // namespace

void SaleProcedures::Option20()
{
    recoverInterruptedWork();
    StationState &s = state();
    m_settings = SaleSettings::load(m_station.paths().program(QStringLiteral("station.ini")));
    GridTable &g = s.Grid1;
    SaleLine::setUpGrid(g, s.Grid1Width);
    for (int c = 0; c < kColumns; ++c)
        g.setForeColor(0, c, kDefaultColor);
    s.control(Control::SumaT).visible = true;
    // The sale is nobody's prescription: the tabs forget the last patient.
    s.clearPatientScreen();
    for (int b = 1; b <= 10; ++b)
        s.Toolbar1[b].visible = false;
    for (int b = 11; b <= 22; ++b)
        s.Toolbar1[b].visible = true;
    s.control(Control::logo).visible = false;
    s.control(Control::Totales).text.clear();
    s.control(Control::Desde).text.clear();
    g.setVisible(false);

    QString error;
    const QList<SaleFiles::SavedLine> saved = m_files.readSavedSale(&error);
    if (!error.isEmpty()) {
        m_station.ui().ReAlerta(
            QStringLiteral("Venta guardada"), QStringLiteral("No se puede leer VenTmp"), error, QString());
    }
    QStringList outOfRange;
    for (const SaleFiles::SavedLine &line : saved) {
        const int row = g.rows();
        for (int c : { Pvp, ContributionPerUnit, Amount }) {
            if (!Money::inRange(line.texts.at(c)))
                outOfRange.append(QString::number(row) + u' ' + line.texts.at(Description).trimmed());
        }
        g.setRows(row + 1);
        for (int c = 0; c < kColumns; ++c) {
            if (line.color != 0)
                g.setForeColor(row, c, line.color);
            g.setText(row, c, line.texts.at(c));
        }
        g.setForeColor(row, Mark, kMagenta);
    }
    if (lastRow() >= 1)
        s.control(Control::Desde).text = QString::number(lastRow());
    if (!outOfRange.isEmpty()) {
        outOfRange.removeDuplicates();
        m_station.ui().ReAlerta(QStringLiteral("Venta guardada"),
            QStringLiteral("Hay importes fuera de rango en VenTmp"), outOfRange.join(u'\n'),
            QStringLiteral("Elimine esas líneas y vuelva a pasar los productos"));
    }

    passDispensations();

    g.setVisible(true);
    g.setRow(lastRow());
    s.RememberedRow = lastRow();
    if (lastRow() >= 1) {
        showInSaleToolbar();
        // A sale whose lines are all typed can be charged or left at once:
        // typing its last line again would only change that line's type.
        if (!g.text(lastRow(), PrescriptionType).isEmpty()) {
            s.Toolbar1[20].enabled = true;
            s.Toolbar1[21].enabled = true;
        }
    } else {
        showNoLineToolbar();
    }
}

void SaleProcedures::passDispensations()
{
    StationState &s = state();
    GridTable &g = s.Grid1;
    QString error;
    const QList<QByteArray> lines = m_files.readHandOver(&error);
    if (!error.isEmpty()) {
        m_station.ui().ReAlerta(
            QStringLiteral("Dispensaciones"), QStringLiteral("No se puede leer Dispensado.txt"), error, QString());
        return;
    }
    if (lines.isEmpty())
        return;

    // What the sale was before the packs came in, to go back to it when
    // they cannot be saved with it.
    const int rowsBefore = g.rows();
    const QString desdeBefore = s.control(Control::Desde).text;
    const QByteArray savedBefore = SafeFile::read(m_files.savedSalePath());
    auto takeBack = [&] {
        g.setRows(rowsBefore);
        g.setRow(rowsBefore - 1);
        s.control(Control::Desde).text = desdeBefore;
    };

    QList<QByteArray> kept;
    QList<QByteArray> taken;
    QStringList notPassed;
    QStringList noPacks;
    int function = 1;
    for (const QByteArray &line : lines) {
        const HandOverRecord record = HandOverRecord::parse(line);
        if (record.packs <= 0) {
            // A dispensed line without packs is not for the sale, but it is
            // not dropped either: it stays for the pharmacist to look at.
            kept.append(line);
            noPacks.append(record.nationalCode + u' ' + record.description.trimmed() + QStringLiteral(" (envases: \"")
                + TextCodec::fromCp1252(line.mid(171, 2)) + QStringLiteral("\")"));
            continue;
        }
        if (!VENDER(record.nationalCode)) {
            // The pack was dispensed: it stays in the file until its code can
            // pass into a sale.
            kept.append(line);
            notPassed.append(record.nationalCode + u' ' + record.description.trimmed() + QStringLiteral(" (")
                + QString::number(record.packs) + QStringLiteral(" env.)"));
            continue;
        }
        const int row = lastRow();
        // Document, CIP and name go on as cut, with their padding: they
        // travel to the management program in VenDido.
        g.setText(row, Document, record.billingDocument);
        g.setText(row, Units, QString::number(record.packs));
        g.setText(row, Cip, record.cip);
        g.setText(row, Patient, record.patientName);
        g.setText(row, PrescriptionData, u'M' + record.co + u'C' + record.ci + u'S' + record.cs);
        const QString regime = record.regime.trimmed();
        if (regime == u"REG_PACIENTE_1")
            function = 2;
        else if (regime == u"REG_PACIENTE_2")
            function = 4;
        else if (regime == u"REG_PACIENTE_3")
            function = 6;
        g.setRow(row);
        funcionesVenta(function);
        taken.append(line);
    }

    // The dispensed lines live only in the grid from here on: save them with
    // the sale before they leave Dispensado.txt, so that a crash loses none,
    // and note the step first, so that a crash between the two writes doubles
    // none. When the sale cannot be saved the packs stay where they were.
    if (!taken.isEmpty()) {
        const QByteArray savedSale = SaleFiles::savedSaleBytes(g);
        QString error = m_journal.beginTake(taken, savedSale);
        if (error.isEmpty()) {
            FaultPoint::reach("take.intent");
            error = SafeFile::writeWhole(m_files.savedSalePath(), savedSale, true);
            if (!error.isEmpty())
                m_journal.end(m_journal.takeIntentPath());
        }
        if (!error.isEmpty()) {
            takeBack();
            m_station.ui().ReAlerta(QStringLiteral("Dispensaciones"), QStringLiteral("No se puede guardar VenTmp"),
                error,
                QStringLiteral(
                    "Los envases siguen en Dispensado.txt y pasarán a ventas cuando se pueda guardar la venta"));
            return;
        }
        FaultPoint::reach("take.ventmp");
        error = m_files.rewriteHandOver(kept);
        if (error.isEmpty()) {
            FaultPoint::reach("take.dispensado");
            m_journal.end(m_journal.takeIntentPath());
        } else if (SafeFile::writeWhole(m_files.savedSalePath(), savedBefore, true).isEmpty()) {
            m_journal.end(m_journal.takeIntentPath());
            takeBack();
            m_station.ui().ReAlerta(QStringLiteral("Dispensaciones"),
                QStringLiteral("No se puede vaciar Dispensado.txt"), error,
                QStringLiteral("Los envases siguen en Dispensado.txt y pasarán a ventas cuando se pueda guardar"));
            return;
        } else {
            // Neither file can be written: the intent stays, and the next
            // entry into the sale takes the packs out of Dispensado.txt.
            m_station.ui().ReAlerta(QStringLiteral("Dispensaciones"),
                QStringLiteral("No se puede vaciar Dispensado.txt"), error,
                QStringLiteral("Se vaciará al volver a entrar en ventas"));
        }
    }
    if (!notPassed.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Envases sin pasar a ventas"), notPassed.join(u'\n'),
            QStringLiteral("No están en su base de datos.\nSiguen guardados en Dispensado.txt"),
            QStringLiteral("Pasarán a ventas cuando su código esté en la base de datos"));
    }
    if (!noPacks.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Envases sin pasar a ventas"), noPacks.join(u'\n'),
            QStringLiteral("El número de envases no es válido.\nSiguen guardados en Dispensado.txt"),
            QStringLiteral("Revíselos con el programa de gestión"));
    }
}

void SaleProcedures::Option21()
{
    StationState &s = state();
    GridTable &g = s.Grid1;
    const int last = lastRow();
    if (last >= 1 && g.text(last, PrescriptionType).isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Faltan Aportaciones"),
            QStringLiteral("Indique antes la aportación de estos productos"), QString(), QString());
        return;
    }
    recoverInterruptedWork();
    // The grid goes to the e-prescription view: the sale must be on disk
    // before it leaves the screen.
    const QString error = m_files.writeSavedSale(g);
    if (!error.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("No se puede guardar la venta"), QStringLiteral("VenTmp"), error,
            QStringLiteral("La venta sigue en pantalla"));
        return;
    }
    FaultPoint::reach("leave.ventmp");
    s.control(Control::CIPX).text = QStringLiteral(" Teclee un CIP o lea la Tarjeta Sanitaria");
    for (int r = 1; r <= last; ++r) {
        // The column holds the CIP as cut from Dispensado.txt: its padding
        // is not part of the patient's code, and a blank one names no patient.
        const QString cip = g.text(r, Cip).trimmed();
        if (!cip.isEmpty())
            s.CurrentCip = cip;
    }

    for (int b = 11; b <= 26; ++b)
        s.Toolbar1[b].visible = false;
    for (int b = 1; b <= 10; ++b)
        s.Toolbar1[b].visible = true;
    for (int b = 1; b <= 9; ++b)
        s.Toolbar1[b].enabled = false;
    g.setVisible(false);
    s.SaleMode.clear();
    s.SSTab1 = 0;
    s.control(Control::Label5_0).text.clear();
    s.control(Control::Label5_1).text.clear();
    s.control(Control::Frame5).visible = true;
    s.control(Control::SumaT).visible = false;

    if (!s.CurrentCip.isEmpty()) {
        s.control(Control::CIPX).text = s.CurrentCip;
        s.Toolbar1[1].enabled = true;
        m_station.acc(0);
    }
    s.caption = QStringLiteral("Receta electrónica SESCAM Castilla-La Mancha");
}
