#include "FastRecordReader.h"

#include <cstring>

namespace {

// The blanks QString::trimmed() takes off an unquoted field, as Windows-1252
// bytes (0xA0 is the no-break space).
bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0xA0;
}

} // namespace

FastRecordReader::FastRecordReader(QByteArrayView bytes)
    : m_bytes(bytes)
{
}

std::string &FastRecordReader::startField()
{
    if (size_t(m_count) >= m_fields.size())
        m_fields.emplace_back();
    std::string &f = m_fields[size_t(m_count)];
    f.clear();
    return f;
}

void FastRecordReader::endField()
{
    std::string &f = m_fields[size_t(m_count)];
    if (!m_quoted) {
        size_t begin = 0;
        size_t end = f.size();
        while (begin < end && isBlank(static_cast<unsigned char>(f[begin])))
            ++begin;
        while (end > begin && isBlank(static_cast<unsigned char>(f[end - 1])))
            --end;
        f = f.substr(begin, end - begin);
    }
    ++m_count;
    m_quoted = false;
}

bool FastRecordReader::next()
{
    const char *data = m_bytes.data();
    const qsizetype n = m_bytes.size();
    while (m_pos < n) {
        m_count = 0;
        m_quoted = false;
        bool hasContent = false;
        std::string *field = &startField();
        bool ended = false;
        while (m_pos < n && !ended) {
            const char c = data[m_pos];
            switch (c) {
            case '"':
                hasContent = true;
                ++m_pos;
                if (m_quoted)
                    break; // text after a closing quote is dropped
                field->clear();
                m_quoted = true;
                // The quoted text runs to the next lone quote; a doubled one
                // stands for one quote character.
                for (;;) {
                    const void *hit = std::memchr(data + m_pos, '"', size_t(n - m_pos));
                    const qsizetype q = hit ? static_cast<const char *>(hit) - data : n;
                    field->append(data + m_pos, size_t(q - m_pos));
                    if (q >= n) {
                        m_pos = n;
                        break;
                    }
                    if (q + 1 < n && data[q + 1] == '"') {
                        field->push_back('"');
                        m_pos = q + 2;
                        continue;
                    }
                    m_pos = q + 1;
                    break;
                }
                break;
            case ',':
                hasContent = true;
                ++m_pos;
                endField();
                field = &startField();
                break;
            case '\r':
            case '\n':
                ++m_pos;
                ended = true;
                break;
            default:
                if (!m_quoted)
                    field->push_back(c);
                if (c != ' ' && c != '\t')
                    hasContent = true;
                ++m_pos;
                break;
            }
        }
        if (hasContent) {
            endField();
            return true;
        }
    }
    m_count = 0;
    return false;
}
