#include "FastRecordReader.h"

#include <cstring>

namespace {

// The blanks QString::trimmed() takes off an unquoted field, as Windows-1252
// bytes (0xA0 is the no-break space).
bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0xA0;
}

bool endsField(char c)
{
    return c == ',' || c == '\r' || c == '\n';
}

} // namespace

FastRecordReader::FastRecordReader(QByteArrayView bytes)
    : m_bytes(bytes)
{
    m_fields.reserve(20);
}

std::string &FastRecordReader::scratch()
{
    if (m_scratchUsed == m_scratch.size())
        m_scratch.emplace_back();
    std::string &s = m_scratch[m_scratchUsed++];
    s.clear();
    return s;
}

bool FastRecordReader::next()
{
    const char *data = m_bytes.data();
    const qsizetype n = m_bytes.size();
    qsizetype pos = m_pos;
    while (pos < n) {
        m_fields.clear();
        m_scratchUsed = 0;
        bool hasContent = false;
        for (;;) {
            // Unquoted text, up to the end of the field or an opening quote
            // (which drops it).
            const qsizetype begin = pos;
            while (pos < n) {
                const char c = data[pos];
                if (endsField(c) || c == '"')
                    break;
                if (c != ' ' && c != '\t')
                    hasContent = true;
                ++pos;
            }
            QByteArrayView value;
            if (pos < n && data[pos] == '"') {
                hasContent = true;
                qsizetype segment = ++pos;
                std::string *rebuilt = nullptr;
                for (;;) {
                    const void *quote = std::memchr(data + pos, '"', size_t(n - pos));
                    pos = quote ? static_cast<const char *>(quote) - data : n;
                    if (pos + 1 < n && data[pos + 1] == '"') {
                        // A doubled quote stands for one quote character.
                        if (!rebuilt)
                            rebuilt = &scratch();
                        rebuilt->append(data + segment, size_t(pos - segment + 1));
                        pos += 2;
                        segment = pos;
                        continue;
                    }
                    break;
                }
                if (rebuilt) {
                    rebuilt->append(data + segment, size_t(pos - segment));
                    value = QByteArrayView(rebuilt->data(), qsizetype(rebuilt->size()));
                } else {
                    value = QByteArrayView(data + segment, pos - segment);
                }
                if (pos < n)
                    ++pos; // the closing quote
                // Text between the closing quote and the end of the field is
                // dropped.
                while (pos < n && !endsField(data[pos]))
                    ++pos;
            } else {
                qsizetype b = begin;
                qsizetype e = pos;
                while (b < e && isBlank(static_cast<unsigned char>(data[b])))
                    ++b;
                while (e > b && isBlank(static_cast<unsigned char>(data[e - 1])))
                    --e;
                value = QByteArrayView(data + b, e - b);
            }
            m_fields.push_back(value);
            if (pos >= n)
                break;
            if (data[pos++] == ',') {
                hasContent = true;
                continue;
            }
            break; // a line end ends the record
        }
        if (hasContent) {
            m_pos = pos;
            return true;
        }
    }
    m_pos = n;
    m_fields.clear();
    return false;
}
