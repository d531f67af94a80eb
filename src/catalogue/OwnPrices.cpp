/*
 * Backs the own-prices window. Option1 fills a three-column grid, a title row followed by one row
 * per product group carrying its saved charge and margin, and it also loads the member number and
 * the password. keyPress edits the two value columns. Guardar checks every value, writes
 * cargos.txt, then replaces the in-memory charge table, rewrites usuario.txt and keeps the
 * password. The grid, Text1 and Text2 are the state these calls share.
 */
#include "OwnPrices.h"

#include "Catalogue.h"
#include "ChargeTable.h"
#include "core/RecordForm.h"
#include "core/SafeFile.h"
#include "shell/SecretStore.h"

#include <QRegularExpression>

namespace {

// A percentage as a person types it: digits with one decimal point or comma,
// and a sign. An empty cell counts as 0, as the price rule reads it.
bool readPercent(const QString &typed, QString *normalised)
{
    // Accepts inputs such as "12", "-3,5", "+.5" and "7."; the comma becomes a point so that the
    // value reads as a number.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        *normalised = QString();
        return true;
    }
    if (!number.match(text).hasMatch())
        return false;
    *normalised = QString(text).replace(u',', u'.');
    return true;
}

} // namespace

OwnPrices::OwnPrices(Catalogue &catalogue, SecretStore &secrets)
    : m_catalogue(catalogue)
    , m_secrets(secrets)
{
}

QString OwnPrices::usuarioPath() const
{
    return m_catalogue.paths().program(QStringLiteral("\\catalogo\\usuario.txt"));
}

void OwnPrices::Option1()
{
    m_catalogue.loadTypes();
    const CatalogueTypes &types = m_catalogue.types();
    Label5 = types.caption();
    m_grid = GridTable(3);
    m_grid.setText(0, 0, QStringLiteral("Grupo"));
    m_grid.setText(0, 1, QStringLiteral("Cargo/Dto."));
    m_grid.setText(0, 2, QStringLiteral("Margen"));
    // Groups by family (field 6) when catalogo-tipos has a first family; otherwise by type code
    // (field 5).
    m_groupingField = types.value(6, 0).isEmpty() ? 5 : 6;
    const ChargeTable &table = m_catalogue.chargeTable();
    // The table has room for 20 groups and the default row after them.
    for (int i = 0; i < ChargeTable::kMaxGroups; ++i) {
        const QString group = types.value(m_groupingField, i);
        if (group.isEmpty()) {
            // Types are listed one per non-empty line; the family list ends
            // at its first empty entry.
            if (m_groupingField == 6)
                break;
            continue;
        }
        // Row 0 holds the titles, so group k sits in grid row k + 1.
        const int row = m_grid.rows();
        m_grid.setRows(row + 1);
        m_grid.setText(row, 0, u'G' + group);
        // The saved values of the group, so that opening and saving keeps them.
        for (int r = 0; r <= table.N && r < ChargeTable::kRows; ++r) {
            if (table.rows[size_t(r)].group == group) {
                m_grid.setText(row, 1, table.rows[size_t(r)].charge);
                m_grid.setText(row, 2, table.rows[size_t(r)].margin);
                break;
            }
        }
    }
    // Selects the first group row when there is one; otherwise the title row.
    m_grid.setRow(m_grid.rows() > 1 ? 1 : 0);
    m_grid.setCol(1);
    readUsuario();
}

void OwnPrices::readUsuario()
{
    Text1.clear();
    Text2.clear();
    bool ok = false;
    const QByteArray bytes = SafeFile::read(usuarioPath(), &ok, 64 * 1024);
    // A missing or unreadable file is created empty, and its empty bytes give empty fields.
    if (!ok) {
        SafeFile::writeWhole(usuarioPath(), QByteArray(), true);
    }
    const QStringList values = RecordForm::parseFields(bytes);
    Text1 = values.value(0);
    const QString inFile = values.value(1);
    if (!inFile.isEmpty()) {
        // An older file keeps the password in clear: it moves to the keyring
        // and the file is written again without it.
        Text2 = inFile;
        if (m_secrets.store(secretKeyExtranetPassword(), inFile))
            writeUsuario();
        else
            m_catalogue.extranetPassword() = inFile;
        return;
    }
    // The keyring's value wins; without one, the session's in-memory copy is used.
    Text2 = m_secrets.load(secretKeyExtranetPassword()).value_or(m_catalogue.extranetPassword());
}

QString OwnPrices::writeUsuario()
{
    return SafeFile::writeWhole(
        usuarioPath(), RecordForm::formatRecord({ RecordField::text(Text1), RecordField::text(QString()) }), true);
}

bool OwnPrices::keyPress(int row, int column, int key, const QString &text)
{
    if (row < 1 || row >= m_grid.rows() || (column != 1 && column != 2))
        return false;
    QString cell = m_grid.text(row, column);
    if (key == Qt::Key_Backspace) {
        if (cell.isEmpty())
            return false;
        cell.chop(1);
    } else if (!text.isEmpty() && text.at(0).unicode() > 32) {
        cell += text;
    } else {
        return false;
    }
    m_grid.setText(row, column, cell);
    return true;
}

QString OwnPrices::keepPassword()
{
    // An empty password is removed from both the keyring and memory.
    if (Text2.isEmpty()) {
        m_secrets.remove(secretKeyExtranetPassword());
        m_catalogue.extranetPassword().clear();
        return {};
    }
    if (m_secrets.store(secretKeyExtranetPassword(), Text2)) {
        m_catalogue.extranetPassword().clear();
        return {};
    }
    m_catalogue.extranetPassword() = Text2;
    return QStringLiteral("No hay almacén de claves del sistema: la contraseña de la extranet se guarda sólo en "
                          "memoria hasta que cierre el programa.");
}

OwnPrices::Result OwnPrices::Guardar()
{
    Result result;
    ChargeTable table;
    table.groupingField = m_groupingField;
    // With three groups the grid has four rows, N is 2, and groups fill table rows 0 to 2; row 3,
    // the default row, stays empty here.
    table.N = m_grid.rows() - 2;
    const QString titles[3] = { QString(), QStringLiteral("Cargo/Dto."), QStringLiteral("Margen") };
    for (int row = 1; row < m_grid.rows(); ++row) {
        ChargeTable::Row &saved = table.rows[size_t(row - 1)];
        saved.group = m_grid.text(row, 0).mid(1);
        QString *values[3] = { nullptr, &saved.charge, &saved.margin };
        for (int column = 1; column <= 2; ++column) {
            const QString typed = m_grid.text(row, column);
            if (!readPercent(typed, values[column])) {
                result.error = titles[column] + QStringLiteral(" de ") + saved.group
                    + QStringLiteral(" no es un número: \"") + typed + QStringLiteral("\". No se ha guardado nada.");
                return result;
            }
        }
        // Refused because the price divides by one minus the margin.
        if (saved.margin.toDouble() >= 100) {
            result.error = QStringLiteral("El margen de ") + saved.group
                + QStringLiteral(" debe ser menor que 100. No se ha guardado nada.");
            return result;
        }
    }
    // cargos.txt is written first; if that fails, the in-memory table, usuario.txt and the
    // password stay untouched.
    result.error = SafeFile::writeWhole(m_catalogue.chargesPath(), table.format());
    if (!result.error.isEmpty())
        return result;
    m_catalogue.chargeTable() = table;
    // From here, an error means cargos.txt was saved but usuario.txt was not; the password is kept
    // either way.
    result.error = writeUsuario();
    result.note = keepPassword();
    return result;
}
