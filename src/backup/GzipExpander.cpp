#include "GzipExpander.h"

#include <QFile>
#include <QSaveFile>

#include <zlib.h>

int GzipExpander::ExpandFileA(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return 0;

    z_stream stream{};
    // 16 + MAX_WBITS: gzip wrapper only; anything that is not gzip fails.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return 0;

    constexpr qint64 kChunk = 256 * 1024;
    QByteArray input;
    QByteArray output(kChunk, Qt::Uninitialized);
    int status = Z_OK;
    bool ok = true;
    while (ok && status != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            input = in.read(kChunk);
            if (input.isEmpty()) {
                ok = false; // truncated: the stream never ended
                break;
            }
            stream.next_in = reinterpret_cast<Bytef *>(input.data());
            stream.avail_in = uInt(input.size());
        }
        stream.next_out = reinterpret_cast<Bytef *>(output.data());
        stream.avail_out = uInt(output.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            ok = false;
            break;
        }
        const qint64 produced = output.size() - stream.avail_out;
        if (out.write(output.constData(), produced) != produced)
            ok = false;
    }
    inflateEnd(&stream);
    if (!ok) {
        out.cancelWriting();
        return 0;
    }
    return out.commit() ? 1 : 0;
}

QByteArray GzipExpander::compress(const QByteArray &bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 64, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}
