/*
 * Reads catalogo-tipos.txt line by line, decoding each non-empty line from code page 1252 and
 * tracking the current section. Header lines set the section and, for "0-" to "8-", the field
 * index. The lines after a header fill a single text, a field's column, or a field's values.
 */
#include "CatalogueTypes.h"

#include "core/BasicNumber.h"
#include "core/TextCodec.h"

CatalogueTypes CatalogueTypes::parse(const QByteArray &bytes)
{
    CatalogueTypes types;
    QString section;
    int field = -1;
    int counter = 0;
    for (const QByteArray &raw : TextCodec::splitLines(bytes)) {
        if (raw.isEmpty())
            continue;
        const QString line = TextCodec::fromCp1252(raw);
        if (line.startsWith(u'<')) {
            // The first and last characters are dropped, so "<5-Tipos>" gives section "5-Tipos"
            // and field 5. Any other header leaves field at -1, and its lines are ignored unless
            // it is one of the three named sections.
            section = line.mid(1, line.size() - 2);
            field = -1;
            counter = 0;
            if (section.size() >= 2 && section.at(0) >= u'0' && section.at(0) <= u'8' && section.at(1) == u'-')
                field = section.at(0).unicode() - u'0';
            continue;
        }
        if (section == u"Proveedor") {
            types.m_distributor = line;
        } else if (section == u"Archivo") {
            types.m_fileName = line;
        } else if (section == u"Precios") {
            types.m_priceFormat = line;
        } else if (field >= 0) {
            if (line.startsWith(u'%')) {
                const qsizetype comma = line.indexOf(u',');
                Column &column = types.m_layout[size_t(field)];
                // A line "%10,6" gives start "10" and length "6"; without a comma the rest of the
                // line is the start and the length is 0.
                const QStringView start = QStringView(line).mid(1, comma < 0 ? -1 : comma - 1);
                const QStringView length = comma < 0 ? QStringView() : QStringView(line).mid(comma + 1);
                column.start = basicInt(start);
                column.length = comma < 0 ? 0 : basicInt(length);
                // Only the first bad column is reported, and the out-of-range values are still
                // stored.
                if (types.m_layoutError.isEmpty()
                    && (!basicIntInRange(start) || !basicIntInRange(length) || column.start > kMaxColumn
                        || column.length > kMaxColumn || column.start < 0 || column.length < 0)) {
                    types.m_layoutError
                        = QStringLiteral("catalogo-tipos.txt: la columna \"%1\" del campo %2 está fuera de rango")
                              .arg(line.trimmed())
                              .arg(field);
                }
                continue;
            }
            // Each section counts its values from 0; a field has room for 21.
            if (counter >= kMaxValues)
                continue;
            QStringList &values = types.m_values[size_t(field)];
            // A repeated section for the same field overwrites its values from the start.
            if (counter < values.size())
                values[counter] = line;
            else
                values.append(line);
            ++counter;
            if (field == 5) {
                const qsizetype dash = line.indexOf(u'-');
                // With no dash, indexOf gives -1, so the caption is the line's first 8 characters;
                // "M-Medicamentos" gives "Medicame".
                types.m_typeTabs.append(line.mid(dash + 1, 8));
            }
        }
    }
    return types;
}

QString CatalogueTypes::caption() const
{
    return QStringLiteral("Catálogo de ") + m_distributor;
}

bool CatalogueTypes::operator==(const CatalogueTypes &other) const
{
    // Column has no equality operator, so layouts are compared member by member.
    for (int field = 0; field < kFields; ++field) {
        const Column a = FieldLayout(field);
        const Column b = other.FieldLayout(field);
        if (a.start != b.start || a.length != b.length)
            return false;
    }
    return m_distributor == other.m_distributor && m_fileName == other.m_fileName
        && m_priceFormat == other.m_priceFormat && m_layoutError == other.m_layoutError && m_values == other.m_values
        && m_typeTabs == other.m_typeTabs;
}
