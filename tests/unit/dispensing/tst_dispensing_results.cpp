#include "DispensingFixture.h"
class T : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(T)
#include "tst_dispensing_results.moc"
