#include "RecasProcedures.h"

#include "AnswerTable.h"
#include "core/BasicNumber.h"
#include "core/Clock.h"
#include "core/FaultPoint.h"
#include "core/RecordForm.h"
#include "core/SafeFile.h"
#include "core/TextCodec.h"
#include "RecasClient.h"
#include "RecasClientSettings.h"
#include "RequestMessages.h"
#include "ServiceText.h"
#include "shell/ConfirmationNote.h"
#include "shell/HandOverRecord.h"
#include "shell/SecretStore.h"
#include "shell/StationLogic.h"
#include "shell/StationProcedures.h"
#include "shell/Ui.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString datos(const StationLogic &station, const QString &name)
{
    return station.paths().program(QStringLiteral("\\datos\\") + name);
}

// An answer file bigger than this is not an answer of the service.
constexpr qint64 kMaxAnswerFile = 64 * 1024 * 1024;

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

} // namespace

RecasProcedures::RecasProcedures(StationLogic &station, ComponentFactory factory)
    : m_station(station)
    , m_factory(std::move(factory))
{
}

RecasProcedures::~RecasProcedures() = default;

std::unique_ptr<ServiceComponent> RecasProcedures::defaultComponent()
{
    const StationPaths &paths = m_station.paths();
    const RecasClientSettings settings
        = RecasClientSettings::load(paths.program(QStringLiteral("RecasClient.ini")), paths.home());
    StationLogic *station = &m_station;
    return std::make_unique<RecasClient>(settings, [station]() -> std::optional<QString> {
        if (qEnvironmentVariableIsSet("QUALDOMINI_CERT_PASSPHRASE"))
            return qEnvironmentVariable("QUALDOMINI_CERT_PASSPHRASE");
        return station->secrets().load(secretKeyCertificatePassphrase());
    });
}

void RecasProcedures::refresh()
{
    m_station.ui().refresh();
}

void RecasProcedures::setButtons(std::initializer_list<int> enabled)
{
    StationState &s = m_station.state();
    for (int b = 1; b <= 9; ++b)
        s.Toolbar1[b].enabled = false;
    for (int b : enabled)
        s.Toolbar1[b].enabled = true;
}

int RecasProcedures::selectedLine() const
{
    const GridTable &grid = m_station.state().Grid1;
    const int row = grid.row();
    return row >= 1 && row < grid.rows() ? row : 0;
}

namespace {

// A request that reached for the service and failed may be sent again; a
// missing certificate or empty credentials fail the same way every time.
bool offersRetry(int resultCode)
{
    return resultCode != -1 && resultCode != -2 && resultCode != -4;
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
    SafeFile::writeWhole(datos(m_station, QStringLiteral("RSesdat.txt")),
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
    if (!logError.isEmpty())
        ui.ReAlerta(QStringLiteral("Error"),
            QStringLiteral("No se puede escribir el registro de la receta electrónica"), logError, QString());

    bool retry = false;
    if (s.ResultCode != 0) {
        s.control(Control::logo).visible = false;
        ui.refresh();
        if (offersRetry(s.ResultCode))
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

QString RecasProcedures::confirmationNotePath() const
{
    return ConfirmationNote::path(m_station.paths());
}

void RecasProcedures::endConfirmation()
{
    ConfirmationNote::remove(m_station.paths());
}

QString RecasProcedures::writeConfirmationNote(
    const QString &document, const QList<RequestMessages::ConfirmationLine> &lines)
{
    const StationState &s = m_station.state();
    ConfirmationNote note;
    note.document = document;
    for (const RequestMessages::ConfirmationLine &line : lines) {
        const int packs = basicInt(line.packs);
        if (packs < 1)
            continue;
        // The record the hand-over writes for the line once the service
        // accepts it, so that a start after a crash can write it instead.
        const bool dispensedCode = !line.dispensedCode.isEmpty();
        HandOverRecord record;
        record.billingDocument = document;
        record.cip = s.CurrentCip;
        record.patientName = s.PatientName;
        record.regime = m_station.procedures().PatientRegime();
        record.nationalCode = dispensedCode ? line.dispensedCode : line.prescribedCode;
        record.description = dispensedCode ? line.dispensedDescription : line.prescribedDescription;
        record.packs = packs;
        record.zeroPaddedPacks = true;
        note.lines.append({ line.prescribedCode, packs, record.format().chopped(2) });
    }
    const QString path = confirmationNotePath();
    SafeFile::makeFolder(QFileInfo(path).path(), true);
    return SafeFile::writeWhole(path, note.format(), true);
}

QString RecasProcedures::loggedAnswer(const QString &document) const
{
    // The last exchange that carried this document: its answer, or the error
    // the call ended with, follows the request after a blank line and runs
    // to the next exchange, which starts with a blank line and the date.
    const QString log = TextCodec::fromCp1252(
        SafeFile::read(datos(m_station, QStringLiteral("RSeslog.txt")), nullptr, kMaxAnswerFile));
    const QString marker = QStringLiteral("<RECAS_IdDocFacturacion>") + ServiceText::escapeValue(document)
        + QStringLiteral("</RECAS_IdDocFacturacion>");
    const qsizetype sent = log.lastIndexOf(marker);
    const qsizetype blank = sent < 0 ? -1 : log.indexOf(kCrLf + kCrLf, sent);
    if (blank < 0)
        return QString();
    static const QRegularExpression nextExchange(
        QStringLiteral("\r\n\r\n\\d\\d/\\d\\d/\\d{4}\\d\\d:\\d\\d:\\d\\d\r\n"));
    const QRegularExpressionMatch next = nextExchange.match(log, blank + 4);
    const qsizetype end = next.hasMatch() ? next.capturedStart() : log.size();
    QString answer = log.mid(blank + 4, end - blank - 4);
    if (answer.endsWith(kCrLf))
        answer.chop(2);
    return answer;
}

void RecasProcedures::reconcileConfirmation()
{
    bool ok = false;
    const QByteArray bytes = SafeFile::read(confirmationNotePath(), &ok, 1024 * 1024);
    if (!ok)
        return;
    const std::optional<ConfirmationNote> note = ConfirmationNote::parse(bytes);
    if (!note) {
        endConfirmation();
        return;
    }
    const QString &document = note->document;

    // Handed over already: the crash came after the packs reached the sale.
    const QByteArray handOver = SafeFile::read(m_station.paths().program(HandOverRecord::fileName()));
    for (const QByteArray &line : TextCodec::splitLines(handOver)) {
        if (TextCodec::fromCp1252(line.mid(3, 10)).trimmed() == document.trimmed()) {
            endConfirmation();
            return;
        }
    }

    const QString answer = loggedAnswer(document);
    if (answer.startsWith(QStringLiteral("Error "))) {
        // The call failed and the pharmacist saw it: nothing was accepted.
        endConfirmation();
        return;
    }
    Ui &ui = m_station.ui();
    std::optional<QList<AnswerTable::Node>> nodes;
    if (!answer.isEmpty()) {
        QString error;
        nodes = AnswerTable::parse(TextCodec::toCp1252(ServiceText::xmlOutText(answer)), &error);
    }
    const bool accepted = nodes && !nodes->isEmpty() && nodes->first().text == m_station.state().ResultCodes[0][0];
    if (!accepted) {
        ui.ReAlerta(QStringLiteral("Confirmación interrumpida"),
            QStringLiteral("El programa se cerró mientras confirmaba el documento ") + document,
            note->packsText.join(u'\n'),
            QStringLiteral("Compruebe en Consulta Dispensaciones si el Servicio de Salud la recibió"));
        endConfirmation();
        return;
    }
    if (!note->hasRecords()) {
        ui.ReAlerta(QStringLiteral("Confirmación sin pasar a ventas"),
            QStringLiteral("El Servicio de Salud aceptó la dispensación del documento ") + document
                + QStringLiteral(", pero el programa se cerró antes de pasarla a ventas"),
            note->packsText.join(u'\n'),
            QStringLiteral("Compruébela en Consulta Dispensaciones y pase estos envases a ventas"));
        endConfirmation();
        return;
    }

    // The lines the service refused, as the answer lists them: each starts
    // with its prescribed code and carries the packs refused.
    QList<std::pair<QString, int>> refused;
    for (const AnswerTable::Node &node : *nodes) {
        if (node.element == QLatin1String("RECAS_CNMedicamentoPrescrito"))
            refused.append({ node.text, 0 });
        else if (node.element == QLatin1String("RECAS_EnvasesDispensados") && !refused.isEmpty())
            refused.last().second = basicInt(node.text);
    }
    QStringList handedOver;
    const QByteArray records = note->handOverRecords(refused, &handedOver);
    if (records.isEmpty()) {
        ui.ReAlerta(QStringLiteral("Confirmación recuperada"),
            QStringLiteral("El Servicio de Salud rechazó todos los envases del documento ") + document,
            note->packsText.join(u'\n'), QStringLiteral("No hay nada que pasar a ventas: retire estos envases"));
        endConfirmation();
        return;
    }
    const QString error = SafeFile::append(m_station.paths().program(HandOverRecord::fileName()), records, true);
    if (!error.isEmpty()) {
        // The note stays: the next start tries again.
        ui.ReAlerta(QStringLiteral("Confirmación sin pasar a ventas"),
            QStringLiteral("El Servicio de Salud aceptó la dispensación del documento ") + document
                + QStringLiteral(", pero no se han podido pasar sus envases a ventas"),
            error, QStringLiteral("Se intentará otra vez al volver a abrir el programa. No los pase a mano"));
        return;
    }
    endConfirmation();
    ui.ReAlerta(QStringLiteral("Confirmación pasada a ventas"),
        QStringLiteral("El Servicio de Salud aceptó la dispensación del documento ") + document
            + QStringLiteral(" y el programa se cerró antes de pasarla a ventas"),
        handedOver.join(u'\n'), QStringLiteral("Se han pasado ahora a ventas: no los pase a mano"));
}

QString RecasProcedures::textos(const QString &text)
{
    return ServiceText::textos(text);
}

void RecasProcedures::Option2()
{
    StationState &s = m_station.state();
    MuestraNodos(datos(m_station, QStringLiteral("xmlout")));

    const QString first = s.grid.text(1, 1);
    s.ResultIndex = 10;
    for (int row = 0; row <= 9; ++row) {
        if (s.ResultCodes[row][0] == first) {
            s.ResultIndex = row;
            break;
        }
    }
    if (s.ResultIndex > 0 && s.ResultIndex < 10) {
        const QString text = s.ResultCodes[s.ResultIndex][1];
        m_station.ui().ReAlerta(
            QStringLiteral("Error"), text, QStringLiteral("Error ") + s.ResultCodes[s.ResultIndex][0], QString());
        if (text.contains(u"CIP inexistente") && s.OperationNumber == 1) {
            s.CurrentCip.clear();
            s.clearPatientScreen();
        }
    }
    if (s.OperationNumber == 7 && s.ResultIndex == 0)
        s.control(Control::veo2).text = QStringLiteral("Alerta: ") + s.Grid1.text(s.Grid1.row(), 0);
    s.control(Control::espera).visible = false;
    s.control(Control::logo).visible = true;
    refresh();
}

bool RecasProcedures::send(int operation, const QString &request)
{
    StationState &s = m_station.state();
    const int onScreen = s.OperationNumber;
    s.RequestXml = request;
    s.OperationNumber = operation;
    if (Peticion() == 0)
        return true;
    s.OperationNumber = onScreen;
    refresh();
    return false;
}

void RecasProcedures::Option1()
{
    StationState &s = m_station.state();
    s.BillingDocument.clear();
    setButtons({});
    refresh();
    if (!send(1, RequestMessages::pendingQuery(s.PharmacyCode, s.CurrentCip)))
        return;
    Option2();
    m_station.procedures().Option11();
    setButtons({ 5, 7 });
    if (!s.CurrentCip.isEmpty())
        s.Toolbar1[1].enabled = true;
    if (!s.NotePrinter.isEmpty())
        s.Toolbar1[2].enabled = true;
    refresh();
}

void RecasProcedures::Option4()
{
    StationState &s = m_station.state();
    const GridTable &grid = s.Grid1;
    QString document = s.BillingDocument;
    QList<RequestMessages::ConfirmationLine> lines;
    for (int r = 1; r < grid.rows(); ++r) {
        if (!grid.text(r, 7).isEmpty() || basicVal(grid.text(r, 5)) == 0)
            continue;
        if (lines.isEmpty() && document.isEmpty()) {
            s.DialogMode = 14;
            s.DialogAnswer = m_station.ui().ReMasInfo(14, QString(), QString());
            document = s.DialogAnswer.first;
            if (document.isEmpty()) {
                m_station.ui().ReAlerta(QString(), QStringLiteral("Dispensación cancelada"), QString(), QString());
                refresh();
                return;
            }
        }
        lines.append(
            { grid.text(r, 0), grid.text(r, 1), grid.text(r, 3), grid.text(r, 4), grid.text(r, 15), grid.text(r, 5) });
    }
    if (lines.isEmpty())
        return;

    const int onScreen = s.OperationNumber;
    const QString request = RequestMessages::confirmation(s.PharmacyCode, s.CurrentCip, lines, document);
    const QString noteError = writeConfirmationNote(document, lines);
    if (!noteError.isEmpty()) {
        m_station.ui().ReAlerta(QStringLiteral("Error"), QStringLiteral("No se puede guardar la confirmación"),
            noteError, QStringLiteral("No se ha enviado nada al Servicio de Salud"));
        return;
    }
    FaultPoint::reach("confirm.note");
    if (!send(3, request)) {
        endConfirmation();
        return;
    }
    FaultPoint::reach("confirm.answer");
    Option2();
    if (s.ResultIndex != 0) {
        // Refused as a whole: the pending view stays, and so does its number.
        endConfirmation();
        s.OperationNumber = onScreen;
        refresh();
        return;
    }
    s.BillingDocument = document;
    m_station.procedures().Option13();
    endConfirmation();
    s.Toolbar1[1].enabled = true;
    if (!s.NotePrinter.isEmpty())
        s.Toolbar1[2].enabled = true;
    s.Toolbar1[5].enabled = true;
    refresh();
}

void RecasProcedures::consultation(int operation, const QString &request)
{
    if (!send(operation, request))
        return;
    Option2();
    if (operation == 4)
        m_station.procedures().Option14();
    else
        m_station.procedures().Option16();
    setButtons({ 1, 5, 7 });
    refresh();
}

void RecasProcedures::Option5()
{
    const StationState &s = m_station.state();
    consultation(4, RequestMessages::performedQuery(s.PharmacyCode, s.CurrentCip, s.DateFrom, s.DateTo));
}

void RecasProcedures::Option9()
{
    const StationState &s = m_station.state();
    consultation(6, RequestMessages::annulmentsQuery(s.PharmacyCode, s.CurrentCip, s.DateFrom, s.DateTo));
}

void RecasProcedures::Option6()
{
    StationState &s = m_station.state();
    const int row = selectedLine();
    if (row == 0) {
        m_station.ui().ReAlerta(QStringLiteral("Anular Dispensaciones"),
            QStringLiteral("No hay ninguna dispensación seleccionada"), QString(), QString());
        return;
    }
    const GridTable &grid = s.Grid1;
    RequestMessages::AnnulmentLine line;
    line.prescribedCode = grid.text(row, 0);
    line.prescribedDescription = grid.text(row, 1);
    line.dispensedCode = grid.text(row, 3);
    line.dispensedDescription = grid.text(row, 4);
    line.substitutionReason = grid.text(row, 9);
    line.packs = grid.text(row, 5);
    line.billingDocument = grid.text(row, 7);
    line.dispensedAt = grid.text(row, 10);
    line.reasonCode = s.DialogAnswer.first;
    line.reasonText = s.DialogAnswer.second;
    if (!send(5, RequestMessages::annulment(s.PharmacyCode, s.CurrentCip, line)))
        return;
    Option2();
    m_station.procedures().Option15();
    refresh();
}

void RecasProcedures::Option10()
{
    StationState &s = m_station.state();
    const int row = selectedLine();
    if (row == 0) {
        m_station.ui().ReAlerta(QStringLiteral("Enviar Alerta"),
            QStringLiteral("No hay ninguna prescripción seleccionada"), QString(), QString());
        return;
    }
    const QString code = s.Grid1.text(row, 0);
    const QString description = s.Grid1.text(row, 1);
    s.DialogAnswer = m_station.ui().ReMedico(code, description);
    if (s.DialogAnswer.second.isEmpty())
        return;
    if (!send(7,
            RequestMessages::alert(
                s.PharmacyCode, s.CurrentCip, code, description, s.DialogAnswer.first, s.DialogAnswer.second)))
        return;
    Option2();
    setButtons({ 1, 5, 7 });
    s.OperationNumber = 1;
    s.control(Control::veo).text = QStringLiteral("Dispensaciones Pendientes");
    refresh();
}
