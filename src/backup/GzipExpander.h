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

// Expands every member of a multi-member file, as gzip itself does, and
// refuses to write more than maxOutput bytes: a damaged or hostile backup of a
// few kilobytes must not fill the disk.
class GzipExpander : public Expander
{
public:
    // The product files are a few tens of megabytes at most; this leaves
    // room for many years of growth.
    static constexpr qint64 kDefaultMaxOutput = qint64(1) << 30;

    explicit GzipExpander(qint64 maxOutput = kDefaultMaxOutput)
        : m_maxOutput(maxOutput)
    {
    }

    int ExpandFileA(const QString &source, const QString &destination) override;

    // Why the last expansion failed, in Spanish; empty after a success.
    QString lastError() const { return m_lastError; }

    // Compresses bytes into the gzip format; used to make backups for the demo
    // and for tests.
    static QByteArray compress(const QByteArray &bytes);

private:
    QString expand(const QString &source, const QString &destination);

    qint64 m_maxOutput;
    QString m_lastError;
};
