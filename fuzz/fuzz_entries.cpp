// The key handler's entries: whatever the keyboard, the barcode reader or the
// card reader types (CIPs, card tracks, barcodes, national codes, names),
// first on the pending view of a patient and then on the counter sale's face.
#include "core/TextCodec.h"
#include "dispensing/PatientIdentifier.h"
#include "DispensingFixture.h"
#include "FuzzSupport.h"
#include "recas/AnswerTable.h"
#include "recas/ServiceText.h"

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

// The patient's pending view as the pending query lays it out, without the
// service call and the files it writes (fuzz_answer reads answers that way):
// the answer goes to the answer table and the view is built from it.
void showPending(DispensingFixture &f, const QString &answer)
{
    StationState &s = f.state();
    s.CurrentCip = QString::fromUtf16(DispensingFixture::kCip);
    s.control(Control::CIPX).text = s.CurrentCip;
    s.BillingDocument.clear();
    QString error;
    const std::optional<QList<AnswerTable::Node>> nodes
        = AnswerTable::parse(TextCodec::toCp1252(ServiceText::xmlOutText(answer)), &error);
    AnswerTable::fill(s.grid, nodes.value_or(QList<AnswerTable::Node>()));
    f.dispensing.Option11();
}

// One station for the whole run, brought back to the patient's pending view
// before each input: a station built per input, and a service call with its
// synced files per input, cost many times the entries under test.
DispensingFixture &station()
{
    static DispensingFixture *fixture = [] {
        auto *f = new DispensingFixture;
        removeAtExit(f->home.path());
        f->products.insert(QStringLiteral("712345"), QStringLiteral("IBUPROFENO CINFA 600 MG"));
        f->products.insert(QStringLiteral("654321"), QStringLiteral("OMEPRAZOL PENSA 20 MG"));
        return f;
    }();
    return *fixture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The pending answer (the standard one when empty), NUL, the keys.
    const auto [answerText, keys] = fuzzSplit(fuzzBytes(data, size));
    if (keys.size() > 4096)
        return 0;
    static const QString standard
        = pendingAnswer({ { QStringLiteral("712345"), QStringLiteral("IBUPROFENO CINFA 600 MG"), 2 },
            { QStringLiteral("654321"), QStringLiteral("OMEPRAZOL PENSA 20 MG") } });
    DispensingFixture &f = station();
    // What the last input left: its windows' answers, the packs it read, a
    // half-typed entry.
    f.ui = FakeUi();
    f.dispensing.keys().packs().newVisit();
    f.escape();
    showPending(f, answerText.isEmpty() ? standard : QString::fromLatin1(answerText));
    typeKeys(f, keys);

    const QString entry = QString::fromLatin1(keys);
    PatientIdentifier::isCip(entry);
    PatientIdentifier::readTrack(entry, true);
    PatientIdentifier::readTrack(entry, false);
    PatientIdentifier::header(entry.left(16), entry.mid(16), QStringLiteral("15/03/2026"));
    return 0;
}
