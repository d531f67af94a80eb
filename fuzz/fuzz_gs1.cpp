// What a 2D scanner types for a medicine pack: the GS1 element string split
// and checked, then the pack reader's checks on a pending view and on the
// sale's face, as the key handler runs them. The input is a selector byte
// (the character the scanner sends for the group separator, or none), then
// the entry.
#include "dispensing/Gs1ElementString.h"
#include "dispensing/PackReader.h"
#include "DispensingFixture.h"
#include "FuzzSupport.h"

namespace {

// One station for the whole run: building one per input would cost far more
// than the reading under test.
DispensingFixture &station()
{
    static DispensingFixture *fixture = [] {
        auto *f = new DispensingFixture;
        removeAtExit(f->home.path());
        f->state().CurrentCip = QString::fromUtf16(DispensingFixture::kCip);
        return f;
    }();
    return *fixture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QChar substitute = data[0] < 32 || data[0] > 126 ? QChar() : QChar::fromLatin1(char(data[0]));
    const QString entry = QString::fromLatin1(fuzzBytes(data + 1, size - 1));

    Gs1ElementString::recognise(entry);
    Gs1ElementString::mayBeStarted(entry);
    Gs1ElementString::ean13Misread(entry);
    Gs1ElementString::checkDigitValid(entry);
    Gs1ElementString::expiryDate(entry.left(6));
    for (const QChar separator : { QChar(), substitute }) {
        const Gs1ElementString read = Gs1ElementString::parse(entry, separator);
        read.nationalCode();
        if (read.ok() && (read.gtin.size() != 14 || !Gs1ElementString::checkDigitValid(read.gtin)))
            __builtin_trap();
    }

    DispensingFixture &f = station();
    PackReader reader(f.logic);
    for (const bool saleFace : { false, true }) {
        if (const std::optional<PackReader::Pack> pack = reader.check(entry, saleFace))
            reader.check(entry, saleFace);
    }
    f.ui = FakeUi();
    return 0;
}
