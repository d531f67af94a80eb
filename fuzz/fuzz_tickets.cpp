// The day's ticket files and the ticket journal, read the way the tickets
// window, the order proposal and the journal check read them: the whole day,
// the record walkers that the proposal uses on a year of files, and the
// journal's lines.
#include "core/TextCodec.h"
#include "FuzzSupport.h"
#include "sales/FastRecordReader.h"
#include "sales/OrderProposal.h"
#include "sales/PlainRecordScanner.h"
#include "sales/TicketDay.h"
#include "sales/TicketJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);

    TicketDay::parse(bytes);

    OrderProposal proposal;
    proposal.addTicketFile(bytes);
    proposal.addTicketFile(bytes);
    proposal.entries();

    // The two walkers go over the same records: where the plain scanner
    // takes a record, the general reader must find the same fields.
    FastRecordReader reader(bytes);
    while (reader.next()) {
        for (int i = 0; i < reader.fieldCount(); ++i)
            reader.field(i);
    }
    PlainRecordScanner scanner(bytes);
    FastRecordReader again(bytes);
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const PlainRecordScanner::Result result = scanner.read(pos);
        if (result == PlainRecordScanner::Result::Other) {
            again.seek(pos);
            if (!again.next() || again.position() <= pos)
                break;
            pos = again.position();
            continue;
        }
        if (result == PlainRecordScanner::Result::Record) {
            again.seek(pos);
            if (!again.next() || again.fieldCount() != scanner.fieldCount())
                __builtin_trap();
            for (int i = 0; i < PlainRecordScanner::kKeptFields && i < scanner.fieldCount(); ++i) {
                if (scanner.field(i) != again.field(i))
                    __builtin_trap();
            }
        }
        if (scanner.nextRecord() <= pos)
            __builtin_trap();
        pos = scanner.nextRecord();
    }

    for (const QByteArray &line : TextCodec::splitLines(bytes)) {
        TicketJournal::Record record;
        if (TicketJournal::Record::parse(QString::fromUtf8(line), &record)) {
            record.expectedHuella(QString());
            TicketJournal::Record back;
            TicketJournal::Record::parse(QString::fromUtf8(record.line()).chopped(1), &back);
        }
    }
    return 0;
}
