#pragma once

#include <QString>

// Expands a gzip-compressed backup file to a destination path. Like the
// expander the management program's backups were made for, it returns 0 when
// the expansion failed and any other value on success; the destination is
// replaced only by a complete expansion, so a failure leaves an older copy
// as it was.
class Expander
{
public:
    virtual ~Expander() = default;
    virtual int ExpandFileA(const QString &source, const QString &destination) = 0;
};

class GzipExpander : public Expander
{
public:
    int ExpandFileA(const QString &source, const QString &destination) override;

    // Compresses bytes into the gzip format; used to make backups for the demo
    // and for tests.
    static QByteArray compress(const QByteArray &bytes);
};
