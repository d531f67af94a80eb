#pragma once

#include "RequestMessages.h"
#include "ServiceComponent.h"

#include <QString>

#include <functional>
#include <memory>

class StationLogic;

// The main window's procedures for the e-prescription service: the six
// request builders, the call with its exchange log (Peticion), the stored
// answer (XmlOut), the answer table (MuestraNodos) and the common answer
// step (Option2). The views that show the answers belong to the dispensing
// workflow and are reached through the station's procedures.
class RecasProcedures
{
public:
    using ComponentFactory = std::function<std::unique_ptr<ServiceComponent>()>;

    // Without a factory the service is reached with RecasClient, set up from
    // "RecasClient.ini" in the station home.
    explicit RecasProcedures(StationLogic &station, ComponentFactory factory = {});
    ~RecasProcedures();

    void Option1();
    void Option2();
    void Option4();
    void Option5();
    void Option6();
    void Option9();
    void Option10();

    // Sends RequestXml as operation OperationNumber; returns ResultCode.
    int Peticion();
    // Stores the normalised answer in "\datos\xmlout"; returns an empty text
    // or why it could not.
    QString XmlOut(const QString &text);
    // Fills the answer table from an XML file.
    void MuestraNodos(const QString &path);

    static QString textos(const QString &text);

    // A confirmation is noted before it is sent and the note goes once its
    // packs were handed over to the sale. A note found at start is a
    // confirmation a crash interrupted: the exchange log tells whether the
    // service accepted it and which packs it refused, and the accepted packs
    // are handed over then, once, telling the pharmacist.
    void reconcileConfirmation();
    QString confirmationNotePath() const;

    static QString secretKeyCertificatePassphrase() { return QStringLiteral("certificate-passphrase"); }
    static QString waitingText() { return QStringLiteral(" Espera respuesta del Sevicio de Salud de Castilla-La Mancha"); }

private:
    // Sends the request of a builder; on failure OperationNumber goes back to
    // the view still on screen. Returns true when an answer came back.
    bool send(int operation, const QString &request);
    void consultation(int operation, const QString &request);
    std::unique_ptr<ServiceComponent> defaultComponent();
    void setButtons(std::initializer_list<int> enabled);
    // The selected line of Grid1, or 0 when there is none.
    int selectedLine() const;
    void refresh();
    void endConfirmation();
    QString writeConfirmationNote(const QString &document, const QList<RequestMessages::ConfirmationLine> &lines);
    // The answer the exchange log kept for the last request that carried
    // the billing document; empty when the log holds none.
    QString loggedAnswer(const QString &document) const;

    StationLogic &m_station;
    ComponentFactory m_factory;
    std::unique_ptr<ServiceComponent> m_component;
};
