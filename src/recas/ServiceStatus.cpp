/*
 * Derives the service's at-a-glance state from the text of the exchange log. The tail of the file
 * is read, decoded from code page 1252, split into records at each date-and-time header, and each
 * record is divided at its first blank line into request and result. Only the last record and the
 * run of failures that ends the log decide the state, so older history costs nothing. text() then
 * turns that state into the status-bar line.
 */
#include "ServiceStatus.h"

#include "core/TextCodec.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The log is appended for ever; the state only needs its last records.
constexpr qint64 kTail = 512 * 1024;

// Each record opens with a blank line and "dd/MM/yyyyhh:mm:ss"; the request
// follows, then a blank line, then the answer or "Error <code> <text>".
const QRegularExpression &recordStart()
{
    // The leading CR LF is part of the match, so a header with no line break before it, such as
    // one at the very start of the tail, is not found.
    static const QRegularExpression re(QStringLiteral("\r\n(\\d\\d/\\d\\d/\\d{4})(\\d\\d:\\d\\d:\\d\\d)\r\n"));
    return re;
}

struct Exchange
{
    QDateTime at;
    QString request;
    QString result;
    bool failed = false;
};

QList<Exchange> exchanges(const QString &log)
{
    QList<Exchange> list;
    QRegularExpressionMatchIterator it = recordStart().globalMatch(log);
    QList<QRegularExpressionMatch> starts;
    while (it.hasNext())
        starts.append(it.next());
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const QRegularExpressionMatch &m = starts.at(i);
        const qsizetype bodyStart = m.capturedEnd();
        // Each body runs from the end of one header to the start of the next, or to the end of the
        // text for the last record.
        const qsizetype bodyEnd = i + 1 < starts.size() ? starts.at(i + 1).capturedStart() : log.size();
        const QString body = log.mid(bodyStart, bodyEnd - bodyStart);
        const qsizetype blank = body.indexOf(QStringLiteral("\r\n\r\n"));
        if (blank < 0)
            continue; // cut short: the station stopped while writing it
        Exchange e;
        e.at = QDateTime(QDate::fromString(m.captured(1), QStringLiteral("dd/MM/yyyy")),
            QTime::fromString(m.captured(2), QStringLiteral("hh:mm:ss")));
        e.request = body.left(blank);
        e.result = body.mid(blank + 4);
        if (e.result.endsWith(QStringLiteral("\r\n")))
            e.result.chop(2);
        // A failed record is recognised by the "Error " prefix that Peticion writes in place of
        // the answer.
        e.failed = e.result.startsWith(QStringLiteral("Error "));
        list.append(e);
    }
    return list;
}

// "las 10:15" today, "el 30/03/2026 a las 10:15" another day.
QString timeOf(const QDateTime &at, const QDate &today)
{
    const QString time = at.time().toString(QStringLiteral("hh:mm"));
    if (at.date() == today)
        return QStringLiteral("las ") + time;
    return QStringLiteral("el ") + at.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a las ") + time;
}

} // namespace

ServiceStatus ServiceStatus::fromLog(const QByteArray &log, bool configured)
{
    ServiceStatus status;
    if (!configured)
        return status;
    status.state = State::Ready;
    const QList<Exchange> list = exchanges(TextCodec::fromCp1252(log));
    if (list.isEmpty())
        return status;
    const Exchange &last = list.last();
    if (!last.failed) {
        status.state = State::Ok;
        status.since = last.at;
        return status;
    }
    status.state = State::Failing;
    // "Error <code> <text>"; a code without a text is shown itself.
    status.lastError = last.result.mid(6).section(u' ', 1).trimmed();
    if (status.lastError.isEmpty())
        status.lastError = last.result.trimmed();
    status.failedRequest = last.request;
    // Walks back over consecutive failures: an answer, then failures at 10:00 and 10:15, gives
    // since 10:00.
    qsizetype first = list.size() - 1;
    while (first > 0 && list.at(first - 1).failed)
        --first;
    status.since = list.at(first).at;
    return status;
}

ServiceStatus ServiceStatus::read(const QString &logPath, bool configured)
{
    QFile file(logPath);
    if (!configured || !file.open(QIODevice::ReadOnly))
        return fromLog(QByteArray(), configured);
    // Only the last kTail bytes are read; a record cut at the window's start has lost its header
    // and is not matched.
    if (file.size() > kTail)
        file.seek(file.size() - kTail);
    return fromLog(file.read(kTail), configured);
}

QString ServiceStatus::text(const QDate &today) const
{
    switch (state) {
    case State::NotConfigured:
        return QStringLiteral("Receta electrónica: sin configurar");
    case State::Ready:
        return QStringLiteral("Receta electrónica: preparada");
    case State::Ok:
        // Today reads "a las hh:mm", another day "el dd/MM/yyyy a las hh:mm", with no extra "a".
        return QStringLiteral("Receta electrónica: última consulta correcta ")
            + (since.date() == today ? QStringLiteral("a ") : QString()) + timeOf(since, today);
    case State::Failing:
        return QStringLiteral("Receta electrónica: falla desde ") + timeOf(since, today) + QStringLiteral(" (")
            + lastError + u')';
    }
    return QString();
}
