/*
 * Sets the date range of the dispensation or annulment query, then runs it. If the veo control
 * does not yet show that query's title, the range runs from one month back to today, read from the
 * clock. If it does, the user types the start date, which must have the AAAA-MM-DD shape.
 */
#include "core/BasicNumber.h"
#include "core/Clock.h"
#include "StationLogic.h"
#include "StationProcedures.h"
#include "Ui.h"

void StationLogic::consultation(int index)
{
    StationState &s = m_state;
    // Only indexes 3 and 5 reach here from acc: 3 selects dispensations (Option5) and any other
    // value selects annulments (Option9).
    const bool dispensations = index == 3;
    const QString onScreen
        = dispensations ? QStringLiteral("Consulta Dispensaciones") : QStringLiteral("Consulta Anulaciones");
    auto run = [&] {
        if (dispensations)
            m_procedures.Option5();
        else
            m_procedures.Option9();
    };

    if (!s.control(Control::veo).text.contains(onScreen)) {
        const QString today = Clock::shortDateText();
        int d = basicInt(today.left(2));
        // The month is cut by one, and January wraps to December of the year before. Example: a
        // date read as 31/01/24 gives d 31, m 12, y 23, and the day is then capped at 28, so
        // DateFrom is built from 2023, 12 and 28, a day every month has.
        int m = basicInt(today.mid(3, 2)) - 1;
        int y = basicInt(today.right(2));
        if (m < 1) {
            m += 12;
            y -= 1;
        }
        if (d > 28)
            d = 28;
        s.DateFrom = QString::number(2000 + y) + u'-' + lastTwoDigits(m) + u'-' + lastTwoDigits(d);
        s.DateTo = QStringLiteral("20") + today.right(2) + u'-' + today.mid(3, 2) + u'-' + today.left(2);
        run();
        return;
    }

    const QString answer = m_ui.inputBox(QStringLiteral("desde el día AAAA-MM-DD"),
        dispensations ? QStringLiteral("Dispensaciones Realizadas") : QStringLiteral("Dispensaciones Anuladas"),
        QString());
    if (answer.isEmpty())
        return;
    s.DateFrom = answer;
    // The answer is stored before the check, so a rejected entry stays in DateFrom; only the
    // length and the two dashes are checked, not the digits.
    if (answer.size() == 10 && answer.at(4) == u'-' && answer.at(7) == u'-') {
        run();
        return;
    }
    m_ui.ReAlerta(QStringLiteral("Vuelva a intentarlo"), QStringLiteral("Formato de Fecha AAAA-MM-DD"),
        QStringLiteral("Error en el formato de fecha"), QString());
}
