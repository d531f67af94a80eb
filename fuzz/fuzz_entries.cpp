// The key handler's entries: whatever the keyboard, the barcode reader or the
// card reader types (CIPs, card tracks, barcodes, national codes, names),
// first on the pending view of a patient and then on the counter sale's face.
#include "dispensing/PatientIdentifier.h"
#include "DispensingFixture.h"
#include "FuzzSupport.h"

namespace {

void typeKeys(DispensingFixture &f, const QByteArray &keys)
{
    for (const char byte : keys) {
        switch (byte) {
        case '\n':
            f.enter();
            break;
        case '\x1b':
            f.escape();
            break;
        case '\b':
            f.backspace();
            break;
        default:
            f.key(QChar::fromLatin1(byte));
        }
    }
    f.enter();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The pending answer (the standard one when empty), NUL, the keys.
    const auto [answerText, keys] = fuzzSplit(fuzzBytes(data, size));
    if (keys.size() > 4096)
        return 0;
    DispensingFixture f;
    f.products.insert(QStringLiteral("712345"), QStringLiteral("IBUPROFENO CINFA 600 MG"));
    f.products.insert(QStringLiteral("654321"), QStringLiteral("OMEPRAZOL PENSA 20 MG"));
    if (answerText.isEmpty()) {
        f.showPending({ { QStringLiteral("712345"), QStringLiteral("IBUPROFENO CINFA 600 MG"), 2 },
            { QStringLiteral("654321"), QStringLiteral("OMEPRAZOL PENSA 20 MG") } });
    } else {
        f.showPending(QString::fromLatin1(answerText));
    }
    typeKeys(f, keys);

    const QString entry = QString::fromLatin1(keys);
    PatientIdentifier::isCip(entry);
    PatientIdentifier::readTrack(entry, true);
    PatientIdentifier::readTrack(entry, false);
    PatientIdentifier::header(entry.left(16), entry.mid(16), QStringLiteral("15/03/2026"));
    return 0;
}
