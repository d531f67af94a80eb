/*
 * Reads the file's lines, decoded from CP1252, keeping each without its first four characters; a
 * line starting with "9" or reaching 21 names ends the list.
 */
#include "Communities.h"

#include "core/SafeFile.h"
#include "core/TextCodec.h"

namespace Communities {

QStringList read(const QString &path)
{
    QStringList names;
    for (const QByteArray &line : TextCodec::splitLines(SafeFile::read(path, nullptr, 1024 * 1024))) {
        if (line.startsWith('9') || names.size() >= kMaximum)
            break;
        names.append(TextCodec::fromCp1252(line).mid(4));
    }
    return names;
}

} // namespace Communities
