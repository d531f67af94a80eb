#pragma once

#include "core/FixedRecordFile.h"

#include <QString>

// The one-character flag file "TestVent" through which the management program
// calls the station up ("1") or ends it ("3"), and the station answers that it
// took the request ("0") or handed control back ("2"). Both sides read and
// write record 1 only, without locks.
class HandOffFile
{
public:
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_file.isOpen(); }

    // The flag, or an empty text when it cannot be read.
    QString read();
    bool write(QChar flag);

private:
    FixedRecordFile m_file;
};
