#include "RecasProcedures.h"

#include "AnswerTable.h"
#include "core/Clock.h"
#include "core/RecordForm.h"
#include "core/SafeFile.h"
#include "core/TextCodec.h"
#include "ServiceText.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"

#include "RecasProceduresInternal.h"
#include <QFile>

namespace {

using RecasProceduresInternal::datos;
using RecasProceduresInternal::kCrLf;
using RecasProceduresInternal::kMaxAnswerFile;

// Peticion's result when a value was refused before sending.
constexpr int kInvalidCharacter = -6;

// A log that an older installation left readable by others is closed to
// them, since it holds patient data.
void keepPrivate(const QString &path)
{
    constexpr QFileDevice::Permissions kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions now = QFile::permissions(path);
    if (now & ~(kOwner | QFileDevice::ReadUser | QFileDevice::WriteUser))
        QFile::setPermissions(path, kOwner);
}

// A request that reached for the service and failed may be sent again; a
// missing certificate or empty credentials fail the same way every time.
// A confirmation, an annulment or an alert is never sent again from here:
// its answer may be what was lost, and the service may already have acted
// on it (a second confirmation would be refused or dispense twice, and a
// crash after it would hide the first one's acceptance).
bool offersRetry(int operation, int resultCode)
{
    const bool changesTheService = operation == 3 || operation == 5 || operation == 7;
    return !changesTheService && resultCode != -1 && resultCode != -2 && resultCode != -4;
}

} // namespace

int RecasProcedures::Peticion()
{
    StationState &s = m_station.state();
    Ui &ui = m_station.ui();
    const int operation = s.OperationNumber;
    const bool calls = operation == 1 || (operation >= 3 && operation <= 7);

    if (calls) {
        // A typed or scanned control character would make the message
        // ill-formed; it is refused here rather than sent.
        QString invalid;
        if (ServiceText::hasInvalidXmlCharacter(s.ServiceUser))
            invalid = QStringLiteral("el usuario");
        else if (ServiceText::hasInvalidXmlCharacter(s.ServicePassword))
            invalid = QStringLiteral("la clave");
        else if (ServiceText::hasInvalidXmlCharacter(s.RequestXml))
            invalid = QStringLiteral("los datos de la petición");
        if (!invalid.isEmpty()) {
            ui.ReAlerta(QStringLiteral("Error"), QStringLiteral("Hay caracteres de control en ") + invalid,
                QStringLiteral("No se ha enviado nada al Servicio de Salud"),
                QStringLiteral("Corrija el dato y vuelva a intentarlo"));
            s.ResultCode = kInvalidCharacter;
            return s.ResultCode;
        }
    }

    s.control(Control::esperaTexto).text = waitingText();
    s.control(Control::espera).visible = true;
    ui.ReConecta(true);
    ui.refresh();

    s.AnswerXml.clear();
    if (calls) {
        if (!m_component)
            m_component = m_factory ? m_factory() : defaultComponent();
        QString user = s.ServiceUser;
        QString password = s.ServicePassword;
        QString request = s.RequestXml;
        QString answer;
        // The call waits in a local event loop; the station's own timers
        // would otherwise start other work in the middle of this one.
        m_station.pauseTimers();
        s.ResultCode = m_component->call(operation, user, password, QString(), request, answer);
        m_station.resumeTimers();
        s.AnswerXml = answer;
        if (s.ResultCode != 0)
            qWarning("Servicio de receta: error %d: %s", s.ResultCode, qUtf8Printable(m_component->lastError()));
    }

    // The notice goes with the waiting frame: a failure message must not
    // appear under a window that still says the station is connecting.
    s.control(Control::espera).visible = false;
    ui.ReConecta(false);
    int textIndex = qAbs(s.ResultCode);
    if (textIndex > 4)
        textIndex = 0;
    const QString failureText = s.ServiceErrorTexts[textIndex];

    const QDateTime now = Clock::now();
    const QString dateError = SafeFile::writeWhole(datos(m_station, QStringLiteral("RSesdat.txt")),
        RecordForm::formatRecord({ RecordField::text(Clock::shortDateText(now.date())) }), true);

    QString record
        = kCrLf + Clock::shortDateText(now.date()) + Clock::timeText(now.time()) + kCrLf + s.RequestXml + kCrLf + kCrLf;
    const QString code = QString::number(s.ResultCode);
    if (s.ResultCode != 0)
        record += QStringLiteral("Error ") + code + u' ' + failureText + kCrLf;
    else
        record += s.AnswerXml + kCrLf;
    const QString logPath = datos(m_station, QStringLiteral("RSeslog.txt"));
    const QString logError = SafeFile::append(logPath, TextCodec::toCp1252(record), true);
    keepPrivate(logPath);
    if (!logError.isEmpty() || !dateError.isEmpty())
        ui.ReAlerta(QStringLiteral("Error"), QStringLiteral("No se puede escribir el registro de la receta electrónica"),
            logError.isEmpty() ? dateError : logError, QString());

    bool retry = false;
    if (s.ResultCode != 0) {
        s.control(Control::logo).visible = false;
        ui.refresh();
        if (offersRetry(operation, s.ResultCode))
            retry = ui.ReAlertaReintentar(
                QStringLiteral("Error"), failureText, QStringLiteral("Error ") + code, QString());
        else
            ui.ReAlerta(QStringLiteral("Error"), failureText, QStringLiteral("Error ") + code, QString());
        s.control(Control::logo).visible = false;
        s.control(Control::CIPX).text.clear();
    } else {
        s.control(Control::logo).visible = true;
        const QString error = XmlOut(s.AnswerXml);
        if (!error.isEmpty()) {
            // Without its file the answer cannot be read, and an older answer
            // must not be read in its place: the caller stops here.
            QFile::remove(datos(m_station, QStringLiteral("xmlout")));
            s.ResultCode = -5;
            ui.ReAlerta(QStringLiteral("Error"),
                QStringLiteral("No se puede guardar la respuesta del Servicio de Salud"), error, QString());
        }
    }

    s.control(Control::espera).visible = false;
    ui.ReConecta(false);
    ui.refresh();
    // The same request again, as the pharmacist asked in the alert.
    if (retry)
        return Peticion();
    return s.ResultCode;
}

QString RecasProcedures::XmlOut(const QString &text)
{
    const QString normalised = ServiceText::xmlOutText(text) + kCrLf;
    // Every character left is plain ASCII, the same in any single-byte code page.
    return SafeFile::writeWhole(datos(m_station, QStringLiteral("xmlout")), TextCodec::toCp1252(normalised), true);
}

void RecasProcedures::MuestraNodos(const QString &path)
{
    StationState &s = m_station.state();
    s.grid.setRows(1);
    s.grid.setRows(2);

    bool ok = false;
    const QByteArray bytes = SafeFile::read(path, &ok, kMaxAnswerFile + 1);
    QString error;
    std::optional<QList<AnswerTable::Node>> nodes;
    if (!ok)
        error = QStringLiteral("No se puede abrir la respuesta %1").arg(path);
    else if (bytes.size() > kMaxAnswerFile)
        error = QStringLiteral("La respuesta %1 es demasiado grande").arg(path);
    else
        nodes = AnswerTable::parse(bytes, &error);
    if (!nodes) {
        m_station.ui().messageBox(error, QString());
        return;
    }
    AnswerTable::fill(s.grid, *nodes);
}
