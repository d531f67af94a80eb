/*
 * Decompresses gzip backups for the expansion procedure and compresses bytes into gzip. The work
 * happens in expand, which reads the source in 256 KiB chunks and inflates each member in turn.
 * Output is written to a SafeFile::Replacement, which is committed only after the input ends
 * exactly at a member boundary. ExpandFileA turns the text result into the 0 or 1 that the
 * Expander interface expects, and keeps the text in m_lastError.
 */
#include "GzipExpander.h"

#include "core/SafeFile.h"

#include <QFile>
#include <QScopeGuard>

#include <zlib.h>

int GzipExpander::ExpandFileA(const QString &source, const QString &destination)
{
    m_lastError = expand(source, destination);
    // An empty message means success, which maps to 1; any message maps to 0.
    return m_lastError.isEmpty() ? 1 : 0;
}

QString GzipExpander::expand(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("No se puede leer ") + source;
    SafeFile::Replacement out(destination, false, "expand");
    if (!out.error().isEmpty())
        return out.error();

    // A zeroed stream leaves the allocation hooks null, so zlib uses its own allocator.
    z_stream stream {};
    // 16 + MAX_WBITS: gzip wrapper only; anything that is not gzip fails.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return QStringLiteral("No se puede descomprimir ") + source;
    // The guard releases the inflate state on every return from here on, including each error
    // return.
    const auto end = qScopeGuard([&stream] { inflateEnd(&stream); });

    constexpr qint64 kChunk = 256 * 1024;
    QByteArray input;
    QByteArray output(kChunk, Qt::Uninitialized);
    qint64 total = 0;
    bool memberEnded = false;
    for (;;) {
        if (stream.avail_in == 0) {
            input = in.read(kChunk);
            // Reaching the end of the input is only correct right after a member has ended; ending
            // mid-member means a truncated file.
            if (input.isEmpty()) {
                if (memberEnded)
                    break;
                return QStringLiteral("La copia %1 está incompleta").arg(source);
            }
            stream.next_in = reinterpret_cast<Bytef *>(input.data());
            stream.avail_in = uInt(input.size());
        }
        // Bytes remaining after a member are inflated as another gzip member, so trailing bytes
        // that are not gzip end as "dañada".
        if (memberEnded) {
            // Another member follows: gzip concatenates them.
            inflateReset(&stream);
            memberEnded = false;
        }
        stream.next_out = reinterpret_cast<Bytef *>(output.data());
        // Each call gets the whole output buffer again, because the previous output has already
        // been written.
        stream.avail_out = uInt(output.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            return QStringLiteral("La copia %1 está dañada").arg(source);
        memberEnded = status == Z_STREAM_END;
        const qint64 produced = output.size() - stream.avail_out;
        total += produced;
        // The limit is checked before writing, so no bytes beyond it reach the destination. With
        // the default of 1 GiB, the message reports 1024 MB.
        if (total > m_maxOutput) {
            return QStringLiteral("La copia %1 se expande a más de %2 MB: no es una copia válida")
                .arg(source)
                .arg(m_maxOutput / (1024 * 1024));
        }
        if (!out.write(output.constData(), produced))
            return out.error();
    }
    // Only a commit replaces the destination; every earlier return leaves the previous file as it
    // was.
    return out.commit();
}

QByteArray GzipExpander::compress(const QByteArray &bytes)
{
    z_stream stream {};
    // The gzip wrapper (16 + MAX_WBITS) is written, with the default level and memory settings.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // The output buffer is sized by deflateBound plus a 64-byte margin, so a single Z_FINISH call
    // should complete the stream.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 64, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    // An empty result means failure, whether from deflateInit2 or from deflate not reaching the
    // end of the stream.
    return status == Z_STREAM_END ? out : QByteArray();
}
